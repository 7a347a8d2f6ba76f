// The formats extract writes, in the order the help and the manual list
// them. A new format is a file that defines its FontFormat and its name on
// these two lines.

#include "formats/fontformat.h"

namespace glyph {

extern const FontFormat kPsfFormat, kBdfFormat, kGemFormat, kTtfFormat, kOtbFormat, kWoff2Format, kHtmlFormat;

namespace {
constexpr const FontFormat* kFormats[] = {&kPsfFormat, &kBdfFormat, &kGemFormat, &kTtfFormat,
                                          &kOtbFormat, &kWoff2Format, &kHtmlFormat};
}  // namespace

std::span<const FontFormat* const> fontFormats() { return kFormats; }

}  // namespace glyph
