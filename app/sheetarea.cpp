/*
 * Shows a content widget through the viewport and moves it as the scroll bars change. The bars'
 * ranges follow from ranges_ and the viewport's size, so a new content size and a resize both go
 * through updateScrollBars, which ends in placeContent. A change of a bar's value arrives there
 * through scrollContentsBy.
 */
#include "app/sheetarea.h"

#include <QEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>

namespace glyph::app {

static constexpr int kArrowStep = 8;

SheetArea::SheetArea(QWidget* parent) : QAbstractScrollArea(parent) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    viewport()->setBackgroundRole(QPalette::Window);  // the window's colour around the sheet
    setFocusPolicy(Qt::NoFocus);
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()}) {
        bar->setSingleStep(kArrowStep);
        bar->setTracking(false);  // the content moves when the thumb is released
        bar->setFocusPolicy(Qt::NoFocus);
        // Wheel events over a bar go to the bar and not to the viewport, so viewportEvent alone
        // would not stop them.
        bar->installEventFilter(this);
    }
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void SheetArea::setContent(QWidget* content) {
    content_ = content;
    content_->setParent(viewport());
    // The size is read once, here; if the content is resized later, setScrollRanges has to be
    // called again.
    setScrollRanges(content->width(), content->height());
}

void SheetArea::setScrollRanges(int width, int height) {
    ranges_ = QSize(std::max(width, 0), std::max(height, 0));
    updateScrollBars();
}

void SheetArea::scrollHome() {
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
}

void SheetArea::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void SheetArea::updateScrollBars() {
    // Showing one bar narrows the view for the other; two rounds settle it.
    for (int round = 0; round < 2; ++round) {
        const QSize visible = viewport()->size();
        // A sheet 500 wide in a view 300 wide gives 0 to 200, so at the maximum the right edges
        // meet. A sheet that fits gives 0 to 0, which hides the bar.
        horizontalScrollBar()->setRange(0, std::max(0, ranges_.width() - visible.width()));
        horizontalScrollBar()->setPageStep(visible.width());
        verticalScrollBar()->setRange(0, std::max(0, ranges_.height() - visible.height()));
        verticalScrollBar()->setPageStep(visible.height());
    }
    placeContent();
}

void SheetArea::scrollContentsBy(int, int) { placeContent(); }

void SheetArea::placeContent() {
    // Scrolling right by 50 puts the content at x = -50.
    if (content_) content_->move(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
}

bool SheetArea::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::Wheel) return true;  // the wheel does not scroll the sheet
    return QAbstractScrollArea::viewportEvent(event);
}

bool SheetArea::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Wheel) return true;
    return QAbstractScrollArea::eventFilter(watched, event);
}

}  // namespace glyph::app
