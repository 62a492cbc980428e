/*
 * Implements the platform-5 window fixture: each test gets its own program folder, a RAM image
 * with every cell valid, and a fresh frm5. openWith writes a product definition and then runs
 * FormUpdateInit and FormUpdate before showing the window, so tests inspect controls that are
 * already laid out. The RAM helpers go through RAMCell, so they take device addresses rather than
 * image cells.
 */
#include "P5Window.h"

#include <QApplication>
#include <QDir>
#include <QTest>

#include "../../engine_files_calibration/TestFiles.h"
#include "platform/UserSettings.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/ProductDefinition.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/frmCom.h"
#include "ventora/engine/widgets/frmMsg.h"
#include "ventora/sensors/p5/P5Map.h"

using namespace ventora;

void P5WindowTest::SetUp() {
    AppPath = sandbox.useOwnProgramFolder() + QLatin1Char('/');
    fillImage(0);
    window = std::make_unique<frm5>();
}

void P5WindowTest::TearDown() {
    window.reset();
}

void P5WindowTest::fillImage(float value) {
    for (int cell = 0; cell < 256; ++cell) {
        RAMImage[static_cast<size_t>(cell)] = value;
        RAMValid[static_cast<size_t>(cell)] = true;
    }
    // Cell 65 holds the configuration byte, so it is set back to kPart after the fill, whatever
    // value the fill used.
    RAMImage[65] = kPart;
}

void P5WindowTest::setRam(int address, int value) {
    RAMImage[static_cast<size_t>(sensors::p5::RAMCell(address))] = static_cast<float>(value);
    RAMValid[static_cast<size_t>(sensors::p5::RAMCell(address))] = true;
}

int P5WindowTest::ram(int address) {
    return static_cast<int>(RAMImage[static_cast<size_t>(sensors::p5::RAMCell(address))]);
}

void P5WindowTest::writeDefinition(int channels) {
    testfiles::Pdt pdt;
    for (int k = 0; k < 4; ++k) {
        pdt.records[k].mantissa = {1, 1, 1, 1, 1};
        pdt.records[k].tmax = 2000;
        pdt.records[k].channelOn = k < channels ? 1 : 0;
        pdt.names[k] = QByteArray(kP5Channels[k].name);
        pdt.formats[k] = kP5Channels[k].format;
    }
    testfiles::writeFile(QDir(QString::fromLocal8Bit(qgetenv("VENTORA_PROGRAM_DIR")))
                             .filePath(ProductDefinitionFile::fileName(kPart)),
                         pdt.bytes());
    DefinitionConfig = 0;
}

void P5WindowTest::openWith(int channels) {
    writeDefinition(channels);
    ASSERT_TRUE(window->FormUpdateInit()) << StatusText.toStdString();
    ASSERT_TRUE(window->FormUpdate());
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
}

void P5WindowTest::type(const QString& box, const QString& text) {
    QLineEdit* edit = control<QLineEdit>(*window, box);
    // control has already recorded a failure when the box is missing, so the edit is skipped
    // instead of using a null pointer.
    if (!edit) return;
    edit->setFocus(Qt::TabFocusReason);
    // Selecting everything first makes the typed text replace the box's contents rather than add
    // to them.
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

void P5WindowTest::click(const QString& name) {
    QWidget* w = control<QWidget>(*window, name);
    if (w) QTest::mouseClick(w, Qt::LeftButton);
}
