#include "app/mainform.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QMimeData>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTimer>

#include "app/appicon.h"
#include "app/imageview.h"
#include "app/keycodes.h"
#include "app/localfilename.h"
#include "app/sheetarea.h"
#include "app/splitter.h"
#include "app/statusbar.h"
#include "app/uifont.h"
#include "base/errors.h"
#include "font/fontkind.h"
#include "viewer/keymap.h"

namespace glyph::app {

namespace {

QString fromStd(const std::string& text) { return QString::fromStdString(text); }

bool isArrow(int key) { return key >= kVkLeft && key <= kVkDown; }

// A control named as its field, placed at its 96-dpi geometry when it has one.
template <class Control, class... Arguments>
Control* makeControl(const char* name, QRect geometry, Arguments&&... arguments) {
    auto* control = new Control(std::forward<Arguments>(arguments)...);
    control->setObjectName(name);
    if (!geometry.isNull()) control->setGeometry(geometry);
    return control;
}

}  // namespace

TfrmMain::TfrmMain(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      messages_(this),
      viewer_(*this) {
    // The program keeps no state between runs; Qt's own dialogs would
    // otherwise remember their folders and history in the user's settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, "/dev/null");
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, "/dev/null");
    setObjectName("frmMain");
    setWindowTitle("TOS Glyphoscope");
    setWindowIcon(appIcon());
    setFont(windowFont());
    setFixedSize(kClientWidth, kClientHeight);
    setFocusPolicy(Qt::NoFocus);
    createControls();
    FormCreate();
    FormResize();

    // Centred on the desktop, the bounding rectangle of all monitors.
    const QRect desktop = screen()->virtualGeometry();
    move(std::max(desktop.left(), desktop.left() + desktop.width() / 2 - width() / 2),
         std::max(desktop.top(), desktop.top() + desktop.height() / 2 - height() / 2));

    // The key preview sees every key press meant for this window first.
    qApp->installEventFilter(this);
}

TfrmMain::~TfrmMain() { qApp->removeEventFilter(this); }

void TfrmMain::createControls() {
    pnlControls = makeControl<QFrame>("pnlControls", {}, this);
    pnlControls->setFrameStyle(QFrame::Panel | QFrame::Raised);
    pnlControls->setLineWidth(1);

    edtFilePath = makeControl<QLineEdit>("edtFilePath", {88, 13, 300, 21}, pnlControls);
    btnBrowse = makeControl<QPushButton>("btnBrowse", {394, 11, 75, 25}, "Open...", pnlControls);
    cbFontType = makeControl<QComboBox>("cbFontType", {88, 40, 153, 21}, pnlControls);
    edtOffset = makeControl<QLineEdit>("edtOffset", {394, 42, 75, 21}, pnlControls);
    btnShow = makeControl<QPushButton>("btnShow", {494, 11, 100, 50}, "Show font", pnlControls);
    QFont bold = font();
    bold.setBold(true);
    btnShow->setFont(bold);

    // Labels are sized to their text.
    auto label = [this](const char* name, const char* text, int left, int top) {
        auto* created = makeControl<QLabel>(name, {}, text, pnlControls);
        created->move(left, top);
        created->adjustSize();
        return created;
    };
    lblFile = label("lblFile", "Open file:", 16, 16);
    lblFontType = label("lblFontType", "Font size", 16, 44);
    lblOffset = label("lblOffset", "Offset (HEX,  auto):", 280, 43);

    // The lower part is laid out by FormResize.
    imgPreview = makeControl<ImageView>("imgPreview", {}, this);
    Splitter1 = makeControl<Splitter>(
        "Splitter1", {}, this, [this] { return previewWidth_; }, [this](int width) { setPreviewWidth(width); });
    scrlMain = makeControl<SheetArea>("scrlMain", {}, this);
    imgMain = makeControl<ImageView>("imgMain", {0, 0, kInitialImageSize, kInitialImageSize});
    scrlMain->setContent(imgMain);
    StatusBar = makeControl<PanelStatusBar>("StatusBar", {}, this);

    // Focus comes only from a click, and no control is a tab stop.
    for (QWidget* control : std::initializer_list<QWidget*>{edtFilePath, btnBrowse, cbFontType, edtOffset, btnShow})
        control->setFocusPolicy(Qt::ClickFocus);

    // A file dropped anywhere on the window is shown; the text boxes take no
    // drops of their own, so a drop on them reaches the window too.
    setAcceptDrops(true);
    edtFilePath->setAcceptDrops(false);
    edtOffset->setAcceptDrops(false);

    connect(btnBrowse, &QPushButton::clicked, this, [this] { btnBrowseClick(); });
    connect(btnShow, &QPushButton::clicked, this, [this] { btnShowClick(); });
    connect(imgMain, &ImageView::pressed, this,
            [this](Qt::MouseButton button, int x, int y) { imgMainMouseDown(button, x, y); });
}

void TfrmMain::FormCreate() {
    for (const FontKind& kind : kFontKinds) cbFontType->addItem(QString::fromUtf8(kind.listText.data(), qsizetype(kind.listText.size())));
    cbFontType->setCurrentIndex(1);
    // Attached only now, so selecting from code above fired nothing; from
    // here on the list changes only by the user's hand.
    connect(cbFontType, &QComboBox::currentIndexChanged, this, [this] { cbFontTypeChange(); });
    connect(edtFilePath, &QLineEdit::textChanged, this, [this] { edtFilePathChange(); });
}

void TfrmMain::resizeEvent(QResizeEvent*) { FormResize(); }

void TfrmMain::FormResize() {
    const int clientWidth = width();
    const int band = height() - kControlsHeight - PanelStatusBar::kHeight;
    pnlControls->setGeometry(0, 0, clientWidth, kControlsHeight);
    StatusBar->setGeometry(0, height() - PanelStatusBar::kHeight, clientWidth, PanelStatusBar::kHeight);
    imgPreview->setGeometry(clientWidth - previewWidth_, kControlsHeight, previewWidth_, band);
    Splitter1->setGeometry(clientWidth - previewWidth_ - Splitter::kWidth, kControlsHeight, Splitter::kWidth, band);
    scrlMain->setGeometry(0, kControlsHeight, clientWidth - previewWidth_ - Splitter::kWidth, band);
}

void TfrmMain::setPreviewWidth(int width) {
    previewWidth_ = width;
    FormResize();
}

bool TfrmMain::focusNextPrevChild(bool) { return true; }  // Tab and Shift+Tab move nothing

// ---- Files from outside -------------------------------------------------------

namespace {

// The local file a drag carries, if it carries exactly one.
std::optional<QString> droppedFile(const QMimeData* data) {
    if (!data || !data->hasUrls() || data->urls().size() != 1) return std::nullopt;
    const QUrl url = data->urls().first();
    if (!url.isLocalFile()) return std::nullopt;
    return url.toLocalFile();
}

}  // namespace

void TfrmMain::showFile(const QString& shownName) {
    edtFilePath->setText(shownName);
    btnShowClick();
}

void TfrmMain::dragEnterEvent(QDragEnterEvent* event) {
    if (droppedFile(event->mimeData())) event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent* event) {
    const std::optional<QString> file = droppedFile(event->mimeData());
    if (!file) return;
    event->acceptProposedAction();
    showFile(*file);
}

// ---- Key preview ----------------------------------------------------------

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && !QApplication::activeModalWidget()) {
        // A key press goes first to the focused control, or to the window when
        // no control has the focus; seeing only that first delivery keeps a
        // press that bubbles up to a parent from being previewed twice.
        QWidget* firstReceiver = focusWidget() ? focusWidget() : this;
        if (watched == firstReceiver) return previewKeyPress(static_cast<QKeyEvent*>(event));
    }
    return QWidget::eventFilter(watched, event);
}

bool TfrmMain::previewKeyPress(QKeyEvent* event) {
    int key = virtualKeyFor(keyFactsOf(*event));
    if (key == 0) return false;
    QWidget* focus = focusWidget();
    auto* button = qobject_cast<QPushButton*>(focus);
    if (key == kVkTab) return false;      // taken for focus navigation, never previewed
    if (key == kVkReturn && button) {     // Enter presses the focused button
        button->click();
        return true;
    }

    // A key-down that was swallowed, or whose command failed, never reaches
    // the control, but the character it types still reaches a text box.
    auto typeOnly = [&] {
        if (auto* box = qobject_cast<QLineEdit*>(focus); box && typesCharacter(*event)) box->insert(event->text());
        return true;
    };
    const int pressed = key;
    // A held key's repeats may arrive faster than large sheets are drawn:
    // they change the state at once and draw when the queue has run dry.
    viewer_.setDrawingDeferred(event->isAutoRepeat());
    const bool done = guarded([&] { FormKeyDown(key, typesCharacter(*event)); });
    viewer_.setDrawingDeferred(false);
    if (viewer_.drawingPending()) drawWhenIdle();
    if (!done) return typeOnly();
    if (key == 0) return typeOnly();
    if (isArrow(pressed) && button) return true;  // the arrows step; the focus stays on the button
    if (isArrow(pressed) && focus == cbFontType) {
        moveFontTypeSelection(pressed);
        return true;
    }
    return false;
}

void TfrmMain::FormKeyDown(int& key, bool typesText) {
    QWidget* focus = focusWidget();
    if (focus == edtOffset || focus == edtFilePath) {
        if (isTextBoxKey(key)) {
            key = 0;
            return;
        }
        // Typing a name or an offset only types: an "s" saves nothing and a
        // "-" scales nothing. F4 and Ctrl+S, which type nothing, still act.
        if (typesText) return;
    }
    applyKey(viewer_, key);
}

void TfrmMain::drawWhenIdle() {
    if (drawScheduled_) return;
    drawScheduled_ = true;
    // A zero timer runs once the events already queued have been handled.
    QTimer::singleShot(0, this, [this] {
        drawScheduled_ = false;
        guarded([this] { viewer_.DrawPending(); });
    });
}

void TfrmMain::moveFontTypeSelection(int key) {
    // The closed list moves as a drop-down list does: Right and Down to the
    // next item, Left and Up to the previous one, stopping at the ends.
    const int step = (key == kVkRight || key == kVkDown) ? 1 : -1;
    const int index = cbFontType->currentIndex() + step;
    if (index >= 0 && index < cbFontType->count()) cbFontType->setCurrentIndex(index);
}

// ---- Event handlers ---------------------------------------------------------

template <class Handler>
bool TfrmMain::guarded(Handler&& handler) noexcept {
    try {
        handler();
        return true;
    } catch (const GlyphError& error) {
        messages_.showGeneralError(fromStd(error.what()));
    } catch (const std::bad_alloc&) {
        messages_.showGeneralError(kOutOfMemory);
    } catch (const std::exception& error) {
        messages_.showGeneralError(QString::fromLocal8Bit(error.what()));
    }
    return false;
}

void TfrmMain::btnShowClick() {
    const ShowRequest request{localFileName(edtFilePath->text()), fontKindAt(cbFontType->currentIndex()),
                              edtOffset->text().toStdString()};
    guarded([&] { viewer_.ShowFont(request); });
}

void TfrmMain::btnBrowseClick() {
    guarded([this] {
        QFileDialog dialog(this, "Choose file with font");
        // "*" is what matches every file here; "*.*" would need a dot.
        dialog.setNameFilter("All files (*)");
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
        edtFilePath->setText(dialog.selectedFiles().first());
        viewer_.FileChanged();
    });
}

void TfrmMain::cbFontTypeChange() {
    guarded([this] { viewer_.FontTypeChanged(); });
}

void TfrmMain::edtFilePathChange() {
    guarded([this] { viewer_.FileChanged(); });
}

void TfrmMain::imgMainMouseDown(Qt::MouseButton button, int x, int y) {
    if (button != Qt::LeftButton) return;
    guarded([&] { viewer_.PickGlyph(x, y); });
}

// ---- What the viewer shows ---------------------------------------------------

void TfrmMain::setOffsetText(const std::string& text) { edtOffset->setText(fromStd(text)); }

void TfrmMain::setStatusText(StatusPanel panel, const std::string& text) {
    StatusBar->setPanelText(panel, fromStd(text));
}

void TfrmMain::showSheet(const Bitmap& sheet) {
    imgMain->setBitmap(&sheet);
    imgMain->resize(imgMain->pictureSize());
    scrlMain->setScrollRanges(imgMain->width(), imgMain->height());
}

void TfrmMain::scrollSheetHome() { scrlMain->scrollHome(); }

void TfrmMain::showPreview(const Bitmap* preview) {
    imgPreview->setBitmap(preview);
    // The preview takes the width of each new picture; removing the picture
    // keeps the width it had.
    if (preview) setPreviewWidth(imgPreview->pictureSize().width());
}

void TfrmMain::showMessage(const std::string& message) { messages_.showError(fromStd(message)); }

}  // namespace glyph::app
