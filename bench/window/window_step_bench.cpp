// How long one arrow-key step takes in the window at each kind's initial
// scale: the key press through the key preview, the new sheet rendered and
// painted. Run with QT_QPA_PLATFORM=offscreen; QtTest prints msecs per step.

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <cstdio>

#include "app/imageview.h"
#include "app/mainform.h"
#include "font/fontkind.h"

using namespace glyph;

class WindowStepBench : public QObject {
    Q_OBJECT

private slots:
    void arrowStep_data() {
        QTest::addColumn<int>("kind");
        for (int kind = 0; kind < 4; ++kind) QTest::newRow(kFontKinds[size_t(kind)].name.data()) << kind;
    }

    void arrowStep() {
        QFETCH(int, kind);
        // Dense data: every byte has ink, so every square is painted.
        QTemporaryFile file;
        QVERIFY(file.open());
        QByteArray bytes(1 << 20, char(0x5A));
        file.write(bytes);
        file.flush();

        app::TfrmMain form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.findChild<QLineEdit*>("edtFilePath")->setText(file.fileName());
        form.findChild<QComboBox*>("cbFontType")->setCurrentIndex(kind);
        form.findChild<QLineEdit*>("edtOffset")->setText("100");
        form.findChild<QPushButton*>("btnShow")->click();
        auto* sheet = form.findChild<app::ImageView*>("imgMain");
        QCOMPARE(form.viewer().scale(), kFontKinds[size_t(kind)].look.initialScale);

        bool right = true;
        QBENCHMARK {
            QKeyEvent press(QEvent::KeyPress, right ? Qt::Key_Right : Qt::Key_Left, {});
            QApplication::sendEvent(&form, &press);
            sheet->repaint();
            right = !right;
        }
    }
};

QTEST_MAIN(WindowStepBench)
#include "window_step_bench.moc"
