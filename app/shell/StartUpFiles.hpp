#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

class MyFile;

// The files the app cannot start without: the texts of the device's language, the catalogue, and every file of
// the asset groups loaded before the main menu ("mini" and "main", the game menu's group among the latter's).
// Each must be a regular file within the cap of its kind (a pipe, a device or a folder is refused unread); XML must
// parse; a movie must read and hold the exports its assets name; an image must decode.
class StartUpFiles {
public:
    // Throws std::runtime_error naming the first bad file and what is wrong with it.
    static void check(const std::filesystem::path& dataFolder, const MyFile& texts, const MyFile& catalogue);

private:
    static std::string read(const std::filesystem::path& path, std::size_t maxBytes);
    static void checkGroupFiles(const std::filesystem::path& dataFolder, const std::string& catalogueText);
    static void checkMovie(const std::filesystem::path& path, const std::string& text,
                           const std::vector<std::string>& exports);
    static void checkImage(const std::filesystem::path& path, const std::string& bytes);
};
