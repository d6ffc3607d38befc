/*
 * Checks how a file reference turns into three strings: the id that identifies it, the address it
 * is fetched from, and the name it has among built-in content. The address depends on path tables
 * held in static state, which the test fills before going through its cases.
 */
#include "framework/loading/file/MyFile.hpp"

#include "tests/framework/FrameworkFixture.hpp"

using MyFileTest = FrameworkFixture;

TEST_F(MyFileTest, IdKeysOnNameAndPathOnly)
{
    EXPECT_EQ(MyFile("a.movie").id(), "a.movie");
    // Version and domain stay out of the id, so references that differ only in those count as one
    // file.
    EXPECT_EQ(MyFile("a.movie", "p/", "CACHE", "dom").id(), MyFile("a.movie", "p/").id());
    EXPECT_NE(MyFile("a.movie", "p/").id(), MyFile("a.movie", "q/").id());
    // The extension is recognised in capitals and with a query behind it.
    EXPECT_TRUE(MyFile("pic.JPG?x=1").isIMG());
    EXPECT_FALSE(MyFile("assets.xml").isIMG());
    EXPECT_EQ(MyFile("a", std::nullopt, "v").toString(), "a:null:v:null");
}

TEST_F(MyFileTest, AddressFollowsTablesPrefixAndVersionWords)
{
    struct Case {
        const char* name;
        std::optional<std::string> path;
        std::optional<std::string> version;
        std::optional<std::string> loaderDefault;
        const char* expected;
    };
    MySystem::setMainPath("root/");
    MySystem::addExtPath("png", "img/");
    MySystem::addTagPath("T", "tagged/");
    // A full address in the name or path skips the main path. An extension path applies when no
    // path is given, and a path equal to a known tag is replaced by that tag's folder.
    const Case cases[] = {
        {"a.png", std::nullopt, std::nullopt, std::nullopt, "root/img/a.png"},
        {"a.xml", "T", std::nullopt, std::nullopt, "root/tagged/a.xml"},
        {"a.xml", "dir/", std::nullopt, std::nullopt, "root/dir/a.xml"},
        {"http://h/x.png", "dir/", std::nullopt, std::nullopt, "http://h/x.png"},
        {"x.png", "http://h/", std::nullopt, std::nullopt, "http://h/x.png"},
        {"http://h/x.png?a=1", std::nullopt, "v2", std::nullopt, "http://h/x.png?a=1&version=v2"},
        {"a.xml", std::nullopt, "CACHE", "NO-CACHE", "root/a.xml"},
        {"a.xml", std::nullopt, std::nullopt, "NO-CACHE", "root/a.xml?version=1234"},
        {"a.xml", std::nullopt, std::nullopt, "CACHE", "root/a.xml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // The number 1234 appears as the version only under "NO-CACHE"; the file's own word wins
        // over the loader's default.
        EXPECT_EQ(MyFile(c.name, c.path, c.version).address(c.loaderDefault, 1234), c.expected);
    }
}

TEST_F(MyFileTest, EmbedNameFlattensTheAddress)
{
    EXPECT_EQ(MyFile::embedName("assets.xml"), "assets_xml");
    // Scheme, query and ".." segments are dropped and not resolved: "a/../b" gives "a/b".
    EXPECT_EQ(MyFile::embedName("http://h.com/a/../b.png?v=1"), "h_com/a/b_png");
    EXPECT_EQ(MyFile::embedName("..\\x\\./y.movie"), "x/y_movie");
}
