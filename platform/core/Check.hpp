#pragma once

#include <source_location>
#include <string_view>

namespace pf {

// A broken invariant of our own code: logged with its place; aborts in checking builds (PF_CHECKS_ABORT).
// Returns cond so that callers can bail out: `if (!check(i >= 0, "bad index")) return;`
bool check(bool cond, std::string_view message, std::source_location where = std::source_location::current());

} // namespace pf
