#pragma once
// 32-bit signed arithmetic that fails instead of wrapping, as every sum and
// product of the viewer and the renderers must.

#include <cstdint>

#include "base/errors.h"

namespace glyph {

[[noreturn]] inline void throwIntegerOverflow() { throw GlyphError(kIntegerOverflow); }
[[noreturn]] inline void throwRangeCheckError() { throw GlyphError(kRangeCheckError); }

inline int32_t checkedAdd(int32_t a, int32_t b) {
    int32_t result;
    if (__builtin_add_overflow(a, b, &result)) throwIntegerOverflow();
    return result;
}

inline int32_t checkedMul(int32_t a, int32_t b) {
    int32_t result;
    if (__builtin_mul_overflow(a, b, &result)) throwIntegerOverflow();
    return result;
}

}  // namespace glyph
