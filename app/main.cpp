// Glyphoscope: finds and shows the system fonts inside Atari TOS files.

#include <QApplication>

#include "app/mainform.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    glyph::app::TfrmMain frmMain;
    frmMain.show();
    return application.exec();
}
