#pragma once
// The main window: its controls and their layout, the wiring of their
// events to the viewer, the key preview, and the message boxes. The viewer
// holds the document; this class only turns widget events into its commands
// and its results into pixels.

#include <QWidget>

#include "app/messageboxes.h"
#include "viewer/viewer.h"
#include "viewer/viewerscreen.h"

class QComboBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace glyph::app {

class ImageView;
class PanelStatusBar;
class SheetArea;
class Splitter;

class TfrmMain : public QWidget, public ViewerScreen {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 667;
    static constexpr int kClientHeight = 579;
    static constexpr int kControlsHeight = 80;
    static constexpr int kInitialPreviewWidth = 219;
    static constexpr int kInitialImageSize = 105;

    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    Viewer& viewer() { return viewer_; }

    // A file from outside the window (the command line, a drop): into the
    // path box, then shown as if the user had pressed "Show font".
    void showFile(const QString& shownName);
    MessageBoxes& messageBoxes() { return messages_; }

    // What the viewer shows in the window.
    void setOffsetText(const std::string& text) override;
    void setStatusText(StatusPanel panel, const std::string& text) override;
    void showSheet(const Bitmap& sheet) override;
    void scrollSheetHome() override;
    void showPreview(const Bitmap* preview) override;
    void showMessage(const std::string& message) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void createControls();
    void FormCreate();
    void FormResize();
    // The key table under the focus rules; sets `key` to 0 to swallow it.
    // `typesText`: the press would type a character into a text box.
    void FormKeyDown(int& key, bool typesText);
    bool previewKeyPress(QKeyEvent* event);
    void moveFontTypeSelection(int key);
    // Draws what held-down keys left pending, once the queued events are in.
    void drawWhenIdle();

    void btnBrowseClick();
    void btnShowClick();
    void cbFontTypeChange();
    void edtFilePathChange();
    void imgMainMouseDown(Qt::MouseButton button, int x, int y);
    void setPreviewWidth(int width);

    // Runs an event handler; an error that ends it goes to the general error
    // display and never into Qt's event loop. Returns false after an error.
    template <class Handler>
    bool guarded(Handler&& handler) noexcept;

    QFrame* pnlControls;
    QLineEdit* edtFilePath;
    QPushButton* btnBrowse;
    QComboBox* cbFontType;
    QLineEdit* edtOffset;
    QPushButton* btnShow;
    QLabel* lblFile;
    QLabel* lblFontType;
    QLabel* lblOffset;
    ImageView* imgPreview;
    Splitter* Splitter1;
    SheetArea* scrlMain;
    ImageView* imgMain;
    PanelStatusBar* StatusBar;

    MessageBoxes messages_;
    Viewer viewer_;
    int previewWidth_ = kInitialPreviewWidth;
    bool drawScheduled_ = false;
};

}  // namespace glyph::app
