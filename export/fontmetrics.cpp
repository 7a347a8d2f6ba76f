#include "export/fontmetrics.h"

namespace glyph {

FontMetrics fontMetrics(const FontKind& kind) {
    switch (kind.height) {
        case 6: return {8, 4, 4, 3, 1, 1};
        case 8: return {9, 6, 6, 4, 1, 1};
        case 16: return {10, 13, 11, 8, 2, 2};
        case 32: return {20, 27, 23, 17, 4, 4};
        default: return {kind.height, kind.height - 1, kind.height - 1, kind.height / 2, 0, 0};
    }
}

}  // namespace glyph
