#pragma once

#include <pugixml.hpp>

#include <string>
#include <string_view>

// The texts of one language: a parsed texts file whose root holds one "local" element per text, its "id"
// attribute the text id and its character data (often CDATA) the text. One instance at a time.
class LocalMgr {
public:
    // Becomes the instance; throws std::logic_error when one exists already.
    explicit LocalMgr(pugi::xml_document xml);
    // Parses the text of a texts file; a text that does not parse is traced and holds no text.
    explicit LocalMgr(std::string_view xmlText);
    ~LocalMgr();
    LocalMgr(const LocalMgr&) = delete;
    LocalMgr& operator=(const LocalMgr&) = delete;

    // The instance, or null.
    static LocalMgr* getInstance() { return current; }

    // "main_FX_100" gives "+100" without reading the file; otherwise the text of the first element with exactly
    // that id, or "undefined".
    std::string getLocalTxt(std::string_view id) const;

    // The texts file of a device language, compared as a whole: "es" and "de" have their own, anything else
    // (a region part included) gets English.
    static std::string localFileName(std::string_view languageCode);

private:
    static pugi::xml_document parse(std::string_view xmlText);

    static LocalMgr* current;
    pugi::xml_document xml;
};
