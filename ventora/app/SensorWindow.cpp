#include "ventora/app/SensorWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>

#include "platform/UserSettings.h"
#include "ventora/app/ActionCodes.h"
#include "ventora/frame/ProgramState.h"

namespace ventora {

SensorWindow::SensorWindow(QWidget* parent) : QMainWindow(parent) {}

SensorWindow::~SensorWindow() = default;

bool SensorWindow::PassesOver(const QString&) const {
    return false;
}

QCheckBox* SensorWindow::cbxSimulated() const {
    return findChild<QCheckBox*>(QStringLiteral("cbxSimulated"));
}
QAction* SensorWindow::mReadfromsensor() const {
    return findChild<QAction*>(QStringLiteral("mReadfromsensor"));
}
QAction* SensorWindow::mSendtosensor() const {
    return findChild<QAction*>(QStringLiteral("mSendtosensor"));
}
QAction* SensorWindow::mCalibrate() const {
    return findChild<QAction*>(QStringLiteral("mCalibrate"));
}
QAction* SensorWindow::mComSet() const {
    return findChild<QAction*>(QStringLiteral("mComSet"));
}
QAbstractButton* SensorWindow::btnReadFromSensor() const {
    return findChild<QAbstractButton*>(QStringLiteral("btnReadFromSensor"));
}
QAbstractButton* SensorWindow::btnSendToSensor() const {
    return findChild<QAbstractButton*>(QStringLiteral("btnSendToSensor"));
}

bool SensorWindow::isSimulated() const {
    const QCheckBox* box = cbxSimulated();
    return box && box->isChecked();
}

QString SensorWindow::CaptionFor(bool simulated) {
    const QString title = UserSettings::applicationName();
    return simulated ? title + QStringLiteral(" Simulated mode") : title;
}

void SensorWindow::ApplyStartMode(bool simulated, bool startDialogSwitchedOff) {
    SimMode(simulated);
    if (QCheckBox* box = cbxSimulated()) box->setVisible(!simulated);
    for (QAction* item : {mReadfromsensor(), mSendtosensor(), mCalibrate()})
        if (item) item->setEnabled(!simulated);
    for (QAbstractButton* button : {btnReadFromSensor(), btnSendToSensor()})
        if (button) button->setEnabled(!simulated);
    setWindowTitle(CaptionFor(simulated));
    if (QAction* item = mComSet()) {
        item->setCheckable(true);
        item->setChecked(!startDialogSwitchedOff);
    }
}

void SensorWindow::PostAction(int code) {
    ActionCode = code;
    emit actionPosted();
}

void SensorWindow::RequestCloseSensorForm() {
    emit closeSensorFormRequested();
}

void SensorWindow::closeEvent(QCloseEvent* event) {
    // The window is hidden by the closing sequence, not by Qt.
    event->ignore();
    PostAction(ActionCodes::Close);
}

}  // namespace ventora
