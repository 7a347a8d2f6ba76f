#pragma once
// Where encoders put their output: a callback taking the bytes in order.

#include <cstddef>
#include <cstdint>
#include <functional>

namespace glyph {

// `data` is valid only for the duration of the call.
using ByteSink = std::function<void(const uint8_t* data, size_t size)>;

}  // namespace glyph
