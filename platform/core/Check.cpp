/*
 * Turns a false condition into one error line such as "bad index at a.cpp:12 in f"; the text is
 * built only on failure.
 */
#include "platform/core/Check.hpp"

#include "platform/core/Log.hpp"

#include <cstdlib>
#include <string>

namespace pf {

bool check(bool cond, std::string_view message, SourcePlace where)
{
    if (cond) {
        return true;
    }
    log(Level::Error, "check",
        std::string(message) + " at " + where.file + ":" + std::to_string(where.line) + " in " + where.function);
#ifdef PF_CHECKS_ABORT
    std::abort();
#endif
    return false;
}

} // namespace pf
