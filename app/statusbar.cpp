/*
 * Lays out two labels side by side as sunken panels and passes texts to them by index. The
 * constructor only creates the labels; their geometry comes from resizeEvent.
 */
#include "app/statusbar.h"

#include <QApplication>
#include <QLabel>
#include <cmath>

namespace glyph::app {

PanelStatusBar::PanelStatusBar(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    for (QLabel*& panel : panels_) {
        panel = new QLabel(this);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setLineWidth(1);
        panel->setIndent(2);
        panel->setFont(QApplication::font());  // the system's status bar font
        // A text containing "<" appears as written instead of being read as markup.
        panel->setTextFormat(Qt::PlainText);
    }
}

// The index goes straight into the array, so it must be 0 or 1.
void PanelStatusBar::setPanelText(int panel, const QString& text) { panels_[panel]->setText(text); }

QString PanelStatusBar::panelText(int panel) const { return panels_[panel]->text(); }

void PanelStatusBar::resizeEvent(QResizeEvent*) {
    // Panel 0 keeps its width in device pixels at any display scaling.
    const int first = static_cast<int>(std::lround(kOffsetPanelDevicePixels / devicePixelRatioF()));
    panels_[0]->setGeometry(0, 0, first, height());
    panels_[1]->setGeometry(first, 0, width() - first, height());
}

}  // namespace glyph::app
