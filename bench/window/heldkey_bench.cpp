// Holding keypad plus down from the first sheet to past the size limit:
// 200 auto-repeated presses queued at once, as a window too busy to keep up
// with the keyboard finds them. Prints how long the window takes to be idle
// again after the last press and the process's peak memory, against their
// goals. Run with QT_QPA_PLATFORM=offscreen.

#include <sys/resource.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryFile>
#include <cstdio>

#include "app/mainform.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QTemporaryFile file;
    if (!file.open()) return 1;
    file.write(QByteArray(1 << 16, char(0x5A)));
    file.flush();

    glyph::app::TfrmMain form;
    int errors = 0;
    QString lastError;
    form.messageBoxes().capture = [&](const QString&, const QString& text) {
        ++errors;
        lastError = text;
    };
    form.show();
    form.findChild<QLineEdit*>("edtFilePath")->setText(file.fileName());
    form.findChild<QLineEdit*>("edtOffset")->setText("0");
    form.findChild<QPushButton*>("btnShow")->click();  // 8x8 at scale 4

    constexpr int kPresses = 200;
    for (int i = 0; i < kPresses; ++i)
        QCoreApplication::postEvent(&form, new QKeyEvent(QEvent::KeyPress, Qt::Key_Plus, Qt::KeypadModifier, "+", i > 0));
    QElapsedTimer clock;
    clock.start();
    while (form.viewer().scale() < 4 + kPresses || form.viewer().drawingPending()) QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    const double seconds = clock.elapsed() / 1000.0;

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double peakMiB = usage.ru_maxrss / 1024.0;
    const glyph::Bitmap& sheet = form.viewer().sheet();
    std::printf("held keypad plus, %d presses: scale %d, sheet %dx%d, %d errors (\"%s\")\n", kPresses,
                form.viewer().scale(), sheet.width(), sheet.height(), errors, qPrintable(lastError));
    std::printf("idle again after              %.2f s (goal <= 10 s: %s)\n", seconds, seconds <= 10 ? "met" : "MISSED");
    std::printf("peak memory                   %.0f MiB (goal <= 1536 MiB: %s)\n", peakMiB,
                peakMiB <= 1536 ? "met" : "MISSED");
    return 0;
}
