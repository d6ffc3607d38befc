/*
 * Hashes a table of strings with Md5::hex and compares each result with its expected lowercase
 * hexadecimal digest.
 */
#include "platform/net/Md5.hpp"

#include <gtest/gtest.h>

namespace pf {
namespace {

TEST(Md5, MatchesTheReferenceVectors)
{
    struct Case {
        std::string input;
        std::string digest;
    };
    // The last row gives the length explicitly: built from the literal alone, the string would
    // stop at the leading NUL and repeat the empty input of the first row.
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        {std::string("\0\xff", 2), "d07d34efac6328007ad67c7e0a985e00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(Md5::hex(c.input), c.digest);
    }
}

} // namespace
} // namespace pf
