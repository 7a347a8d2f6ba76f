/*
 * Builds the title and text of a failure message and shows it in a modal box with one OK button.
 * Both kinds of message end in show, which hands the pair to capture when that is set and
 * otherwise blocks until the user closes the box.
 */
#include "app/messageboxes.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QScreen>
#include <QWidget>

namespace glyph::app {

QString generalErrorText(const QString& message) {
    // A text ending in "d" (code 100) gains a full stop; one ending in "!" (33) stays as it is.
    if (!message.isEmpty() && message.back().unicode() > 46) return message + ".";
    return message;
}

QString applicationTitle(const QString& executablePath) {
    QString name = QFileInfo(executablePath).fileName();
    // "my.tool.bin" is cut to "my"; a name that begins with a full stop becomes empty.
    name = name.left(name.indexOf('.') < 0 ? name.size() : name.indexOf('.'));
    if (name.isEmpty()) return name;
    return name.left(1).toUpper() + name.mid(1).toLower();
}

void MessageBoxes::showError(const QString& text) { show(QStringLiteral("Error"), text); }

void MessageBoxes::showGeneralError(const QString& message) {
    // A widget that still held the mouse grab would take the clicks meant for the box.
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    show(applicationTitle(QApplication::applicationFilePath()), generalErrorText(message));
}

namespace {

// A message box centred on the work area of its owner's monitor once its
// final size is known, that is when it is shown.
class CentredMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override {
        // The base handler runs first because it can still change the box's size, which the
        // centring below reads.
        QMessageBox::showEvent(event);
        QWidget* owner = parentWidget();
        QScreen* screen = owner && owner->screen() ? owner->screen() : QApplication::primaryScreen();
        const QRect work = screen->availableGeometry();
        const QSize size = frameGeometry().size();
        move(work.left() + (work.width() - size.width()) / 2, work.top() + (work.height() - size.height()) / 2);
    }
};

}  // namespace

void MessageBoxes::show(const QString& title, const QString& text) {
    if (capture) {
        capture(title, text);
        return;
    }
    CentredMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, owner_);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.exec();
}

}  // namespace glyph::app
