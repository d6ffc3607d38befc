/*
 * Loads the input bytes as a text field's HTML, with multiline and word wrap taken from the
 * input's length, then reads the line count, scroll range and HTML back.
 */
#include "platform/text/TextField.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto field = std::make_shared<pf::TextField>();
    field->setMultiline((size & 1) != 0);
    field->setWordWrap((size & 2) != 0);
    field->setHtmlText(std::string(reinterpret_cast<const char*>(data), size));
    // Storing the results in volatile variables keeps the reads from being optimised away.
    volatile int lines = field->numLines() + field->maxScrollV();
    volatile std::size_t length = field->htmlText().size();
    (void)lines;
    (void)length;
    return 0;
}
