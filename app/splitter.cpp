/*
 * Turns a drag of the bar into a new preview width, applied only on release. A left press records
 * the starting values and shows the hatched line, moves change just requested_ and the line, and
 * both the release and Esc finish through endDrag. The current width is read, and the new one
 * applied, through the two functions given to the constructor.
 */
#include "app/splitter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace glyph::app {

namespace {

class HatchedLine : public QWidget {
public:
    explicit HatchedLine(QWidget* parent) : QWidget(parent) {
        // The line lies on top of the window's other widgets while shown, so it must let mouse
        // events through.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QBrush(Qt::black, Qt::Dense4Pattern));
    }
};

}  // namespace

Splitter::Splitter(QWidget* window, std::function<int()> previewWidth, std::function<void(int)> applyWidth)
    : QWidget(window),
      window_(window),
      line_(new HatchedLine(window)),
      previewWidth_(std::move(previewWidth)),
      applyWidth_(std::move(applyWidth)) {
    setCursor(Qt::SplitHCursor);
    setFocusPolicy(Qt::NoFocus);
}

void Splitter::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || dragging_) return;
    dragging_ = true;
    pressX_ = qRound(event->globalPosition().x());
    startWidth_ = previewWidth_();
    // Client width - 30 - (preview + splitter) + preview: 30 pixels of sheet area stay.
    maxWidth_ = window_->width() - kMinSize - (startWidth_ + kWidth) + startWidth_;
    requested_ = startWidth_;
    placeLine();
    line_->show();
    line_->raise();
    qApp->installEventFilter(this);  // for Esc, wherever the focus is
}

void Splitter::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) return;
    // The preview is right of the bar, so moving left widens it: from 219, a move 40 pixels left
    // gives 259.
    int width = startWidth_ - (qRound(event->globalPosition().x()) - pressX_);
    // In a window 667 wide maxWidth_ is 634, whatever the starting width, since that cancels out.
    width = std::min(width, maxWidth_);
    if (width <= kMinSize) width = 0;
    requested_ = width;
    placeLine();
}

void Splitter::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragging_ || event->button() != Qt::LeftButton) return;
    const int width = requested_;
    // The drag is over and the filter removed before the callback runs, so an exception from it
    // cannot leave a drag active.
    endDrag();
    applyWidth_(width);
}

bool Splitter::eventFilter(QObject* watched, QEvent* event) {
    if (dragging_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        endDrag();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void Splitter::endDrag() {
    dragging_ = false;
    qApp->removeEventFilter(this);
    line_->hide();
}

void Splitter::placeLine() {
    // The line's right edge lies where the preview would begin.
    line_->setGeometry(window_->width() - requested_ - kWidth, y(), kWidth, height());
}

}  // namespace glyph::app
