/*
 * Hashes bytes with MD5 and spells the digest in hexadecimal, or returns an empty string when
 * OpenSSL cannot produce one.
 */
#include "platform/net/Md5.hpp"

#include "platform/core/Check.hpp"

#include <openssl/evp.h>

namespace pf {

std::string Md5::hex(std::string_view bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (!check(EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_md5(), nullptr) == 1,
               "MD5 digest unavailable")) {
        return {};
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(size * 2);
    for (unsigned int i = 0; i < size; ++i) {
        // The high four bits come first: byte 0xa7 becomes "a7".
        text += kHex[digest[i] >> 4];
        text += kHex[digest[i] & 0x0f];
    }
    return text;
}

} // namespace pf
