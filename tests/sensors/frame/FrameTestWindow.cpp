/*
 * Builds a concrete sensor frame for tests. The constructor lays out the named menu actions,
 * buttons, check box, text boxes and channel picker, then hands them to the base class through
 * ConnectFrameControls. The overridden form hooks move numbers between the boxes and the shared
 * EEImage and RAMImage arrays, with two-byte values stored high byte first. Each hook call is
 * counted in public fields that tests read back. FormUpdate answers with formUpdateResult, so a
 * test can make a read end in a failed update.
 */
#include "FrameTestWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "ventora/engine/Common.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/NumberText.h"

using namespace ventora;

namespace {

// Adds an action whose object name is the key for finding it later, as the tests do with findChild
// on names such as mSendtosensor; the visible text plays no part in that lookup.
QAction* item(QMenu* menu, const char* name, const QString& text) {
    QAction* a = menu->addAction(text);
    a->setObjectName(QLatin1String(name));
    return a;
}

// Joins two consecutive image bytes, the one at high first: bytes 1 and 44 at 76 and 77 give 1*256
// + 44 = 300. The images hold floats, so the result is a float too.
float word(const float* image, int high) {
    return image[high] * 256 + image[high + 1];
}

// Writes the value back as two bytes at high and high + 1 through Common's HiByte and LoByte, in
// the same order that word reads them.
void putWord(float* image, int high, float value) {
    image[high] = Common::HiByte(value);
    image[high + 1] = Common::LoByte(value);
}

}  // namespace

FrameTestWindow::FrameTestWindow(ventora::sensors::ActionPolicy policy)
    : SensorFrame(std::move(policy)) {
    setObjectName(QStringLiteral("FrameTestWindow"));
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralWidget"));
    setCentralWidget(central);
    // The central widget has a fixed 480 by 240 size, and every control below is placed by
    // absolute geometry inside it.
    central->setFixedSize(480, 240);

    QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
    item(file, "mLoadsettings", QStringLiteral("Load settings"));
    item(file, "mSavesettings", QStringLiteral("Save settings"));
    item(file, "mComSet", QStringLiteral("Show communication setup dialog when Tuvo starts."));
    item(file, "mHelp", QStringLiteral("Help"));
    item(file, "mExit", QStringLiteral("Exit"));
    QMenu* sensor = menuBar()->addMenu(QStringLiteral("Sensor"));
    item(sensor, "mReadfromsensor", QStringLiteral("Read from sensor"));
    item(sensor, "mSendtosensor", QStringLiteral("Send to sensor"));
    QMenu* calibrate = sensor->addMenu(QStringLiteral("Calibrate"));
    calibrate->menuAction()->setObjectName(QStringLiteral("mCalibrate"));
    item(calibrate, "mCalTemp", QStringLiteral("Temperature"));
    item(calibrate, "mCalCO2zero", QStringLiteral("CO2 zero"));
    item(calibrate, "mCalCO2Background", QStringLiteral("Fresh air"));
    item(calibrate, "mCalCO2Other", QStringLiteral("Other"));
    item(calibrate, "mCalCO2span", QStringLiteral("CO2 span"));
    item(calibrate, "mCalO2zero", QStringLiteral("O2 zero"));
    item(calibrate, "mCalO2span", QStringLiteral("O2 span"));
    item(sensor, "mTWAreset", QStringLiteral("TWA reset"));

    auto* simulated = new QCheckBox(central);
    simulated->setObjectName(QStringLiteral("cbxSimulated"));
    simulated->setGeometry(8, 8, 120, 20);
    auto* read = new QPushButton(QStringLiteral("Read"), central);
    read->setObjectName(QStringLiteral("btnReadFromSensor"));
    read->setGeometry(140, 8, 80, 24);
    auto* send = new QPushButton(QStringLiteral("Send"), central);
    send->setObjectName(QStringLiteral("btnSendToSensor"));
    send->setGeometry(230, 8, 80, 24);
    // Makes four channel boxes named through indexedName with indices 0 to 3, laid out 110 pixels
    // apart; FormUpdateM and FormReadM reach them again through txbCHact(i).
    for (int i = 0; i < 4; ++i) {
        auto* box = new QLineEdit(central);
        box->setObjectName(indexedName("txbCHact", i));
        box->setGeometry(8 + 110 * i, 40, 100, 22);
    }
    m_level = new QLineEdit(central);
    m_level->setObjectName(QStringLiteral("txbLevel"));
    m_level->setGeometry(8, 80, 100, 22);
    m_id = new QLineEdit(central);
    m_id->setObjectName(QStringLiteral("txbID"));
    m_id->setGeometry(118, 80, 100, 22);
    m_unit = new QLabel(QStringLiteral("CH0"), central);
    m_unit->setObjectName(QStringLiteral("lblUnit"));
    m_unit->setGeometry(228, 80, 60, 22);

    m_channels = new QMenu(this);
    m_channels->setObjectName(QStringLiteral("mChannels"));
    // Makes three picker entries, CH0 to CH2, each registered with MakePickerItem before
    // MakePicker ties the menu to lblUnit; the third entry stays in the menu but is hidden.
    for (int k = 0; k < 3; ++k) {
        QAction* a = m_channels->addAction(QStringLiteral("CH%1").arg(k));
        a->setObjectName(indexedName("mCHannel", k));
        MakePickerItem(a);
    }
    m_channels->actions().at(2)->setVisible(false);
    MakePicker(m_unit, m_channels);
    FollowEditingConvention(m_level);
    // Runs only after every named control above exists.
    ConnectFrameControls();
}

bool FrameTestWindow::FormUpdateInit() {
    ++formUpdateInits;
    return true;
}

bool FrameTestWindow::FormUpdate() {
    ++formUpdates;
    // Level is the word at EEPROM 76-77 and the ID the single byte at 32, the same addresses
    // FormRead writes back.
    m_level->setText(NumberText(word(EEImage.data(), 76)));
    m_id->setText(NumberText(EEImage[32]));
    return formUpdateResult;
}

bool FrameTestWindow::FormRead() {
    ++formReads;
    // The parsed level is split into the two bytes of the word at 76-77, while the ID goes whole
    // into the one element at 32.
    putWord(EEImage.data(), 76, Common::ParseNumber(m_level->text()));
    EEImage[32] = Common::ParseNumber(m_id->text());
    return true;
}

void FrameTestWindow::SimMode(bool SimOn) {
    ++simModes;
    SimModeCommon(SimOn);
}

void FrameTestWindow::Simulate() {
    ++simulations;
}

bool FrameTestWindow::FormUpdateM() {
    ++formUpdateMs;
    for (int i = 0; i < channelBoxCount(); ++i)
        txbCHact(i)->setText(NumberText(word(RAMImage.data(), 20 + 2 * i)));
    return true;
}

bool FrameTestWindow::FormReadM() {
    for (int i = 0; i < channelBoxCount(); ++i)
        putWord(RAMImage.data(), 20 + 2 * i, Common::ParseNumber(txbCHact(i)->text()));
    return true;
}
