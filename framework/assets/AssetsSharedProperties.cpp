/*
 * Reads the settings of one catalogue element into fields that start out at an unset mark, so that
 * a value left out can be told from one that was given. The constructor does the reading and uses
 * parseTrans and parseFile, which are static and also work on an element alone. Faulty entries are
 * traced and do not stop the rest from being read.
 */
#include "framework/assets/AssetsSharedProperties.hpp"

#include "framework/assets/detail/CatalogueXml.hpp"
#include "framework/shell/MySystem.hpp"

#include <climits>
#include <cmath>
#include <numbers>

namespace {

void traceBadNumber(const char* where, const std::string& field, const std::string& value)
{
    MySystem::traceDebug(std::string("ERROR : ") + where + " : nombre invalide pour " + field + " : '" + value + "'");
}

// A missing or empty child gives the fallback silently; text that is not a number gives it too,
// but with a trace.
double realOr(const pugi::xml_node& parent, const char* name, double fallback)
{
    std::optional<std::string> value = catalogue_xml::childText(parent, name);
    if (!value || value->empty()) {
        return fallback;
    }
    if (std::optional<double> number = catalogue_xml::readReal(*value)) {
        return *number;
    }
    traceBadNumber("AssetsSharedProperties::parseTrans", name, *value);
    return fallback;
}

} // namespace

std::optional<pf::Matrix> AssetsSharedProperties::parseTrans(const pugi::xml_node& element)
{
    pugi::xml_node node = element.child("transform");
    // An empty <transform> counts as unset, while one that has content but no usable number gives
    // the identity matrix.
    if (!node || !catalogue_xml::hasContent(node)) {
        return std::nullopt;
    }
    double sx = realOr(node, "scalex", 1.0);
    double sy = realOr(node, "scaley", 1.0);
    double r = realOr(node, "rotation", 0.0) * std::numbers::pi / 180.0;
    double dx = realOr(node, "dx", 0.0);
    double dy = realOr(node, "dy", 0.0);
    // Scaling comes after rotation, so scalex multiplies both cosine and sine in its terms. With
    // rotation 90, scalex 2 and scaley 1 the first four values are 0, 1, -2, 0, up to rounding.
    return pf::Matrix{sx * std::cos(r), sy * std::sin(r), -sx * std::sin(r), sy * std::cos(r), dx, dy};
}

std::shared_ptr<const MyFile> AssetsSharedProperties::parseFile(const pugi::xml_node& node)
{
    if (!node || !catalogue_xml::hasContent(node)) {
        return nullptr;
    }
    std::optional<std::string> name = catalogue_xml::childText(node, "name");
    if (!name || name->empty()) {
        MySystem::traceDebug(std::string("ERROR : AssetsSharedProperties::parseFile : <") + node.name() +
                             "> sans <name>");
        return nullptr;
    }
    return std::make_shared<const MyFile>(*name, catalogue_xml::childText(node, "path"),
                                          catalogue_xml::childText(node, "version"),
                                          catalogue_xml::childText(node, "domain"));
}

AssetsSharedProperties::AssetsSharedProperties(const pugi::xml_node& element)
{
    if (!element) {
        return;
    }
    trans = parseTrans(element);
    file = parseFile(element.child("file"));
    templateFile = parseFile(element.child("file_template"));
    // When both elements are present, <bitmap> wins and <vecto> is not read.
    if (pugi::xml_node bitmap = element.child("bitmap")) {
        render.emplace(AssetRender::RENDER_BITMAP, bitmap);
    } else if (pugi::xml_node vecto = element.child("vecto")) {
        render.emplace(AssetRender::RENDER_VECTO, vecto);
    }
    if (std::optional<std::string> count = catalogue_xml::childText(element, "instance")) {
        std::optional<long long> number = catalogue_xml::readInt(*count);
        if (!number && !count->empty()) {
            traceBadNumber("AssetsSharedProperties::AssetsSharedProperties", "instance", *count);
        }
        long long value = number.value_or(0);
        // A negative count becomes the unset mark -1, and one above INT_MAX is cut to it before
        // the cast. Empty or unreadable text arrives here as 0, which counts as a set value.
        instanceCount = value < 0 ? -1 : static_cast<int>(std::min<long long>(value, INT_MAX));
    }
    if (std::optional<std::string> alpha = catalogue_xml::childText(element, "template_alpha")) {
        std::optional<double> number = catalogue_xml::readReal(*alpha);
        if (!number) {
            traceBadNumber("AssetsSharedProperties::AssetsSharedProperties", "template_alpha", *alpha);
        }
        // Negative or unreadable values become the unset mark; NaN does too, because it fails the
        // comparison.
        templateAlpha = number && *number >= 0 ? *number : -1;
    }
    // The presence of the element is enough, whatever it contains, and locking wins if both are
    // there.
    if (element.child("lock_instance")) {
        lockInstance = LOCKER_LOCKED;
    } else if (element.child("unlock_instance")) {
        lockInstance = LOCKER_UNLOCKED;
    }
    for (pugi::xml_node datasNode = element.child("datas"); datasNode; datasNode = datasNode.next_sibling("datas")) {
        for (pugi::xml_node data = datasNode.child("data"); data; data = data.next_sibling("data")) {
            std::optional<std::string> key = catalogue_xml::childText(data, "id");
            std::optional<std::string> value = catalogue_xml::childText(data, "value");
            if (!key || !value) {
                MySystem::traceDebug("ERROR : AssetsSharedProperties::AssetsSharedProperties : <data> sans <id> ou "
                                     "<value>");
                continue;
            }
            // A repeated id overwrites the earlier value, across all <datas> lists.
            datas[*key] = *value;
        }
    }
}
