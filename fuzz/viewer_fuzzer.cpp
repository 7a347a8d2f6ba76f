// The viewer driven as a user would: a file of fuzzed bytes, a kind, an
// offset text, then a run of key steps, scale changes, picks and saves.
// Every command must end in a result or one of the program's texts.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <functional>

#include "base/errors.h"
#include "fuzzsupport.h"
#include "render/fontsheet.h"
#include "viewer/keymap.h"
#include "viewer/viewer.h"

namespace glyph::fuzz {
namespace {

constexpr int kSteppingKeys[] = {kVkLeft, kVkRight, kVkUp, kVkDown, kVkAdd, kVkSubtract, kVkOemPlus, kVkOemMinus};

// Sheets are kept small enough to draw hundreds of times a second. A scale
// whose sheet is refused before any memory is taken (over 1 GiB, or past the
// 32-bit range) is fine too; one in between would allocate up to 1 GiB again
// and again, so it is left out.
constexpr uint64_t kLargestDrawnSheet = uint64_t{4} << 20;
constexpr size_t kLargestSavedSheet = size_t{256} << 10;

bool drawsCheaply(int32_t fontHeight, int32_t scale) {
    try {
        const SheetGeometry g = SheetGeometry::of(fontKindOf(fontHeight).layout, std::max(scale, 1));
        const uint64_t bytes = uint64_t(std::max(g.imgW, 0)) * uint64_t(std::max(g.imgH, 0)) * 3;
        return bytes <= kLargestDrawnSheet || bytes > kMaxBitmapBytes;
    } catch (const GlyphError&) {
        return true;  // overflows before allocating
    }
}

void run(const std::function<void()>& command) {
    try {
        command();
    } catch (const GlyphError& error) {
        requireProgramText(error.what());
    }
}

}  // namespace
}  // namespace glyph::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace glyph;
    using namespace glyph::fuzz;
    FuzzedDataProvider input(data, size);
    FuzzScreen screen;
    screen.path = scratchFolder() + "/image.bin";
    screen.item = input.ConsumeIntegralInRange<int>(-1, 4);
    screen.offsetBox = input.ConsumeRandomLengthString(12);
    const int steps = input.ConsumeIntegralInRange<int>(0, 24);
    const std::vector<uint8_t> stepBytes = input.ConsumeBytes<uint8_t>(size_t(steps) * 5);
    const std::vector<uint8_t> file = input.ConsumeRemainingBytes<uint8_t>();
    writeFile(screen.path, file.data(), file.size());

    Viewer viewer(screen);
    run([&] { viewer.ShowFont(screen.request()); });
    FuzzedDataProvider stepInput(stepBytes.data(), stepBytes.size());
    for (int i = 0; i < steps && stepInput.remaining_bytes() > 0; ++i) {
        switch (stepInput.ConsumeIntegralInRange<int>(0, 6)) {
            case 0: {
                const int key = stepInput.PickValueInArray(kSteppingKeys);
                const bool growing = key == kVkAdd || key == kVkOemPlus;
                // At the top of the range the press fails before drawing.
                if (!growing || viewer.scale() == INT32_MAX || drawsCheaply(viewer.fontHeight(), viewer.scale() + 1))
                    run([&] { applyKey(viewer, key); });
                break;
            }
            case 1: {
                const int32_t scale = stepInput.ConsumeIntegral<int32_t>();
                if (drawsCheaply(viewer.fontHeight(), scale)) run([&] { viewer.SetScale(scale); });
                break;
            }
            case 2: {
                const int32_t x = stepInput.ConsumeIntegral<int16_t>(), y = stepInput.ConsumeIntegral<int16_t>();
                run([&] { viewer.PickGlyph(x, y); });
                break;
            }
            case 3: run([&] { viewer.DrawPreview(stepInput.ConsumeIntegral<int32_t>()); }); break;
            case 4: run([&] { viewer.FontTypeChanged(); }); break;
            case 5:  // Show again, perhaps for another kind: it starts from the kind's small scale
                screen.item = stepInput.ConsumeIntegralInRange<int>(-1, 4);
                run([&] { viewer.ShowFont(screen.request()); });
                break;
            case 6:
                if (viewer.sheet().stride() * size_t(viewer.sheet().height()) <= kLargestSavedSheet)
                    run([&] { viewer.SaveImageAs(scratchFolder() + "/sheet.png"); });
                break;
        }
    }
    return 0;
}
