#pragma once
// The status bar's two sunken panels: the offset status at the left, 200
// device pixels wide, and the glyph or save status filling the rest.

#include <QWidget>

class QLabel;

namespace glyph::app {

class PanelStatusBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 20;
    static constexpr int kOffsetPanelDevicePixels = 200;

    explicit PanelStatusBar(QWidget* parent = nullptr);

    void setPanelText(int panel, const QString& text);
    QString panelText(int panel) const;
    QLabel* panel(int index) const { return panels_[index]; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* panels_[2];
};

}  // namespace glyph::app
