#pragma once

#include <string>
#include <string_view>

namespace pf {

// MD5 digests through OpenSSL's EVP interface.
class Md5 {
public:
    // The digest of bytes as 32 lower-case hexadecimal characters.
    static std::string hex(std::string_view bytes);
};

} // namespace pf
