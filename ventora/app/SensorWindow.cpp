#include "ventora/app/SensorWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>

#include "platform/UserSettings.h"
#include "ventora/app/NoAnswerIndicator.h"
#include "ventora/app/frmComSet.h"
#include "ventora/engine/ProgramState.h"

namespace ventora {

SensorWindow::SensorWindow(QWidget* parent)
    : QMainWindow(parent), m_noAnswer(std::make_unique<NoAnswerIndicator>(this)) {}

SensorWindow::~SensorWindow() = default;

bool SensorWindow::PassesOver(const QString&) const {
    return false;
}

bool SensorWindow::WatchedPoll() {
    ScopedAnswerWatch watch(*m_noAnswer);
    const bool answered = Poll();
    if (answered) m_noAnswer->hide();
    return answered;
}

void SensorWindow::EndNotAnswering() {
    m_noAnswer->hide();
}

bool SensorWindow::NotAnsweringShown() const {
    return m_noAnswer->isShown();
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

void SensorWindow::ShowModeCommands(bool simulated) {
    for (QAction* item : {mReadfromsensor(), mSendtosensor(), mCalibrate()})
        if (item) item->setEnabled(!simulated);
    for (QAbstractButton* button : {btnReadFromSensor(), btnSendToSensor()})
        if (button) button->setEnabled(!simulated);
    setWindowTitle(CaptionFor(simulated));
}

void SensorWindow::ApplyStartMode(bool simulated, bool startDialogSwitchedOff) {
    SimMode(simulated);
    if (QCheckBox* box = cbxSimulated()) box->setVisible(!simulated);
    ShowModeCommands(simulated);
    if (QAction* item = mComSet()) {
        item->setCheckable(true);
        item->setChecked(!startDialogSwitchedOff);
    }
}

frmComSet* SensorWindow::startDialog() const {
    if (m_startDialog) return m_startDialog;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<frmComSet*>(w)) return d;
    return nullptr;
}

void SensorWindow::SaveStartDialogSwitch(bool showDialog, const QString& application) {
    if (frmComSet* dialog = startDialog()) dialog->cbxDontShow()->setChecked(!showDialog);
    UserSettings::SaveSetting(application.isEmpty() ? UserSettings::applicationName() : application,
                              QString::fromLatin1(frmComSet::Section), QStringLiteral("Dont"),
                              showDialog ? QStringLiteral("0") : QStringLiteral("1"));
}

void SensorWindow::PostAction(int code) {
    ActionCode = code;
    emit actionPosted();
}

void SensorWindow::RequestCloseSensorForm() {
    emit closeSensorFormRequested();
}

void SensorWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    m_noAnswer->place();
}

void SensorWindow::closeEvent(QCloseEvent* event) {
    // The window is hidden by the closing sequence, not by Qt; a close during
    // an action waits for its end instead of being lost with a posted code.
    event->ignore();
    RequestCloseSensorForm();
}

}  // namespace ventora
