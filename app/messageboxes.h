#pragma once
// The two boxes through which failures reach the user: the error box for the
// program's fixed messages, and the general error display for an error that
// ended an event handler.

#include <QString>
#include <functional>

class QWidget;

namespace glyph::app {

// The general error display's text: a full stop is appended when the last
// character's code is above 46 (the full stop itself).
QString generalErrorText(const QString& message);

// The application's title from its executable: the folder dropped, the name
// cut before its first full stop, the first letter upper case and the rest
// lower case ("glyphoscope" gives "Glyphoscope").
QString applicationTitle(const QString& executablePath);

class MessageBoxes {
public:
    explicit MessageBoxes(QWidget* owner) : owner_(owner) {}

    // "Error", critical icon, the text, one OK; centred on the work area of
    // the owner's monitor; modal.
    void showError(const QString& text);
    // Titled with the application title; the owner stays usable afterwards.
    void showGeneralError(const QString& message);

    // For tests: when set, each box is handed here (title, text) instead of
    // being shown, so nothing modal blocks.
    std::function<void(const QString& title, const QString& text)> capture;

private:
    void show(const QString& title, const QString& text);
    QWidget* owner_;
};

}  // namespace glyph::app
