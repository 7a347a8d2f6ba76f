#pragma once
// Memory for big blocks: file contents and large sheets.

#include <cstddef>

namespace glyph {

// `bytes` of uninitialised memory, released with std::free; nullptr when it
// cannot be had. From 2 MiB on it is 2 MiB-aligned and offered to the kernel
// for huge pages: filling it then takes a fault per 2 MiB instead of per 4 KiB.
void* allocateLarge(size_t bytes);

}  // namespace glyph
