#include "platform/QtComPort.h"

#include "common/VbError.h"

namespace {
QSerialPort::Parity toQtParity(char parity) {
    switch (parity) {
        case 'e':
            return QSerialPort::EvenParity;
        case 'o':
            return QSerialPort::OddParity;
        case 'm':
            return QSerialPort::MarkParity;
        case 's':
            return QSerialPort::SpaceParity;
        default:
            return QSerialPort::NoParity;
    }
}
}  // namespace

QtComPort::QtComPort(std::function<QString()> deviceName) : m_deviceName(std::move(deviceName)) {}

QtComPort::~QtComPort() {
    if (m_port.isOpen()) m_port.close();
}

bool QtComPort::PortOpen() const {
    return m_port.isOpen();
}

void QtComPort::setPortOpen(bool open) {
    if (open == m_port.isOpen()) {
        if (open) throw VbError(8005, QStringLiteral("Port already open"));
        return;
    }
    if (!open) {
        m_port.close();
        return;
    }
    const QString device = m_deviceName();
    m_port.setPortName(device);
    applySettings();
    if (!m_port.open(QIODevice::ReadWrite)) {
        const QString reason = m_port.errorString();
        m_port.clearError();
        throw VbError(8002, QStringLiteral("Cannot open serial port %1: %2").arg(device, reason));
    }
    applySettings();
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    // A closed port cannot take the modem lines, so they are applied after
    // every open. Pseudo-terminals and some adapters have no modem lines at
    // all; the state is kept regardless.
    m_port.setRequestToSend(m_rts);
    m_port.setDataTerminalReady(m_dtr);
    m_port.clearError();
}

void QtComPort::setSettings(const QString& settings) {
    m_settings = LineSettings::parse(settings);
    m_settingsText = settings;
    applySettings();
}

void QtComPort::applySettings() {
    m_port.setBaudRate(m_settings.baud);
    m_port.setParity(toQtParity(m_settings.parity));
    m_port.setDataBits(static_cast<QSerialPort::DataBits>(m_settings.dataBits));
    m_port.setStopBits(m_settings.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
    m_port.clearError();
}

void QtComPort::requireOpen() const {
    if (!m_port.isOpen())
        throw VbError(8018, QStringLiteral("Operation valid only when the port is open"));
}

void QtComPort::Output(const QByteArray& bytes) {
    requireOpen();
    if (m_port.write(bytes) != bytes.size()) {
        throw VbError(8020, QStringLiteral("Error writing to serial port %1: %2")
                                .arg(m_port.portName(), m_port.errorString()));
    }
    // Hand the bytes to the driver now; without an event loop they would
    // otherwise sit in Qt's buffer.
    m_port.flush();
    failIfGone();
}

int QtComPort::InBufferCount() {
    requireOpen();
    // Take what the driver holds without waiting.
    m_port.waitForReadyRead(0);
    failIfGone();
    return static_cast<int>(m_port.bytesAvailable());
}

QByteArray QtComPort::Input() {
    requireOpen();
    m_port.waitForReadyRead(0);
    failIfGone();
    return m_port.readAll();
}

void QtComPort::failIfGone() {
    // A device that went away (an adapter pulled, a pseudo-terminal's far side
    // closed) makes every wait return at once; without this a waiting caller
    // would spin until its time-out. The port is closed, so that the next open
    // finds the device again once it is back.
    if (m_port.error() != QSerialPort::ResourceError) return;
    const QString reason = m_port.errorString();
    const QString name = m_port.portName();
    m_port.close();
    m_port.clearError();
    throw VbError(8020, QStringLiteral("Serial port %1 is gone: %2").arg(name, reason));
}

void QtComPort::setRTSEnable(bool enable) {
    m_rts = enable;
    if (m_port.isOpen()) {
        m_port.setRequestToSend(enable);
        m_port.clearError();
    }
}

void QtComPort::setDTREnable(bool enable) {
    m_dtr = enable;
    if (m_port.isOpen()) {
        m_port.setDataTerminalReady(enable);
        m_port.clearError();
    }
}

bool QtComPort::waitForInput(int msecs) {
    requireOpen();
    // Waits for more input even when some is waiting already: a caller that
    // needs more bytes than have come would otherwise spin until they come.
    m_port.waitForReadyRead(msecs);
    failIfGone();
    return m_port.bytesAvailable() > 0;
}
