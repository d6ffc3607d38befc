/*
 * Checks that StartUpFiles::check accepts the shipped data files and rejects a damaged one with a
 * message that names the file and the fault. The fixture copies the files into a temporary folder,
 * and each case of the table damages one copy through the fixture's helpers. checkError turns the
 * exception into a string, so that a passing check and a failing one are compared in the same way.
 * The folder is rebuilt for each case, so damage does not add up.
 */
#include "app/shell/StartUpFiles.hpp"

#include "framework/loading/file/MyFile.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// The shipped files that start-up reads, copied into a folder of their own so that a case can damage one.
class StartUpFilesTest : public ::testing::Test {
public:
    // mkdtemp writes the generated name over the X characters, which is why the pattern is a
    // mutable string and is read back afterwards.
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "pelmo-startup-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        for (const char* name : {"assets.xml", "local_en.xml", "main.movie", "gamemenu.movie", "EcranKiwop.jpg"}) {
            fs::copy_file(fs::path(PELMO_DATA) / name, m_folder / name);
        }
    }
    // remove_all deletes a symbolic link itself and not its target, so the case that links to
    // /dev/zero cleans up like the others.
    void TearDown() override { fs::remove_all(m_folder); }

    // Returns the message of the exception, or an empty string when the check passes. Exceptions
    // not derived from std::runtime_error escape and fail the test.
    std::string checkError() const
    {
        try {
            StartUpFiles::check(m_folder, MyFile("local_en.xml"), MyFile("assets.xml"));
        } catch (const std::runtime_error& error) {
            return error.what();
        }
        return {};
    }

    // resize_file also lengthens a file, filling it with zero bytes, so the same helper builds the
    // oversized cases.
    void truncate(const char* name, std::uintmax_t size) const { fs::resize_file(m_folder / name, size); }
    void grow(const char* name, std::uintmax_t by) const { truncate(name, fs::file_size(m_folder / name) + by); }
    void makeFolder(const char* name) const
    {
        // The file has to go first, since create_directory does not replace a regular file.
        fs::remove(m_folder / name);
        fs::create_directory(m_folder / name);
    }
    // Replaces the first match only, and fails the test if there is none, so a changed data file
    // cannot turn a case into one without damage. Binary mode keeps the other bytes of a movie as
    // they are.
    void replaceText(const char* name, const std::string& from, const std::string& to) const
    {
        std::ifstream in(m_folder / name, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto at = text.find(from);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, from.size(), to);
        std::ofstream(m_folder / name, std::ios::binary | std::ios::trunc) << text;
    }

    fs::path m_folder;
};

TEST_F(StartUpFilesTest, TheShippedFilesPass)
{
    EXPECT_EQ(checkError(), "");
}

TEST_F(StartUpFilesTest, EachBadFileIsNamedWithWhatIsWrong)
{
    // The damage function gets the fixture as const, so the helpers it calls are const and
    // m_folder is public.
    struct Case {
        const char* name;
        std::function<void(const StartUpFilesTest&)> damage;
        std::string file;
        std::string what;
    };
    const Case cases[] = {
        {"texts missing", [](const auto& t) { fs::remove(t.m_folder / "local_en.xml"); }, "local_en.xml", "missing"},
        {"texts truncated", [](const auto& t) { t.truncate("local_en.xml", 200); }, "local_en.xml", "at byte"},
        {"catalogue a folder", [](const auto& t) { t.makeFolder("assets.xml"); }, "assets.xml", "not a regular file"},
        {"catalogue with 1 GB of NULs appended", [](const auto& t) { t.grow("assets.xml", std::uintmax_t(1) << 30); },
         "assets.xml", "bytes, over the cap of 4194304 bytes"},
        {"texts a pipe",
         [](const auto& t) {
             // Opening a pipe for reading blocks until a writer comes, so the check has to look at
             // the file type before it opens the file.
             fs::remove(t.m_folder / "local_en.xml");
             ASSERT_EQ(mkfifo((t.m_folder / "local_en.xml").c_str(), 0600), 0);
         },
         "local_en.xml", "not a regular file"},
        {"catalogue range reversed",
         [](const auto& t) { t.replaceText("assets.xml", "<value>0..9</value>", "<value>9..0</value>"); }, "assets.xml",
         "variable #PROFILE_VIGNETTE# has the range '9..0' whose end lies below its start"},
        {"main movie truncated", [](const auto& t) { t.truncate("main.movie", 20000); }, "main.movie:", "not a movie"},
        {"main movie a folder", [](const auto& t) { t.makeFolder("main.movie"); }, "main.movie", "not a regular file"},
        {"main movie a link to /dev/zero",
         [](const auto& t) {
             // /dev/zero has no end, so reading it whole would never finish. The type that counts
             // is that of the link's target.
             fs::remove(t.m_folder / "main.movie");
             fs::create_symlink("/dev/zero", t.m_folder / "main.movie");
         },
         "main.movie", "not a regular file"},
        {"main movie a sparse file of 1 GB", [](const auto& t) { t.truncate("main.movie", std::uintmax_t(1) << 30); },
         "main.movie", "1073741824 bytes, over the cap of 16777216 bytes"},
        {"game menu movie missing", [](const auto& t) { fs::remove(t.m_folder / "gamemenu.movie"); }, "gamemenu.movie",
         "missing"},
        {"game menu movie without its screen",
         [](const auto& t) {
             t.replaceText("gamemenu.movie", "name=\"main_screen_GameMenu\"", "name=\"main_screen_Other\"");
         },
         "gamemenu.movie", "no symbol 'main_screen_GameMenu'"},
        {"splash not an image", [](const auto& t) { t.truncate("EcranKiwop.jpg", 10); }, "EcranKiwop.jpg", ""},
        {"splash truncated in its pixels", [](const auto& t) { t.truncate("EcranKiwop.jpg", 45000); }, "EcranKiwop.jpg",
         "Premature end of JPEG file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp once, so that folder is dropped before a fresh one
        // is made. The folder of the last case is left to the framework's own TearDown.
        TearDown();
        SetUp();
        c.damage(*this);
        const std::string error = checkError();
        // The full path is part of the expected text, so a message that blames another file fails
        // the case.
        EXPECT_NE(error.find("bad data file " + (m_folder / c.file).string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.what), std::string::npos) << error;
    }
}

} // namespace
