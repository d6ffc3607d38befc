#pragma once

#include <string_view>

namespace pf {

// Where a check was written. (std::source_location is not available to every compiler the fuzz build uses.)
struct SourcePlace {
    const char* file;
    int line;
    const char* function;

    static constexpr SourcePlace current(const char* file = __builtin_FILE(), int line = __builtin_LINE(),
                                         const char* function = __builtin_FUNCTION())
    {
        return {file, line, function};
    }
};

// A broken invariant of our own code: logged with its place; aborts in checking builds (PF_CHECKS_ABORT).
// Returns cond so that callers can bail out: `if (!check(i >= 0, "bad index")) return;`
bool check(bool cond, std::string_view message, SourcePlace where = SourcePlace::current());

} // namespace pf
