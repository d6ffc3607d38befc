#include "platform/core/Check.hpp"

#include "platform/core/Log.hpp"

#include <cstdlib>
#include <string>

namespace pf {

bool check(bool cond, std::string_view message, std::source_location where)
{
    if (cond) {
        return true;
    }
    log(Level::Error, "check",
        std::string(message) + " at " + where.file_name() + ":" + std::to_string(where.line()) + " in " +
            where.function_name());
#ifdef PF_CHECKS_ABORT
    std::abort();
#endif
    return false;
}

} // namespace pf
