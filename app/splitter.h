#pragma once
// The bar left of the preview. Dragging it with the left button shows a
// hatched line where it would go; the release gives the preview its new
// width. Widths of 30 or less collapse the preview, at least 30 pixels of
// sheet area always remain, and Esc ends a drag without a change.

#include <QWidget>
#include <functional>

namespace glyph::app {

class Splitter : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 3;
    static constexpr int kMinSize = 30;

    // `previewWidth` reads the preview's width now; `applyWidth` gives it a new one.
    Splitter(QWidget* window, std::function<int()> previewWidth, std::function<void(int)> applyWidth);

    bool dragging() const { return dragging_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void endDrag();
    void placeLine();

    QWidget* window_;
    QWidget* line_;  // the hatched line shown while dragging
    std::function<int()> previewWidth_;
    std::function<void(int)> applyWidth_;
    bool dragging_ = false;
    int pressX_ = 0;
    int startWidth_ = 0;
    int maxWidth_ = 0;
    int requested_ = 0;
};

}  // namespace glyph::app
