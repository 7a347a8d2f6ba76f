#pragma once
// Whether this build runs under AddressSanitizer, for the few checks it
// changes: it keeps freed memory in quarantine and ends the process when an
// allocation fails.

namespace glyph::testsupport {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
inline constexpr bool kAddressSanitizer = __has_feature(address_sanitizer);
#else
inline constexpr bool kAddressSanitizer = false;
#endif

}  // namespace glyph::testsupport
