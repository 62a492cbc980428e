/*
 * Holds the eight ports in fixed slots indexed by COM number minus one, and creates a QtComPort in
 * a slot on first request. The port gets its device name through a callback into deviceName, so
 * later changes to the environment or settings reach later opens.
 */
#include "platform/ComPortTable.h"

#include "common/VbError.h"
#include "platform/QtComPort.h"
#include "platform/UserSettings.h"

ComPortTable::ComPortTable() = default;
ComPortTable::~ComPortTable() = default;

void ComPortTable::checkNumber(int comNumber) {
    if (comNumber < 1 || comNumber > Size) {
        throw VbError(340,
                      QStringLiteral("Control array element '%1' doesn't exist").arg(comNumber));
    }
}

ComPort& ComPortTable::port(int comNumber) {
    checkNumber(comNumber);
    auto& slot = m_ports[static_cast<size_t>(comNumber - 1)];
    // The lambda captures only the number, so each call looks the name up afresh.
    if (!slot) slot = std::make_unique<QtComPort>([comNumber] { return deviceName(comNumber); });
    return *slot;
}

void ComPortTable::install(int comNumber, std::unique_ptr<ComPort> port) {
    checkNumber(comNumber);
    // Replacing a slot destroys the port it held.
    m_ports[static_cast<size_t>(comNumber - 1)] = std::move(port);
}

QString ComPortTable::deviceName(int comNumber) {
    const QString env =
        qEnvironmentVariable(qPrintable(QStringLiteral("VENTORA_COM%1").arg(comNumber)));
    if (!env.isEmpty()) return env;
    const QString setting = UserSettings::GetSetting(
        QStringLiteral("Ports"), QStringLiteral("COM%1").arg(comNumber), QString());
    if (!setting.isEmpty()) return setting;
#ifdef Q_OS_WIN
    return QStringLiteral("COM%1").arg(comNumber);
#else
    // Device numbers start at zero here: COM3 maps to /dev/ttyS2.
    return QStringLiteral("/dev/ttyS%1").arg(comNumber - 1);
#endif
}
