// Glyphoscope: finds and shows the system fonts inside Atari TOS files.

#include <QApplication>
#include <QTimer>

#include "app/mainform.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    glyph::app::TfrmMain frmMain;
    frmMain.show();
    // For start-up measurements: leave as soon as the shown window is idle.
    if (qEnvironmentVariableIsSet("GLYPHOSCOPE_QUIT_WHEN_SHOWN")) QTimer::singleShot(0, &application, &QApplication::quit);
    return application.exec();
}
