/*
 * Picks the declared variables an asset element mentions and writes the element out for one
 * combination of their values. The constructor searches the gathered attribute and text values for
 * each id and multiplies the value counts into m_length. substituteVars walks the same m_vars in
 * the same order, so k must lie in 0 .. length() - 1.
 */
#include "framework/assets/VarPool.hpp"

#include <limits>
#include <string>
#include <utility>

namespace {

// Calls fn on every text and attribute value of the subtree, in document order.
template <typename Fn>
void forEachValue(pugi::xml_node node, Fn&& fn)
{
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        fn(a);
    }
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            fn(child);
        } else if (child.type() == pugi::node_element) {
            forEachValue(child, fn);
        }
    }
}

std::string valueOf(const pugi::xml_attribute& a)
{
    return a.value();
}

std::string valueOf(const pugi::xml_node& n)
{
    return n.value();
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to)
{
    std::string result;
    std::size_t begin = 0;
    // The search resumes behind the match in the source text, so inserted text is not scanned
    // again. An empty id would never advance; the constructor keeps none.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, begin)) {
        result.append(text, begin, at - begin);
        result += to;
        begin = at + from.size();
    }
    result.append(text, begin);
    return result;
}

} // namespace

VarPool::VarPool(const pugi::xml_node& assetElement, const std::vector<std::shared_ptr<AssetVarDesc>>& declared)
{
    std::string all;
    forEachValue(assetElement, [&all](const auto& holder) {
        all += valueOf(holder);
        all += '\n';
    });
    for (const auto& var : declared) {
        if (var->id.empty() || all.find(var->id) == std::string::npos) {
            continue;
        }
        m_vars.push_back(var);
        std::int64_t count = var->length();
        // Dividing first detects overflow before the multiplication. Once a count of 0 makes the
        // product 0, it stays 0.
        if (count == 0 || m_length > std::numeric_limits<std::int64_t>::max() / count) {
            m_length = count == 0 ? 0 : std::numeric_limits<std::int64_t>::max();
        } else {
            m_length *= count;
        }
    }
}

void VarPool::substituteVars(const pugi::xml_node& assetElement, std::int64_t k, pugi::xml_document& target) const
{
    target.reset();
    pugi::xml_node copy = target.append_copy(assetElement);
    std::vector<std::pair<const std::string*, std::string>> chosen;
    for (const auto& var : m_vars) {
        std::int64_t count = var->length();
        // With counts 3 and 2, k = 4 takes index 1 of the first variable, leaves k = 1 and takes
        // index 1 of the second.
        chosen.emplace_back(&var->id, var->getVal(k % count));
        k /= count;
    }
    forEachValue(copy, [&chosen](auto holder) {
        std::string value = valueOf(holder);
        for (const auto& [id, replacement] : chosen) {
            // Replacements run in declaration order, so a value that contains a later variable's
            // id is expanded too.
            value = replaceAll(std::move(value), *id, replacement);
        }
        holder.set_value(value.c_str());
    });
}
