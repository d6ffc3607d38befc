/*
 * Holds the parsed texts of one language and answers look-ups by id. The constructor taking text
 * parses it, then delegates to the one taking a document, which claims the single static pointer;
 * the destructor clears that pointer so that another instance can follow.
 */
#include "app/local/LocalMgr.hpp"

#include "app/shell/GameShellPelmoConstants.hpp"
#include "framework/shell/MySystem.hpp"

#include <stdexcept>

LocalMgr* LocalMgr::current = nullptr;

LocalMgr::LocalMgr(pugi::xml_document doc)
    : xml(std::move(doc))
{
    if (current != nullptr) {
        throw std::logic_error("LocalMgr::LocalMgr : il y a déjà une instance de déclarée en singleton");
    }
    current = this;
}

LocalMgr::LocalMgr(std::string_view xmlText)
    : LocalMgr(parse(xmlText))
{
}

LocalMgr::~LocalMgr()
{
    if (current == this) {
        current = nullptr;
    }
}

pugi::xml_document LocalMgr::parse(std::string_view xmlText)
{
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(xmlText.data(), xmlText.size());
    if (!parsed) {
        MySystem::traceDebug(std::string("ERROR : LocalMgr::LocalMgr : fichier de textes illisible à l'octet ") +
                             std::to_string(parsed.offset) + " : " + parsed.description());
        // An empty document has a null root without children, so look-ups in it end at "undefined"
        // instead of failing.
        doc.reset();
    }
    return doc;
}

std::string LocalMgr::getLocalTxt(std::string_view id) const
{
    if (id == GameShellPelmoConstants::SCORE_PER_LIFE_TXT) {
        return "+" + std::to_string(GameShellPelmoConstants::SCORE_PER_LIFE);
    }
    for (const pugi::xml_node local : xml.document_element().children("local")) {
        if (id != local.attribute("id").value()) {
            continue;
        }
        // Character data can come in several parts, which are joined: "a" followed by a CDATA "b"
        // gives "ab". Nested elements are skipped, and a matching element without text gives an
        // empty string, not "undefined".
        std::string text;
        for (const pugi::xml_node part : local.children()) {
            if (part.type() == pugi::node_pcdata || part.type() == pugi::node_cdata) {
                text += part.value();
            }
        }
        return text;
    }
    return "undefined";
}

std::string LocalMgr::localFileName(std::string_view languageCode)
{
    if (languageCode == "es") {
        return "local_es.xml";
    }
    if (languageCode == "de") {
        return "local_de.xml";
    }
    return "local_en.xml";
}
