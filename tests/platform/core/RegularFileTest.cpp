/*
 * Checks which paths pf::RegularFile agrees to read under a size cap, the error text for those it
 * refuses, and that an opened file survives a move. The cases put different things at the same
 * path of a temporary folder and compare the outcome with one table.
 */
#include "platform/core/RegularFile.hpp"

#include "tests/support/TempFolder.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t Cap = 1000;

// The path is built from temp, so temp must stay declared before file. The stream in write is a
// temporary that closes at the end of the statement, so the bytes are in the file before it is
// read.
struct Folder {
    pf::test::TempFolder temp{"pelmo-file"};
    std::filesystem::path file = temp.path() / "data.xml";
    void write(const std::string& bytes) const { std::ofstream(file, std::ios::binary) << bytes; }
};

TEST(RegularFile, ReadsOnlyRegularFilesWithinTheCap)
{
    struct Case {
        const char* name;
        std::function<void(const Folder&)> make;
        // Empty: the read succeeds with `size` bytes.
        std::string error;
        // Failing cases leave this at 0, since only a successful read compares it.
        std::size_t size = 0;
    };
    const Case cases[] = {
        {"empty file", [](const auto& t) { t.write(""); }, "", 0},
        {"exactly at the cap", [](const auto& t) { t.write(std::string(Cap, 'x')); }, "", Cap},
        {"one byte beyond the cap", [](const auto& t) { t.write(std::string(Cap + 1, 'x')); },
         "1001 bytes, over the cap of 1000 bytes"},
        {"sparse file of 1 GB",
         [](const auto& t) {
             // resize_file needs an existing file. It then sets the length to 2^30 = 1073741824
             // bytes without writing them.
             t.write("");
             fs::resize_file(t.file, std::uintmax_t(1) << 30);
         },
         "1073741824 bytes, over the cap of 1000 bytes"},
        {"missing", [](const auto&) {}, "missing"},
        {"folder", [](const auto& t) { fs::create_directory(t.file); }, "not a regular file"},
        {"FIFO without a writer", [](const auto& t) { ASSERT_EQ(mkfifo(t.file.c_str(), 0600), 0); },
         "not a regular file"},
        {"link to /dev/zero", [](const auto& t) { fs::create_symlink("/dev/zero", t.file); }, "not a regular file"},
        {"link to a folder", [](const auto& t) { fs::create_directory_symlink(t.temp.path(), t.file); },
         "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder per case keeps a FIFO, link or directory left by one case out of the next
        // one's way.
        const Folder folder;
        c.make(folder);
        const auto read = pf::RegularFile::read(folder.file, Cap);
        if (c.error.empty()) {
            ASSERT_TRUE(read.ok()) << read.error();
            EXPECT_EQ(read->size(), c.size);
        } else {
            ASSERT_FALSE(read.ok());
            EXPECT_EQ(read.error(), folder.file.string() + ": " + c.error);
        }
    }
}

TEST(RegularFile, AnOpenFileKeepsItsDescriptorAcrossMoves)
{
    const Folder folder;
    folder.write("abc");
    auto opened = pf::RegularFile::open(folder.file, Cap);
    ASSERT_TRUE(opened.ok()) << opened.error();
    pf::RegularFile moved = std::move(*opened);
    EXPECT_EQ(moved.size(), 3u);
    char bytes[4] = {};
    // Asking for four bytes of a three-byte file must return 3, and the zeroed fourth byte ends
    // the string for the comparison below.
    EXPECT_EQ(::pread(moved.descriptor(), bytes, sizeof bytes, 0), 3);
    EXPECT_STREQ(bytes, "abc");
}

} // namespace
