#pragma once
// The scrolling area around the sheet. Its scroll ranges are exactly what was
// last set (the sheet's size), an arrow click scrolls 8 pixels, a page click
// the visible size, the thumb applies where it is released, and the mouse
// wheel does not scroll.

#include <QAbstractScrollArea>

namespace glyph::app {

class SheetArea : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit SheetArea(QWidget* parent = nullptr);

    // The widget shown at the content's top-left corner.
    void setContent(QWidget* content);
    // Ranges in the widget's units; negative counts as 0.
    void setScrollRanges(int width, int height);
    QSize scrollRanges() const { return ranges_; }
    // Back to the top-left corner: vertical first, then horizontal.
    void scrollHome();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateScrollBars();
    void placeContent();

    QWidget* content_ = nullptr;
    QSize ranges_;
};

}  // namespace glyph::app
