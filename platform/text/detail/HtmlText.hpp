#pragma once

#include "platform/text/TextFormat.hpp"
#include "platform/text/detail/TextSpan.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace pf::detail {

// Reads the simple HTML subset into spans, formats starting from `base` (resolved): html and body (ignored), p with
// align, br, b, i, u, and font with face, size (absolute or +n/-n) and color ("#RRGGBB"). Entities: lt, gt, amp,
// quot, apos, nbsp and numeric ones. Unknown tags are dropped and their text kept; anything that is not a
// well-formed tag or entity is text. p and br break lines only when `multiline`; raw line breaks always do.
std::vector<TextSpan> parseHtmlText(std::string_view html, const TextFormat& base, bool multiline);
// Writes spans back in the same subset: one p per paragraph when `multiline`, else one p holding raw line breaks.
std::string toHtmlText(const std::vector<TextSpan>& spans, bool multiline);

} // namespace pf::detail
