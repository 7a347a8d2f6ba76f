// The main window, driven through its real widgets and events.

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QFileDialog>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <filesystem>
#include <optional>

#include "app/imageview.h"
#include "app/keycodes.h"
#include "app/localfilename.h"
#include "app/mainform.h"
#include "app/messageboxes.h"
#include "app/sheetarea.h"
#include "app/splitter.h"
#include "app/statusbar.h"
#include "testsupport/testfiles.h"
#include "testsupport/tosimage.h"

using namespace glyph;
using namespace glyph::app;

namespace {

// One captured message box. Tests read the list in the order the boxes came up, so back() is the
// latest.
struct Message {
    QString title, text;
};

// A window with its controls at hand and its message boxes captured.
struct Window {
    TfrmMain form;
    std::vector<Message> messages;

    // The capture is set before the window is shown, so a box raised from then on lands in the
    // list instead of opening for real and blocking the test in its own event loop.
    Window() {
        // The callback holds the address of this Window, so a Window has to stay where it was
        // built and must not be copied or moved.
        form.messageBoxes().capture = [this](const QString& title, const QString& text) {
            messages.push_back({title, text});
        };
        form.show();
        // key() sends presses to whatever has the focus, so the window must be active before a
        // test starts. A failure here returns from this constructor, not from the test function
        // that builds the Window.
        QVERIFY(QTest::qWaitForWindowActive(&form));
    }

    // Finds a control by its object name and its type together, so renaming a control in the form
    // or changing its class ends up in the qFatal below. That aborts the whole run, which spares
    // the callers a null check.
    template <class T>
    T* get(const char* name) {
        T* widget = form.findChild<T*>(name);
        if (!widget) qFatal("no control %s", name);
        return widget;
    }
    QLineEdit* path() { return get<QLineEdit>("edtFilePath"); }
    QLineEdit* offset() { return get<QLineEdit>("edtOffset"); }
    QComboBox* fontType() { return get<QComboBox>("cbFontType"); }
    // This is the "Show font" button, not a call that shows the window; the constructor has
    // already done that.
    QPushButton* show() { return get<QPushButton>("btnShow"); }
    ImageView* sheet() { return get<ImageView>("imgMain"); }
    ImageView* preview() { return get<ImageView>("imgPreview"); }
    SheetArea* area() { return get<SheetArea>("scrlMain"); }
    Splitter* splitter() { return get<Splitter>("Splitter1"); }
    // Panel 0 holds the offset of the sheet shown. Panel 1 holds the result of the last action,
    // either the name of a saved file or the glyph picked on the sheet.
    QString panel(int index) { return get<PanelStatusBar>("StatusBar")->panelText(index); }

    // The point is in the widget's own coordinates; without one the click goes to the centre. This
    // is a real left click, so it also moves the focus when the widget accepts focus by click.
    void click(QWidget* widget, std::optional<QPoint> at = {}) {
        QTest::mouseClick(widget, Qt::LeftButton, {}, at.value_or(widget->rect().center()));
    }
    // The focus a click on the list gives, without the list opening.
    void focusFontType() { fontType()->setFocus(Qt::MouseFocusReason); }
    // A key press as the keyboard delivers it: to the focused control, or the window.
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(static_cast<QWidget*>(nullptr), key, modifiers); }
    // Pastes a path into the box, as one change.
    void typePath(const std::string& text) {
        // The click gives the box the focus first, as a user would. Tests that need the focus to
        // stay on the window call setText directly instead of using this.
        click(path());
        path()->setText(QString::fromStdString(text));
    }
};

// An image with the 8x8 font at 1A2 and the 8x16 font right after it.
std::string writeImage(const testsupport::TempDir& dir) {
    // The numbers 1 and 2 are the font kinds, the same as their places in the font list. The 8x8
    // font takes 256 * 8 = 0x800 bytes, so the second font starts at 0x1A2 + 0x800 = 0x9A2.
    return dir.write("tos.img", testsupport::makeImage({{1}, {2}}).bytes);
}

}  // namespace

// Qt Test runs the private slots in the order they are declared, with initTestCase ahead of the
// rest, so a new test has to be declared there to run at all. Tests that drive the window build
// their own, so no window state passes from one test to the next.
class AppTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void controlsHaveTheirGeometryAndTexts();
    void startsWithEverythingEmpty();
    void showFontThroughTheButton();
    void pathAndListChangesReset();
    void errorBoxesAndTheGeneralErrorDisplay();
    void realMessageBoxes();
    void generalErrorTextRules();
    void focusOnlyByClickAndNoTabbing();
    void keyPreviewUnderEachFocus();
    void keysSaveAndStepFromTheWindow();
    void typingInTextBoxesOnlyTypes();
    void keysAreNamedByTheirPlace();
    void filesFromOutside();
    void browsingKeepsNoSettings();
    void savingSparesTheInputAndWhatIsNoFile();
    void pickingFillsThePreview();
    void splitterDragCollapseAndEscape();
    void sheetAreaScrolling();
    void displayScaling();
};

// Settings the run might write land in a folder of its own, where
// browsingKeepsNoSettings looks for them.
void AppTest::initTestCase() {
    // Static, so the folder outlives this function and is still there when browsingKeepsNoSettings
    // looks into it. The variable is set here because initTestCase runs before any test builds a
    // window.
    static testsupport::TempDir config;
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.path().string()));
}

// Pins the fixed layout in logical pixels. The parts have to add up: sheet area, splitter and
// preview are 445 + 3 + 219 = 667 wide, and controls, middle and status bar are 80 + 479 + 20 =
// 579 high.
void AppTest::controlsHaveTheirGeometryAndTexts() {
    Window w;
    QCOMPARE(w.form.windowTitle(), QString("TOS Glyphoscope"));
    QCOMPARE(w.form.size(), QSize(667, 579));
    QCOMPARE(w.form.minimumSize(), w.form.maximumSize());  // fixed size
    QVERIFY(!(w.form.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(w.form.windowFlags() & Qt::WindowMinimizeButtonHint);

    struct Place {
        const char* name;
        QRect geometry;
    };
    // Each geometry is relative to the control's own parent, which is why imgMain starts at (0, 0)
    // although the area around it starts at y 80.
    const Place places[] = {
        {"pnlControls", {0, 0, 667, 80}},    {"edtFilePath", {88, 13, 300, 21}}, {"btnBrowse", {394, 11, 75, 25}},
        {"cbFontType", {88, 40, 153, 21}},   {"edtOffset", {394, 42, 75, 21}},  {"btnShow", {494, 11, 100, 50}},
        {"imgPreview", {448, 80, 219, 479}}, {"Splitter1", {445, 80, 3, 479}},  {"scrlMain", {0, 80, 445, 479}},
        {"imgMain", {0, 0, 105, 105}},       {"StatusBar", {0, 559, 667, 20}},
    };
    for (const Place& place : places) QCOMPARE(w.get<QWidget>(place.name)->geometry(), place.geometry);

    QCOMPARE(w.get<QLabel>("lblFile")->text(), QString("Open file:"));
    QCOMPARE(w.get<QLabel>("lblFontType")->text(), QString("Font size"));
    QCOMPARE(w.get<QLabel>("lblOffset")->text(), QString("Offset (HEX,  auto):"));
    QCOMPARE(w.get<QLabel>("lblOffset")->pos(), QPoint(280, 43));
    QCOMPARE(w.get<QPushButton>("btnBrowse")->text(), QString("Open..."));
    QCOMPARE(w.show()->text(), QString("Show font"));
    QVERIFY(w.show()->font().bold());
    QVERIFY(!w.get<QPushButton>("btnBrowse")->font().bold());

    // The order matters beyond the texts: a place in this list is the kind number that other tests
    // pass to setCurrentIndex. The multiplication sign is not ASCII, so the literals go through
    // fromUtf8.
    const QStringList items = {QString::fromUtf8("6\u00D76 system font"), QString::fromUtf8("8\u00D78 system font"),
                               QString::fromUtf8("8\u00D716 system font"), QString::fromUtf8("16\u00D732 (TOS 3.xx)")};
    QCOMPARE(w.fontType()->count(), 4);
    for (int i = 0; i < 4; ++i) QCOMPARE(w.fontType()->itemText(i), items[i]);
    QCOMPARE(w.fontType()->currentIndex(), 1);

    // The two panels share the full width: 200 + 467 = 667.
    auto* status = w.get<PanelStatusBar>("StatusBar");
    QCOMPARE(status->panel(0)->geometry(), QRect(0, 0, 200, 20));
    QCOMPARE(status->panel(1)->geometry(), QRect(200, 0, 467, 20));
}

// The state before any file is shown. Other tests build on it, such as the press on the sheet that
// divides by a scale of 0 and the first arrow key that steps from offset 0.
void AppTest::startsWithEverythingEmpty() {
    Window w;
    QVERIFY(w.path()->text().isEmpty());
    QVERIFY(w.offset()->text().isEmpty());
    QVERIFY(w.panel(0).isEmpty());
    QVERIFY(w.panel(1).isEmpty());
    QCOMPARE(w.form.focusWidget(), nullptr);
    // With no sheet yet, the scroll range is the 105 x 105 size that imgMain starts with, which
    // fits the area, so no bar shows.
    QCOMPARE(w.area()->scrollRanges(), QSize(105, 105));
    QVERIFY(!w.area()->horizontalScrollBar()->isVisible());
    QCOMPARE(w.form.viewer().fontHeight(), 0);
    QCOMPARE(w.form.viewer().scale(), 0);
    QVERIFY(w.form.viewer().data().empty());
}

// The offset box is left empty, so Show has to find the font itself and then write the offset it
// found into the box.
void AppTest::showFontThroughTheButton() {
    testsupport::TempDir dir;
    Window w;
    w.typePath(writeImage(dir));
    w.click(w.show());
    QVERIFY(w.messages.empty());
    QCOMPARE(w.offset()->text(), QString("001A2"));
    QCOMPARE(w.panel(0), QString("Offset: 0x001A2"));
    // At scale 4 the sheet is 16 * 8 * 4 = 512 wide. A row is 8 * 4 pixels plus a band of 4, so 16
    // rows make 16 * 36 = 576.
    QCOMPARE(w.sheet()->size(), QSize(512, 576));
    QCOMPARE(w.area()->scrollRanges(), QSize(512, 576));
    QCOMPARE(w.area()->horizontalScrollBar()->value(), 0);

    // The screen shows the sheet pixel for pixel.
    const QImage shown = w.sheet()->grab().toImage().convertToFormat(QImage::Format_RGB888);
    const Bitmap& sheet = w.form.viewer().sheet();
    // The sizes are compared first because the loop below reads both pictures by the sheet's
    // height and stride.
    QCOMPARE(shown.size(), QSize(sheet.width(), sheet.height()));
    // Compared row by row, since QImage may pad its scan lines to a multiple of four bytes and the
    // two buffers need not match as a whole. Both hold three bytes for each pixel.
    for (int y = 0; y < sheet.height(); ++y)
        QVERIFY(std::equal(sheet.row(y), sheet.row(y) + sheet.stride(), shown.constScanLine(y)));

    // Enter and Space on the focused button run Show again.
    w.form.viewer().ChangeScale(+3);
    w.key(Qt::Key_Return);
    // Show puts the scale back to its starting value of 4, so a scale of 4 after the change above
    // proves that the key really pressed the button.
    QCOMPARE(w.form.viewer().scale(), 4);
    w.form.viewer().ChangeScale(+3);
    w.key(Qt::Key_Space);
    QCOMPARE(w.form.viewer().scale(), 4);
}

// Tells two kinds of reset apart: a new font kind clears the offset and the status but keeps the
// loaded bytes, while an edit of the path drops the bytes as well.
void AppTest::pathAndListChangesReset() {
    testsupport::TempDir dir;
    Window w;
    const std::string image = writeImage(dir);
    w.typePath(image);
    w.click(w.show());
    QCOMPARE(w.panel(0), QString("Offset: 0x001A2"));

    // A user's change of the list: offset and status cleared, data kept.
    w.focusFontType();
    w.fontType()->setCurrentIndex(2);
    QVERIFY(w.offset()->text().isEmpty());
    QVERIFY(w.panel(0).isEmpty());
    QVERIFY(!w.form.viewer().data().empty());
    QCOMPARE(w.sheet()->size(), QSize(512, 576));  // the old sheet stays

    // Every keystroke in the path box resets, data included.
    w.click(w.show());
    QCOMPARE(w.offset()->text(), QString("009A2"));  // the 8x16 font follows the 8x8 one
    w.click(w.path());
    // One deleted character is enough, whether or not the shorter path names a file.
    QTest::keyClick(w.path(), Qt::Key_Backspace);
    QVERIFY(w.offset()->text().isEmpty());
    QVERIFY(w.form.viewer().data().empty());
    // Dropping the data does not reset the font kind: the height stays that of the 8x16 font last
    // shown.
    QCOMPARE(w.form.viewer().fontHeight(), 16);
}

// Two sorts of box are checked: those the program words itself, titled "Error", and those for
// errors that reach the general handler, titled with the application's name.
void AppTest::errorBoxesAndTheGeneralErrorDisplay() {
    testsupport::TempDir dir;
    Window w;
    const QString appTitle = applicationTitle(QApplication::applicationFilePath());

    w.click(w.show());  // empty path
    QCOMPARE(w.messages.size(), size_t(1));
    QCOMPARE(w.messages[0].title, QString("Error"));
    QCOMPARE(w.messages[0].text, QString("File not found"));

    w.typePath(writeImage(dir));
    // The blank in the middle makes this no hexadecimal number, and it is reported as such instead
    // of being read as 12 or 123.
    w.offset()->setText("12 3");
    w.click(w.show());
    QCOMPARE(w.messages.back().text, QString("Wrong HEX-value for offset"));

    // These are valid hexadecimal digits, but the value 4294967295 is above 2147483647, the
    // largest a 32-bit signed offset can hold, so the message is a different one.
    w.offset()->setText("FFFFFFFF");
    w.click(w.show());
    QCOMPARE(w.messages.back().title, appTitle);
    QCOMPARE(w.messages.back().text, QString("Range check error."));

    // A press on the sheet before any scale: the divisor is zero.
    Window fresh;
    // A window of its own is needed, because w has already shown a font kind by now and its scale
    // may no longer be 0.
    fresh.click(fresh.sheet(), QPoint(50, 50));
    QCOMPARE(fresh.messages.back().text, QString("Division by zero."));
    QVERIFY(fresh.panel(1).isEmpty());

    // The window stays usable.
    w.offset()->clear();
    w.click(w.show());
    QCOMPARE(w.panel(0), QString("Offset: 0x001A2"));
}

// With the capture taken away a real modal box opens, so its title, icon, button and place on the
// screen can be checked.
void AppTest::realMessageBoxes() {
    Window w;
    w.form.messageBoxes().capture = nullptr;
    std::optional<Message> seen;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    QRect placed;
    // Queued before the click, because the click does not return until the box is closed. The
    // timer then fires inside the box's own event loop, with the box as the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        // Copied out while the box is open, since it may be gone once the click returns.
        seen = Message{box->windowTitle(), box->text()};
        icon = box->icon();
        buttons = int(box->buttons().size());
        placed = box->frameGeometry();
        // Closing the box from here is what lets the click below return.
        QTest::keyClick(box, Qt::Key_Escape);
    });
    w.click(w.show());
    // Checked before seen is read: when no box came up, the timer left it empty.
    QVERIFY(seen.has_value());
    QCOMPARE(seen->title, QString("Error"));
    QCOMPARE(seen->text, QString("File not found"));
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(buttons, 1);
    const QRect work = w.form.screen()->availableGeometry();
    // One pixel of slack, because QRect::center rounds to whole pixels for both rectangles.
    QVERIFY(qAbs(placed.center().x() - work.center().x()) <= 1);
    QVERIFY(qAbs(placed.center().y() - work.center().y()) <= 1);
}

// A full stop is added when the last character's code is above that of the full stop, 46. Letters
// and the slash (47) get one; the closing bracket (41), comma (44), hyphen (45), blank (32) and
// the full stop itself do not. An empty text stays empty.
void AppTest::generalErrorTextRules() {
    const std::pair<const char*, const char*> texts[] = {
        {"Range check error", "Range check error."}, {"Division by zero", "Division by zero."},
        {"Done.", "Done."},  {"(0x41)", "(0x41)"},  {"a-", "a-"},   {"Stop!", "Stop!"},
        {"a,", "a,"},        {"a ", "a "},          {"", ""},       {"Out of memory", "Out of memory."},
        {"slash/", "slash/."},  // '/' is 47, above the full stop
    };
    for (auto [in, out] : texts) QCOMPARE(generalErrorText(in), QString(out));

    // The title is the file name without its folders, cut at the first dot, with the first letter
    // in upper case and the rest in lower case. So ABC.Tool.exe gives Abc and not Abc.tool.
    const std::pair<const char*, const char*> titles[] = {
        {"/usr/bin/glyphoscope", "Glyphoscope"}, {"ABC.Tool.exe", "Abc"}, {"/x/app_test", "App_test"}};
    for (auto [path, title] : titles) QCOMPARE(applicationTitle(path), QString(title));
}

// Controls take the focus by a click or not at all. The arrow and zoom keys depend on this, since
// what they do differs with the control that has the focus.
void AppTest::focusOnlyByClickAndNoTabbing() {
    Window w;
    for (const char* name : {"edtFilePath", "btnBrowse", "cbFontType", "edtOffset", "btnShow"})
        QCOMPARE(w.get<QWidget>(name)->focusPolicy(), Qt::ClickFocus);
    for (const char* name : {"scrlMain", "imgMain", "imgPreview", "Splitter1", "StatusBar"})
        QCOMPARE(w.get<QWidget>(name)->focusPolicy(), Qt::NoFocus);

    w.key(Qt::Key_Tab);
    QCOMPARE(w.form.focusWidget(), nullptr);
    w.click(w.offset());
    QCOMPARE(QApplication::focusWidget(), w.offset());
    // Tab and Shift+Tab must neither move the focus nor leave a tab character in the box.
    w.key(Qt::Key_Tab);
    w.key(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), w.offset());
    QVERIFY(w.offset()->text().isEmpty());
    w.click(w.show());
    QCOMPARE(QApplication::focusWidget(), w.show());
}

// The same keys go to the window, a text box, a button and the list in turn. The steps build on
// each other, so the order of the blocks matters.
void AppTest::keyPreviewUnderEachFocus() {
    testsupport::TempDir dir;
    Window w;
    const std::string image = writeImage(dir);

    // At start the window has the focus: Right steps from 0 and draws.
    w.key(Qt::Key_Right);
    QCOMPARE(w.form.viewer().offset(), 1);
    QCOMPARE(w.offset()->text(), QString("00001"));
    w.key(Qt::Key_Plus);
    // The scale was still 0, so one press of plus makes it 1.
    QCOMPARE(w.form.viewer().scale(), 1);

    w.typePath(image);
    w.click(w.show());
    const int32_t shown = w.form.viewer().offset();

    // Text boxes swallow arrows (the caret stays) and the keypad keys, which still type.
    w.click(w.path());
    w.path()->setCursorPosition(3);
    w.key(Qt::Key_Left);
    QCOMPARE(w.path()->cursorPosition(), 3);
    QCOMPARE(w.form.viewer().offset(), shown);

    w.click(w.offset());
    w.offset()->clear();
    // The keypad's plus zooms when the window has it, but in a text box it only types: the box
    // gets the sign and the scale stays 4.
    w.key(Qt::Key_Plus, Qt::KeypadModifier);
    QCOMPARE(w.offset()->text(), QString("+"));
    QCOMPARE(w.form.viewer().scale(), 4);
    w.key(Qt::Key_Minus);  // the main keyboard's minus only types
    QCOMPARE(w.form.viewer().scale(), 4);
    QCOMPARE(w.offset()->text(), QString("+-"));

    // A button keeps the focus while the arrows step.
    w.offset()->clear();
    // The box was cleared above, so Show searches for the font again and starts from 1A2.
    w.click(w.show());
    w.key(Qt::Key_Up);
    // For this font Up goes forward by 5 and Left back by 1: 1A2, then 1A7, then 1A6.
    QCOMPARE(w.form.viewer().offset(), 0x1A2 + 5);
    QCOMPARE(QApplication::focusWidget(), w.show());
    w.key(Qt::Key_Left);
    QCOMPARE(w.form.viewer().offset(), 0x1A2 + 4);

    // The list: the offset steps and the sheet is drawn, then the list moves
    // to the next kind, whose change resets the offset.
    w.focusFontType();
    QCOMPARE(QApplication::focusWidget(), w.fontType());
    // Read before the key press, because the press itself moves the list on by one.
    const int before = w.fontType()->currentIndex();
    w.key(Qt::Key_Right);
    QCOMPARE(w.fontType()->currentIndex(), before + 1);
    QVERIFY(w.offset()->text().isEmpty());
    QCOMPARE(w.form.viewer().offset(), 0);
    w.fontType()->setCurrentIndex(3);
    w.key(Qt::Key_Down);  // the last item: the list stays and nothing is reset
    QCOMPARE(w.fontType()->currentIndex(), 3);
    // The text "00000" tells the two outcomes apart: a step that ends at offset 0 writes it, while
    // a reset would leave the box empty.
    QCOMPARE(w.offset()->text(), QString("00000"));
    QCOMPARE(w.panel(0), QString("Offset: 0x00000"));
}

void AppTest::keysSaveAndStepFromTheWindow() {
    testsupport::TempDir dir;
    testsupport::TempDir out;
    // Saves go to the current directory, so it is pointed at a folder of the test's own, apart
    // from the one that holds the image.
    const testsupport::CurrentDirectory here(out.path());
    Window w;
    const std::string image = writeImage(dir);
    // Filled and pressed from code, so no control takes the focus.
    w.path()->setText(QString::fromStdString(image));
    // Pressing the button through click() leaves the focus alone, unlike a mouse click. The keys
    // below therefore go to the window itself.
    w.show()->click();
    QCOMPARE(QApplication::focusWidget(), nullptr);

    // Key repeat: every press steps.
    for (int i = 0; i < 3; ++i) {
        // Built by hand because keyClick makes no repeated presses; the last argument marks the
        // event as one from a key held down.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Right, {}, QString(), true);
        QApplication::sendEvent(&w.form, &repeat);
    }
    // Three steps of one byte: 1A2 + 3 = 1A5.
    QCOMPARE(w.form.viewer().offset(), 0x1A5);
    w.key(Qt::Key_F4);
    QCOMPARE(w.panel(1), QString("Saved as: font_8_001A5.png"));
    // The same bytes as the command line writes for the same state.
    QProcess cli;
    // The command line writes its picture into its working directory. Running it in dir keeps that
    // file apart from the window's file in out, as both have the same name.
    cli.setWorkingDirectory(QString::fromStdString(dir.path().string()));
    cli.start(GLYPHOSCOPE_CLI, {"sheet", QString::fromStdString(image), "--kind", "8x8", "--offset", "1A5"});
    QVERIFY(cli.waitForFinished());
    QCOMPARE(cli.readAllStandardOutput(), QByteArray("Saved as: font_8_001A5.png\n"));
    QVERIFY(testsupport::readFile(out / "font_8_001A5.png") == testsupport::readFile(dir / "font_8_001A5.png"));

    // A failing save leaves the panel as it was; Ctrl makes no difference.
    std::filesystem::permissions(out / "font_8_001A5.png", std::filesystem::perms::owner_read);
    w.key(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(w.messages.size(), size_t(1));
    // The box names the file by its full path, while the status panel gives the bare name.
    QCOMPARE(w.messages[0].text, QString("Cannot create file \"%1\". Permission denied.")
                                     .arg(QString::fromStdString((out / "font_8_001A5.png").string())));
    QCOMPARE(w.panel(1), QString("Saved as: font_8_001A5.png"));

    // F4 saves from the path box too; it types nothing.
    w.key(Qt::Key_Left);
    w.click(w.path());
    w.key(Qt::Key_F4);
    // The Left press came before the click on the path box, so it still stepped from 1A5 to 1A4;
    // with the focus in the box it would have been swallowed.
    QVERIFY(std::filesystem::exists(out / "font_8_001A4.png"));
    QCOMPARE(w.path()->text(), QString::fromStdString(image));
}

// S saves under the sheet's name in the current folder. There, that name may
// be the very file shown, a link to a file elsewhere, or a link to a device.
void AppTest::savingSparesTheInputAndWhatIsNoFile() {
    testsupport::TempDir out;
    testsupport::TempDir elsewhere;
    const testsupport::CurrentDirectory here(out.path());
    const std::string input = writeImage(out);
    // The image gets the very name that a save at offset 1A2 will use, so the first S below aims
    // at its own input.
    std::filesystem::rename(input, out / "font_8_001A2.png");
    const std::vector<uint8_t> inputBytes = testsupport::readFile(out / "font_8_001A2.png");
    const std::string real = elsewhere.write("real.png", {'o', 'l', 'd'});
    // The next two offsets are prepared as well: 1A3 leads to an ordinary file in another folder
    // and 1A4 to a device. One Right press moves from each case to the next.
    std::filesystem::create_symlink(real, out / "font_8_001A3.png");
    std::filesystem::create_symlink("/dev/null", out / "font_8_001A4.png");

    Window w;
    w.path()->setText(QString::fromStdString((out / "font_8_001A2.png").string()));
    w.show()->click();
    QCOMPARE(w.form.viewer().offset(), 0x1A2);

    w.key(Qt::Key_S);
    QCOMPARE(w.messages.size(), size_t(1));
    QCOMPARE(w.messages[0].text, QString("Cannot create file \"%1\". It is the input file.")
                                     .arg(QString::fromStdString((out / "font_8_001A2.png").string())));
    // Compared byte for byte with the copy read before the window opened, so a partly overwritten
    // input would show up too.
    QVERIFY(testsupport::readFile(out / "font_8_001A2.png") == inputBytes);

    w.key(Qt::Key_Right);
    w.key(Qt::Key_S);
    QCOMPARE(w.messages.size(), size_t(1));
    QCOMPARE(w.panel(1), QString("Saved as: font_8_001A3.png"));
    QVERIFY(std::filesystem::is_symlink(out / "font_8_001A3.png"));
    // Byte 1 of a PNG file is 'P', where the old content had 'l'. So the save went through the
    // link into the file behind it and did not replace the link.
    QCOMPARE(testsupport::readFile(real).at(1), uint8_t('P'));

    w.key(Qt::Key_Right);
    w.key(Qt::Key_S);
    QCOMPARE(w.messages.size(), size_t(2));
    QCOMPARE(w.messages[1].text, QString("Cannot create file \"%1\". Not a regular file.")
                                     .arg(QString::fromStdString((out / "font_8_001A4.png").string())));
    QVERIFY(std::filesystem::is_symlink(out / "font_8_001A4.png"));
    QVERIFY(std::filesystem::is_character_file("/dev/null"));
    // Still just the input and the two links, so neither the refused saves nor the good one left
    // another file behind.
    QCOMPARE(testsupport::filesIn(out.path()).size(), size_t(3));
}

void AppTest::pickingFillsThePreview() {
    testsupport::TempDir dir;
    Window w;
    w.typePath(writeImage(dir));
    struct Case {
        int kind;
        QPoint at;
        const char* status;
        QSize preview;
    };
    // At scale 4 an 8x8 cell is 32 pixels wide and a row is 36 high with its band: x 33 is in
    // column 1, y 35 still in row 0 and y 36 in row 1. The 8x16 font starts at scale 2 without a
    // band, so (255, 511) is the last pixel of a 256 x 512 sheet. A preview is 20 times the glyph
    // plus a margin of 10 on each side: 8 * 20 + 20 = 180.
    const Case cases[] = {
        {1, {33, 0}, "Char: 1 (0x01)", {180, 180}},
        {1, {0, 35}, "Char: 0 (0x00)", {180, 180}},
        {1, {0, 36}, "Char: 16 (0x10)", {180, 180}},
        {2, {255, 511}, "Char: 255 (0xFF)", {180, 340}},
        {0, {1, 1}, "Char: 0 (0x00)", {140, 140}},  // QTest clicks (0, 0) as "the centre"
    };
    for (const Case& t : cases) {
        // The kind is set before the offset, since a change of the list can clear the offset box.
        // The 6x6 font is not in this image, so that case names offset 0 instead of leaving the
        // search to Show.
        w.fontType()->setCurrentIndex(t.kind);
        w.offset()->setText(t.kind == 0 ? "0" : "");
        w.click(w.show());
        w.click(w.sheet(), t.at);
        QCOMPARE(w.panel(1), QString(t.status));
        QCOMPARE(w.preview()->pictureSize(), t.preview);
        QCOMPARE(w.preview()->width(), t.preview.width());
        // The sheet area takes what the preview and the 3-pixel splitter leave: 667 - 3 - 180 =
        // 484.
        QCOMPARE(w.area()->width(), 667 - 3 - t.preview.width());
    }
    // Right and middle buttons do nothing.
    w.key(Qt::Key_Right);
    // The step cleared the picked glyph from the panel, so the panel would fill again if one of
    // the two clicks below picked something.
    QVERIFY(w.panel(1).isEmpty());
    QTest::mouseClick(w.sheet(), Qt::RightButton, {}, {5, 5});
    QTest::mouseClick(w.sheet(), Qt::MiddleButton, {}, {5, 5});
    QVERIFY(w.panel(1).isEmpty());
    QCOMPARE(w.preview()->width(), 140);  // cleared, the width stays
}

void AppTest::splitterDragCollapseAndEscape() {
    Window w;
    Splitter* splitter = w.splitter();
    // Presses, moves by dx, can press Esc while the button is still down, and releases. A negative
    // dx moves the splitter left and makes the preview wider.
    auto drag = [&](int dx, bool escape) {
        const QPoint start(1, 100);
        QTest::mousePress(splitter, Qt::LeftButton, {}, start);
        QTest::mouseMove(splitter, start + QPoint(dx, 0));
        // This second move states outright that the left button is held, which is what makes it
        // part of a drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(dx, 0)), splitter->mapToGlobal(QPointF(start + QPoint(dx, 0))),
                         Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(splitter, &move);
        // Must come before the release, which would otherwise have ended the drag and applied the
        // new width already.
        if (escape) QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Escape);
        QTest::mouseRelease(splitter, Qt::LeftButton, {}, start + QPoint(dx, 0));
    };
    drag(-100, false);
    // Each drag starts from the width the one before it left: 219 + 100 = 319 here.
    QCOMPARE(w.preview()->width(), 319);
    QCOMPARE(w.area()->width(), 667 - 3 - 319);
    drag(-1000, false);
    // The drag asks for far more than there is, so the width stops at 667 - 3 - 30 = 634.
    QCOMPARE(w.preview()->width(), 634);  // 30 pixels of sheet area remain
    QCOMPARE(w.area()->width(), 30);
    drag(604, false);  // 30 wide: collapsed
    // 634 - 604 leaves 30, which is narrow enough to close the preview altogether.
    QCOMPARE(w.preview()->width(), 0);
    drag(-200, true);  // Esc ends the drag without a change
    QCOMPARE(w.preview()->width(), 0);
    QVERIFY(!splitter->dragging());
    drag(-200, false);  // a collapsed preview opens again
    QCOMPARE(w.preview()->width(), 200);
    QCOMPARE(splitter->x(), 667 - 200 - 3);
}

// Follows the scroll positions as the sheet grows and shrinks; each zoom below starts from the
// scale before it.
void AppTest::sheetAreaScrolling() {
    testsupport::TempDir dir;
    Window w;
    w.typePath(writeImage(dir));
    w.click(w.show());
    QScrollBar* h = w.area()->horizontalScrollBar();
    QScrollBar* v = w.area()->verticalScrollBar();
    // Taken after the sheet is shown, because the sheet is larger than the area both ways and the
    // two scroll bars take room from the viewport.
    const QSize visible = w.area()->viewport()->size();
    QCOMPARE(h->maximum(), 512 - visible.width());
    QCOMPARE(v->maximum(), 576 - visible.height());
    QCOMPARE(h->singleStep(), 8);
    QCOMPARE(h->pageStep(), visible.width());
    // Without tracking, a dragged slider reports its new value only when it is let go.
    QVERIFY(!h->hasTracking());

    h->setValue(h->maximum());
    v->setValue(v->maximum());
    // Scrolling moves the sheet widget itself, to the negative of the scroll values.
    QCOMPARE(w.sheet()->pos(), QPoint(-h->maximum(), -v->maximum()));

    // The wheel does not scroll.
    QWheelEvent wheel(QPointF(10, 10), w.area()->viewport()->mapToGlobal(QPointF(10, 10)), {}, QPoint(0, -120),
                      Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w.area()->viewport(), &wheel);
    QCOMPARE(v->value(), v->maximum());

    // A smaller sheet pulls the positions back, and the sheet moves with them;
    // one that fits shows no bars.
    w.key(Qt::Key_Minus);
    // Scale 3: 16 * 8 * 3 = 384 wide and 16 * (24 + 3) = 432 high.
    QCOMPARE(w.sheet()->size(), QSize(384, 432));
    QCOMPARE(w.sheet()->pos(), QPoint(-h->value(), -v->value()));
    w.key(Qt::Key_Minus);
    w.key(Qt::Key_Minus);
    // Scale 1, where 16 * 8 = 128 and 16 * 9 = 144 fit the area, so both positions fall back to 0.
    QCOMPARE(w.sheet()->size(), QSize(128, 144));
    QCOMPARE(h->value(), 0);
    QCOMPARE(v->value(), 0);
    QVERIFY(!h->isVisible());
    QVERIFY(!v->isVisible());

    // Show scrolls back to the top-left corner.
    w.key(Qt::Key_Plus);
    w.key(Qt::Key_Plus);
    w.key(Qt::Key_Plus);
    w.key(Qt::Key_Plus);
    // Moved away from the top first, or the check after Show would prove nothing.
    v->setValue(50);
    w.click(w.show());
    QCOMPARE(v->value(), 0);
}

// Typing a name or an offset types every character and does nothing else:
// no save, no box, no zoom; before and after a display, in both boxes.
void AppTest::typingInTextBoxesOnlyTypes() {
    testsupport::TempDir dir;
    testsupport::TempDir out;
    const testsupport::CurrentDirectory here(out.path());
    Window w;
    const std::string image = writeImage(dir);
    const QString typed = "s-s+=_";  // as the test tool types them
    // The letters and signs here are ones that save or zoom when the window has the focus, with
    // and without Shift.
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
        {Qt::Key_S, {}},          {Qt::Key_Minus, {}}, {Qt::Key_S, Qt::ShiftModifier},
        {Qt::Key_Plus, Qt::ShiftModifier}, {Qt::Key_Equal, {}}, {Qt::Key_Underscore, Qt::ShiftModifier},
    };
    auto typeAll = [&] {
        for (auto [key, modifiers] : keys) w.key(key, modifiers);
    };

    // The second round loads the image first, so the keys are also tried when there is a sheet
    // they could save or zoom.
    for (bool displayed : {false, true}) {
        if (displayed) {
            w.path()->setText(QString::fromStdString(image));
            w.show()->click();
        }
        const int32_t scale = w.form.viewer().scale();
        for (QLineEdit* box : {w.path(), w.offset()}) {
            w.click(box);
            const QString before = box->text();
            // Puts the caret at the end without selecting anything, so the typed characters follow
            // the old text and replace none of it.
            box->end(false);
            typeAll();
            QCOMPARE(box->text(), before + typed);
            // The old text goes back so that the path names the image again when Show is pressed
            // after the loops.
            box->setText(before);
        }
        QCOMPARE(w.form.viewer().scale(), scale);
        QVERIFY(w.messages.empty());
        QVERIFY(std::filesystem::is_empty(out.path()));
    }

    // Ctrl+S types nothing, so it saves as F4 does.
    w.click(w.show());
    w.click(w.offset());
    w.key(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(w.panel(1), QString("Saved as: font_8_001A2.png"));
    QVERIFY(w.offset()->text() == QString("001A2"));
}

// The key table's keys by the facts a press carries on several layouts.
void AppTest::keysAreNamedByTheirPlace() {
    constexpr uint32_t kSKey = 39, kMinusKey = 20, kEqualKey = 21, kZeroKey = 19, kRightBracketKey = 35,
                       kSlashKey = 61;
    // One press and the key code expected for it; what is only printed when the case fails.
    struct Case {
        const char* what;
        KeyFacts press;
        int key;
    };
    // The two Dvorak cases show that the letter wins over the place: the key where US has S gives
    // 79 for O. German Shift+0 types an equals sign but gives 0, because that key's own sign is
    // the digit.
    const Case cases[] = {
        {"US S", {Qt::Key_S, false, kSKey, 's', 'S'}, 83},
        {"Cyrillic S key", {0x42B /* Ы */, false, kSKey, 0x6d9, 'S'}, 83},
        {"Greek S key, no Latin layout", {0x3A3 /* Σ */, false, kSKey, 0x7f3, 0}, 83},
        {"Cyrillic S key, no layout known", {0x42B /* Ы */, false, kSKey, 0, 0}, 83},
        {"Dvorak: S where US has the semicolon", {Qt::Key_S, false, 47, 's', 'S'}, 83},
        {"Dvorak: O where US has S", {Qt::Key_O, false, kSKey, 'o', 'O'}, 79},
        {"US equals", {Qt::Key_Equal, false, kEqualKey, '=', 0}, 187},
        {"US Shift+equals types plus", {Qt::Key_Plus, false, kEqualKey, '=', 0}, 187},
        {"German plus", {Qt::Key_Plus, false, kRightBracketKey, '+', 0}, 187},
        {"German Shift+plus types asterisk", {Qt::Key_Asterisk, false, kRightBracketKey, '+', 0}, 187},
        {"German Shift+0 types equals", {Qt::Key_Equal, false, kZeroKey, '0', 0}, 0},
        {"US minus", {Qt::Key_Minus, false, kMinusKey, '-', 0}, 189},
        {"US Shift+minus", {Qt::Key_Underscore, false, kMinusKey, '-', 0}, 189},
        {"German minus", {Qt::Key_Minus, false, kSlashKey, '-', 0}, 189},
        {"German Shift+minus", {Qt::Key_Underscore, false, kSlashKey, '-', 0}, 189},
        {"US Shift+8 types asterisk", {Qt::Key_Asterisk, false, 17, '8', 0}, 0},
        {"keypad plus", {Qt::Key_Plus, true, 86, 0xffab, 0}, 107},
        {"keypad minus", {Qt::Key_Minus, true, 82, 0xffad, 0}, 109},
        {"plus, layout unknown", {Qt::Key_Plus, false, 0, 0, 0}, 187},
        {"equals, layout unknown", {Qt::Key_Equal, false, 0, 0, 0}, 187},
        {"F4", {Qt::Key_F4, false, 70, 0xffc1, 0}, 115},
        {"Left", {Qt::Key_Left, false, 113, 0xff51, 0}, 37},
    };
    for (const Case& t : cases) {
        // QCOMPARE prints just the two numbers and leaves the function on a mismatch, so the name
        // of the case has to be printed before it.
        if (virtualKeyFor(t.press) != t.key) qWarning("%s", t.what);
        QCOMPARE(virtualKeyFor(t.press), t.key);
    }
}

// A file named on the command line or dropped on the window is shown as if
// typed into the path box and shown with "Show font"; names that are not
// UTF-8 are found again.
void AppTest::filesFromOutside() {
    testsupport::TempDir dir;
    const std::string image = writeImage(dir);
    // The bytes FF and FE never occur in UTF-8, so a plain conversion to QString and back would
    // lose this name.
    const std::string odd = (dir.path() / "t\xff\xfeos.img").string();
    std::filesystem::copy_file(image, odd);
    // The text shown in the path box has to lead back to the same bytes, or the file could not be
    // opened from it.
    QCOMPARE(localFileName(shownFileName(odd)), odd);
    QCOMPARE(localFileName(QString::fromStdString(image)), image);

    for (const std::string& file : {image, odd}) {
        Window w;
        w.form.showFile(shownFileName(file));
        QCOMPARE(w.path()->text(), shownFileName(file));
        QVERIFY(w.messages.empty());
        QCOMPARE(w.panel(0), QString("Offset: 0x001A2"));
        QCOMPARE(w.form.viewer().fontHeight(), 8);
    }

    Window missing;
    // A missing file gives the same message as a wrong path typed into the box.
    missing.form.showFile("/no/such/file");
    QCOMPARE(missing.messages.size(), size_t(1));
    QCOMPARE(missing.messages[0].text, QString("File not found"));

    // A drop on the window, or on one of its text boxes.
    for (QWidget* (*target)(Window&) : {+[](Window& w) -> QWidget* { return &w.form; },
                                        +[](Window& w) -> QWidget* { return w.offset(); }}) {
        Window w;
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(image))});
        QWidget* on = target(w);
        const QPoint at = on->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(&w.form, &enter);
        // In a real drag Qt delivers a drop only after the enter event was accepted, so this is
        // checked on its own.
        QVERIFY(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(&w.form, &drop);
        QCOMPARE(w.path()->text(), QString::fromStdString(image));
        QCOMPARE(w.panel(0), QString("Offset: 0x001A2"));
        // A QLineEdit that accepts drops inserts the dropped text itself. With that switched off,
        // a drop over a box goes on to the window, which shows the file.
        QVERIFY(!w.offset()->acceptDrops());
        QVERIFY(!w.path()->acceptDrops());
    }
}

// The Open dialog remembers nothing between runs.
void AppTest::browsingKeepsNoSettings() {
    // The folder that initTestCase set up for the whole run, so this also catches settings written
    // by the tests that ran earlier.
    const std::filesystem::path config = qgetenv("XDG_CONFIG_HOME").toStdString();
    {
        Window w;
        w.form.messageBoxes().capture = nullptr;
        bool seen = false;
        // As with the message boxes, the timer is queued first, because the click returns only
        // after the dialog is closed.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            // Set only when the dialog was really there; otherwise an empty settings folder would
            // say nothing about it.
            seen = true;
            dialog->reject();
        });
        w.click(w.get<QPushButton>("btnBrowse"));
        QVERIFY(seen);
    }
    // Checked after the block has destroyed the window, so that anything written while it closes
    // is counted too.
    QVERIFY(std::filesystem::is_empty(config));
}

// Run by its own test with QT_SCALE_FACTOR=1.5: controls grow, bitmaps do not.
void AppTest::displayScaling() {
    testsupport::TempDir dir;
    Window w;
    const qreal ratio = w.form.devicePixelRatioF();
    // At 100 % logical and device pixels are the same and the checks below would prove nothing, so
    // the test is skipped there.
    if (qFuzzyCompare(ratio, 1.0)) QSKIP("runs at a display scaling other than 100 %");
    QCOMPARE(w.form.size(), QSize(667, 579));  // logical units: 1000 x 868 device pixels at 150 %
    auto* status = w.get<PanelStatusBar>("StatusBar");
    // The panel's width is a whole number of logical pixels, so the product is rounded: at 150 %,
    // 133 * 1.5 = 199.5 gives 200.
    QCOMPARE(qRound(status->panel(0)->width() * ratio), 200);

    w.typePath(writeImage(dir));
    w.click(w.show());
    const Bitmap& sheet = w.form.viewer().sheet();
    QCOMPARE(sheet.width(), 512);
    // The bitmap keeps its 512 x 576 device pixels and takes fewer logical ones, rounded up so
    // that no edge is cut off: at 150 %, 512 / 1.5 gives 342 and 576 / 1.5 gives 384.
    QCOMPARE(w.sheet()->pictureSize(), QSize(qCeil(512 / ratio), qCeil(576 / ratio)));

    // The hit test works in bitmap pixels: device pixel (33, 0) is glyph 1.
    w.click(w.sheet(), QPoint(qFloor(33 / ratio) + 1, 1));
    // At 150 % the click is at logical x 22 + 1 = 23, which is device pixel 34.5 and inside glyph
    // 1, whose cell covers 32 to 63. Taken as a bitmap pixel without scaling, 23 would fall on
    // glyph 0.
    QCOMPARE(w.panel(1), QString("Char: 1 (0x01)"));
    QCOMPARE(w.form.viewer().sheet().width(), 512);
}

// Supplies main with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(AppTest)
#include "app_test.moc"
