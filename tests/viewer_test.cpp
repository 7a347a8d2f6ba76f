#include <gtest/gtest.h>

#include <functional>

#include "base/errors.h"
#include "base/texts.h"
#include "formats/fontformat.h"
#include "testsupport/errorof.h"
#include "testsupport/fakescreen.h"
#include "testsupport/fontfile.h"
#include "testsupport/pngdecode.h"
#include "testsupport/testfiles.h"
#include "testsupport/tosimage.h"
#include "viewer/keymap.h"
#include "viewer/viewer.h"

namespace glyph {
namespace {

using Bytes = std::vector<uint8_t>;
using testsupport::CurrentDirectory;
using testsupport::errorOf;
using testsupport::FakeScreen;
using testsupport::TempDir;

class ViewerTest : public ::testing::Test {
protected:
    TempDir dir;
    FakeScreen screen;
    Viewer viewer{screen};
    // An 8x8 font at 1A2 and a 6x6 font after it; no other kind.
    Bytes image = testsupport::makeImage({{1, 0x40}, {0}}).bytes;
    std::string imagePath = dir.write("tos.img", image);
};

TEST_F(ViewerTest, ShowFindsTheFontBySignature) {
    screen.path = imagePath;
    screen.item = 1;
    ASSERT_TRUE(viewer.ShowFont(screen.request()));
    EXPECT_EQ(viewer.fontHeight(), 8);
    EXPECT_EQ(viewer.offset(), 0x1A2);
    EXPECT_EQ(viewer.scale(), 4);
    EXPECT_EQ(viewer.data().size(), image.size());
    EXPECT_EQ(screen.offsetBox, "001A2");
    EXPECT_EQ(screen.status[kOffsetPanel], "Offset: 0x001A2");
    EXPECT_EQ(screen.sheetWidth, 512);
    EXPECT_EQ(screen.sheetHeight, 576);
    EXPECT_EQ(screen.scrolledHome, 1);
    EXPECT_TRUE(screen.messages.empty());

    screen.item = 0;  // the 6x6 font after it
    screen.offsetBox = "";
    ASSERT_TRUE(viewer.ShowFont(screen.request()));
    EXPECT_EQ(viewer.offset(), 0x1A2 + 2048 + 0x40);
    EXPECT_EQ(screen.offsetBox, "009E2");
    EXPECT_EQ(viewer.scale(), 5);
}

TEST_F(ViewerTest, TypedOffsetIsTrimmedAndTheBoxKeepsItsText) {
    screen.path = imagePath;
    screen.offsetBox = " \t1a2  ";
    ASSERT_TRUE(viewer.ShowFont(screen.request()));
    EXPECT_EQ(viewer.offset(), 418);
    EXPECT_EQ(screen.offsetBox, " \t1a2  ");

    screen.offsetBox = "000000001A3";
    viewer.ChangeScale(5);
    ASSERT_TRUE(viewer.ShowFont(screen.request()));
    EXPECT_EQ(viewer.offset(), 0x1A3);
    EXPECT_EQ(viewer.scale(), 4);  // a Show always starts from the kind's scale
}

TEST_F(ViewerTest, NegativeTypedOffsetFailsInRenderingAfterClearingThePreview) {
    screen.path = imagePath;
    ASSERT_TRUE(viewer.ShowFont(screen.request()));
    screen.previewShown = true;
    screen.status[kGlyphPanel] = "Char: 1 (0x01)";

    screen.offsetBox = "FFFFFFFF";
    EXPECT_EQ(errorOf([&] { viewer.ShowFont(screen.request()); }), "Range check error");
    EXPECT_EQ(viewer.offset(), -1);
    EXPECT_EQ(viewer.scale(), 4);
    EXPECT_FALSE(screen.previewShown);
    EXPECT_EQ(screen.status[kGlyphPanel], "");
    EXPECT_EQ(screen.status[kOffsetPanel], "Offset: 0x001A2");  // the old sheet stays
    EXPECT_EQ(screen.scrolledHome, 1);

    // Stepping from -1 lands on 0 and draws again.
    viewer.ChangeOffset(+1);
    EXPECT_EQ(viewer.offset(), 0);
    EXPECT_EQ(screen.offsetBox, "00000");
    EXPECT_EQ(screen.status[kOffsetPanel], "Offset: 0x00000");
}

TEST_F(ViewerTest, ResetsClearTheBoxesButKeepTheSheet) {
    screen.path = imagePath;
    ASSERT_TRUE(viewer.ShowFont(screen.request()));
    screen.previewShown = true;
    screen.status[kGlyphPanel] = "Char: 1 (0x01)";
    const int sheets = screen.sheetsShown;

    viewer.FontTypeChanged();
    EXPECT_EQ(screen.offsetBox, "");
    EXPECT_EQ(viewer.offset(), 0);
    EXPECT_EQ(screen.status[kOffsetPanel], "");
    EXPECT_EQ(screen.status[kGlyphPanel], "");
    EXPECT_FALSE(screen.previewShown);
    EXPECT_EQ(viewer.data().size(), image.size());

    viewer.FileChanged();
    EXPECT_TRUE(viewer.data().empty());
    EXPECT_EQ(viewer.fontHeight(), 8);
    EXPECT_EQ(viewer.scale(), 4);
    EXPECT_EQ(screen.sheetsShown, sheets);
    EXPECT_EQ(viewer.sheet().width(), 512);

    // Stepping now draws a white sheet from no data.
    viewer.ChangeOffset(-1);
    EXPECT_EQ(viewer.offset(), 0);
    EXPECT_EQ(screen.sheetsShown, sheets + 1);
}

TEST_F(ViewerTest, ScaleStepsStopAtOne) {
    screen.path = imagePath;
    ASSERT_TRUE(viewer.ShowFont(screen.request()));
    viewer.ChangeScale(-1);
    viewer.ChangeScale(-1);
    viewer.ChangeScale(-1);
    viewer.ChangeScale(-1);
    EXPECT_EQ(viewer.scale(), 1);
    EXPECT_EQ(screen.sheetWidth, 128);
    viewer.ChangeScale(+1);
    viewer.ChangeScale(+1);
    EXPECT_EQ(viewer.scale(), 3);
    EXPECT_EQ(screen.sheetWidth, 384);
}

TEST(ViewerStart, KeysBeforeTheFirstDisplay) {
    FakeScreen screen;
    Viewer viewer(screen);
    viewer.ChangeOffset(+1);
    EXPECT_EQ(viewer.offset(), 1);
    EXPECT_EQ(screen.offsetBox, "00001");
    EXPECT_EQ(screen.sheetWidth, 0);  // scale 0: a sheet without pixels
    EXPECT_EQ(screen.status[kOffsetPanel], "Offset: 0x00001");

    viewer.ChangeScale(+1);
    EXPECT_EQ(viewer.scale(), 1);
    EXPECT_EQ(screen.sheetWidth, 128);
    EXPECT_EQ(screen.sheetHeight, 0);
    EXPECT_EQ(errorOf([&] { viewer.SaveImage(); }), "The sheet is empty: there is nothing to save");
}

// Nothing on display yet: the save is refused and makes no file.
TEST(ViewerStart, SaveBeforeTheFirstDisplayMakesNoFile) {
    TempDir dir;
    FakeScreen freshScreen;
    Viewer fresh(freshScreen);
    EXPECT_EQ(errorOf([&] { fresh.SaveImageAs((dir / "new.png").string()); }),
              "The sheet is empty: there is nothing to save");
    EXPECT_FALSE(std::filesystem::exists(dir / "new.png"));
}

TEST_F(ViewerTest, PickingFillsThePreviewAndTheGlyphPanel) {
    EXPECT_EQ(errorOf([&] { viewer.PickGlyph(50, 50); }), "Division by zero");
    EXPECT_FALSE(screen.previewShown);
    EXPECT_EQ(screen.status[kGlyphPanel], "");

    screen.path = imagePath;
    ASSERT_TRUE(viewer.ShowFont(screen.request()));
    struct Case {
        int32_t x, y;
        const char* status;
    };
    const Case cases[] = {{33, 0, "Char: 1 (0x01)"}, {32 * 7, 36, "Char: 23 (0x17)"}, {32, 36 * 4, "Char: 65 (0x41)"},
                          {511, 575, "Char: 255 (0xFF)"}};
    for (const Case& t : cases) {
        viewer.PickGlyph(t.x, t.y);
        EXPECT_EQ(screen.status[kGlyphPanel], t.status);
        EXPECT_TRUE(screen.previewShown);
    }
    viewer.PickGlyph(600, 0);  // beyond the grid: nothing changes
    EXPECT_EQ(screen.status[kGlyphPanel], "Char: 255 (0xFF)");
    viewer.ChangeScale(+1);  // stepping clears the preview
    EXPECT_FALSE(screen.previewShown);
    EXPECT_EQ(screen.status[kGlyphPanel], "");
}

TEST_F(ViewerTest, KeyTable) {
    struct Case {
        int key;
        int32_t offset, scale;
        bool acts;
    };
    // Each key pressed on a fresh display at offset 1A2, scale 4.
    const Case cases[] = {
        {kVkLeft, 0x1A1, 4, true},     {kVkRight, 0x1A3, 4, true},  {kVkUp, 0x1A7, 4, true},
        {kVkDown, 0x19D, 4, true},     {kVkAdd, 0x1A2, 5, true},    {kVkOemPlus, 0x1A2, 5, true},
        {kVkSubtract, 0x1A2, 3, true}, {kVkOemMinus, 0x1A2, 3, true}, {65, 0x1A2, 4, false},
        {13, 0x1A2, 4, false},         {9, 0x1A2, 4, false},
    };
    screen.path = imagePath;
    for (const Case& t : cases) {
        SCOPED_TRACE(t.key);
        ASSERT_TRUE(viewer.ShowFont(screen.request()));
        EXPECT_EQ(applyKey(viewer, t.key), t.acts);
        EXPECT_EQ(viewer.offset(), t.offset);
        EXPECT_EQ(viewer.scale(), t.scale);
        screen.offsetBox = "";
    }
    for (int key : {kVkLeft, kVkUp, kVkRight, kVkDown, kVkAdd, kVkSubtract}) EXPECT_TRUE(isTextBoxKey(key));
    for (int key : {int(kVkS), int(kVkF4), int(kVkOemPlus), int(kVkOemMinus), 65}) EXPECT_FALSE(isTextBoxKey(key));
}

TEST_F(ViewerTest, SaveImageWritesTheSheetUnderItsName) {
    screen.path = imagePath;
    ASSERT_TRUE(viewer.ShowFont(screen.request()));
    screen.status[kGlyphPanel] = "Char: 1 (0x01)";
    CurrentDirectory here(dir.path());

    // The name carries the offset as the display left it, not the box's text.
    screen.offsetBox = "123";
    viewer.SaveImage();
    EXPECT_EQ(screen.status[kGlyphPanel], "Saved as: font_8_001A2.png");
    testsupport::DecodedPng png = testsupport::decodePng(testsupport::readFile(dir / "font_8_001A2.png"));
    ASSERT_EQ(png.header.width, 512u);
    ASSERT_EQ(png.header.height, 576u);
    const Bitmap& sheet = viewer.sheet();
    EXPECT_TRUE(std::equal(png.pixels.begin(), png.pixels.end(), sheet.data()));

    // A read-only file of that name is not replaced; the panel keeps its text.
    viewer.ChangeOffset(+1);
    screen.status[kGlyphPanel] = "Char: 2 (0x02)";
    const auto target = dir / "font_8_001A3.png";
    dir.write("font_8_001A3.png", {1, 2, 3});
    std::filesystem::permissions(target, std::filesystem::perms::owner_read);
    EXPECT_EQ(errorOf([&] { viewer.SaveImage(); }),
              "Cannot create file \"" + target.string() + "\". Permission denied");
    EXPECT_EQ(testsupport::readFile(target), (Bytes{1, 2, 3}));
    EXPECT_EQ(screen.status[kGlyphPanel], "Char: 2 (0x02)");

    // S and F4 save through the key table.
    std::filesystem::permissions(target, std::filesystem::perms::owner_all);
    EXPECT_TRUE(applyKey(viewer, kVkF4));
    EXPECT_EQ(screen.status[kGlyphPanel], "Saved as: font_8_001A3.png");
    EXPECT_GT(std::filesystem::file_size(target), 3u);
}

// Steps taken while drawing is deferred (a held key) end in exactly the
// state of steps that each drew: the same errors, sheet, matrices and texts.
TEST_F(ViewerTest, DeferredStepsEndAsImmediateSteps) {
    struct Step {
        bool scale;
        int32_t delta;
    };
    struct Case {
        const char* what;
        const char* startOffset;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"offsets", "1A2", {{false, 1}, {false, 1}, {false, -5}, {false, 5}, {false, 1}}},
        {"scales", "1A2", {{true, 1}, {true, 1}, {true, -1}, {true, 1}}},
        {"both", "0", {{false, -1}, {true, -7}, {false, 5}, {true, 2}}},
        // The fourth step reads past the 32-bit range and fails; so do the rest.
        {"into the end of the range", "7FFFF7F0", {{false, 5}, {false, 5}, {false, 5}, {false, 5}, {false, 5}, {true, 1}}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        struct Run {
            FakeScreen screen;
            Viewer viewer{screen};
            std::vector<std::string> errors;
        };
        Run immediate, deferred;
        for (Run* run : {&immediate, &deferred}) {
            run->screen.path = imagePath;
            run->screen.offsetBox = t.startOffset;
            ASSERT_TRUE(run->viewer.ShowFont(run->screen.request()));
            run->viewer.setDrawingDeferred(run == &deferred);
            for (const Step& step : t.steps)
                run->errors.push_back(errorOf([&] {
                    if (step.scale) run->viewer.ChangeScale(step.delta);
                    else run->viewer.ChangeOffset(step.delta);
                }));
        }
        EXPECT_TRUE(deferred.viewer.drawingPending() || deferred.errors.back() != "");
        deferred.viewer.DrawPending();
        EXPECT_FALSE(deferred.viewer.drawingPending());

        EXPECT_EQ(deferred.errors, immediate.errors);
        EXPECT_EQ(deferred.viewer.offset(), immediate.viewer.offset());
        EXPECT_EQ(deferred.viewer.scale(), immediate.viewer.scale());
        EXPECT_EQ(deferred.viewer.symbols(), immediate.viewer.symbols());
        const Bitmap& a = deferred.viewer.sheet();
        const Bitmap& b = immediate.viewer.sheet();
        ASSERT_EQ(std::make_pair(a.width(), a.height()), std::make_pair(b.width(), b.height()));
        EXPECT_TRUE(std::equal(a.data(), a.data() + a.stride() * size_t(a.height()), b.data()));
        EXPECT_EQ(deferred.screen.offsetBox, immediate.screen.offsetBox);
        EXPECT_EQ(deferred.screen.status[kOffsetPanel], immediate.screen.status[kOffsetPanel]);
        EXPECT_EQ(deferred.screen.sheetWidth, immediate.screen.sheetWidth);
        EXPECT_LT(deferred.screen.sheetsShown, immediate.screen.sheetsShown);
    }
}

// A command that reads or replaces the sheet first draws what is pending.
TEST_F(ViewerTest, PendingDrawingComesBeforeOtherCommands) {
    CurrentDirectory here(dir.path());
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"save", [&] { viewer.SaveImage(); }},
        {"pick", [&] { viewer.PickGlyph(0, 0); }},
        {"list change", [&] { viewer.FontTypeChanged(); }},
        {"path change", [&] { viewer.FileChanged(); }},
        {"show", [&] { viewer.ShowFont(screen.request()); }},
    };
    for (const auto& [what, command] : commands) {
        SCOPED_TRACE(what);
        screen.path = imagePath;
        screen.offsetBox = "";
        ASSERT_TRUE(viewer.ShowFont(screen.request()));
        viewer.setDrawingDeferred(true);
        viewer.ChangeOffset(+3);
        viewer.setDrawingDeferred(false);
        ASSERT_TRUE(viewer.drawingPending());
        const int shown = screen.sheetsShown;
        command();
        EXPECT_FALSE(viewer.drawingPending());
        EXPECT_GT(screen.sheetsShown, shown);
    }
    EXPECT_TRUE(std::filesystem::exists(dir / "font_8_001A5.png"));
}

// The sheet on display keeps its name after the state moved on without it:
// a reset by the list or the path, or a typed offset whose rendering failed.
TEST_F(ViewerTest, SavedNameStatesWhatTheSheetHolds) {
    struct Case {
        const char* what;
        std::function<void()> moveOn;
    };
    const Case cases[] = {
        {"list changed", [&] { viewer.FontTypeChanged(); }},
        {"path changed", [&] { viewer.FileChanged(); }},
        {"rendering failed", [&] {
             screen.offsetBox = "FFFFFFFF";
             EXPECT_EQ(errorOf([&] { viewer.ShowFont(screen.request()); }), "Range check error");
             EXPECT_EQ(viewer.offset(), -1);
         }},
    };
    CurrentDirectory here(dir.path());
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        screen.path = imagePath;
        screen.item = 1;
        screen.offsetBox = "";
        ASSERT_TRUE(viewer.ShowFont(screen.request()));
        const Bitmap shown = viewer.sheet();
        t.moveOn();
        viewer.SaveImage();
        EXPECT_EQ(screen.status[kGlyphPanel], "Saved as: font_8_001A2.png");
        testsupport::DecodedPng png = testsupport::decodePng(testsupport::readFile(dir / "font_8_001A2.png"));
        EXPECT_TRUE(std::equal(png.pixels.begin(), png.pixels.end(), shown.data()));
        std::filesystem::remove(dir / "font_8_001A2.png");
    }
}

}  // namespace
}  // namespace glyph
