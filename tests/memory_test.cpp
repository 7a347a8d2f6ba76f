// Memory under long stepping: once warmed up, a thousand steps of offset and
// scale, each with a glyph picked, must leave the resident size where it was.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "testsupport/fakescreen.h"
#include "testsupport/sanitizers.h"
#include "testsupport/testfiles.h"
#include "testsupport/tosimage.h"
#include "viewer/keymap.h"
#include "viewer/viewer.h"

namespace glyph {
namespace {

using testsupport::kAddressSanitizer;

long residentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

TEST(MemoryUnderStepping, AThousandStepsLeaveTheResidentSizeFlat) {
    if (kAddressSanitizer)
        GTEST_SKIP() << "AddressSanitizer holds freed memory in quarantine; its leak check covers that build";
    testsupport::TempDir dir;
    std::vector<uint8_t> image = testsupport::makeImage({{1}}).bytes;  // an 8x8 font at 1A2
    image.resize(image.size() + 4096, 0x55);

    testsupport::FakeScreen screen;
    screen.path = dir.write("tos.img", image);
    Viewer viewer(screen);
    ASSERT_TRUE(viewer.ShowFont(screen.request()));
    viewer.SetScale(1);

    // Offset drifts up by two every eight steps; the scale swings between 1 and 3.
    const int keys[] = {kVkRight, kVkAdd, kVkUp, kVkAdd, kVkDown, kVkSubtract, kVkRight, kVkSubtract};
    auto step = [&](int i) {
        applyKey(viewer, keys[i % 8]);
        viewer.PickGlyph(i % viewer.sheet().width(), (i * 7) % viewer.sheet().height());
    };
    for (int i = 0; i < 200; ++i) step(i);

    // Peaks over a window of steps, so that the allocator giving memory back
    // now and then does not read as growth.
    constexpr int kWindow = 100;
    long firstPeak = 0, lastPeak = 0;
    for (int i = 0; i < 1000; ++i) {
        step(i);
        if (i < kWindow) firstPeak = std::max(firstPeak, residentKiB());
        if (i >= 1000 - kWindow) lastPeak = std::max(lastPeak, residentKiB());
    }
    EXPECT_EQ(viewer.offset(), 0x1A2 + 50 + 250);
    ASSERT_GT(firstPeak, 0);
    EXPECT_LT(lastPeak - firstPeak, 2048)
        << "resident size grew from " << firstPeak << " KiB to " << lastPeak << " KiB";
}

}  // namespace
}  // namespace glyph
