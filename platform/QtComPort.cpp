#include "platform/QtComPort.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <vector>

#include "common/VbError.h"

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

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

// The ports of this process, of either library build, that hold a device
// after being closed.
std::vector<QtComPort*>& holders() {
    // Never destroyed: ports in tables of static life still leave it at exit.
    static auto* ports = new std::vector<QtComPort*>();
    return *ports;
}
}  // namespace

QtComPort::QtComPort(std::function<QString()> deviceName) : m_deviceName(std::move(deviceName)) {
    m_port.setReadBufferSize(ReadBufferSize);
    m_holdTimer.setSingleShot(true);
    QObject::connect(&m_holdTimer, &QTimer::timeout, &m_holdTimer, [this] { release(); });
}

QtComPort::~QtComPort() {
    release();
}

void QtComPort::setPortOpen(bool open) {
    if (open == m_open) {
        if (open) throw VbError(8005, QStringLiteral("Port already open"));
        return;
    }
    if (!open) {
        m_open = false;
        if (!m_port.isOpen()) return;
        // Without an event loop nothing would end the hold.
        if (!QCoreApplication::instance()) {
            release();
            return;
        }
        holders().push_back(this);
        m_holdTimer.start(HoldMs);
        return;
    }
    const QString device = m_deviceName();
    if (m_port.isOpen()) {
        m_port.waitForReadyRead(0);
        if (device == m_device && !deviceGone()) {
            m_holdTimer.stop();
            std::erase(holders(), this);
            // Whatever came while the port was closed is not for the next
            // transfer: a closed port would not have received it.
            m_port.clear(QSerialPort::AllDirections);
            m_open = true;
            return;
        }
        release();
    }
    openDevice(device);
}

void QtComPort::openDevice(const QString& device) {
    releaseOtherHolds(device);
    m_port.setPortName(device);
    applySettings();
    if (!m_port.open(QIODevice::ReadWrite)) {
        const QString reason = m_port.errorString();
        m_port.clearError();
        throw VbError(8002, QStringLiteral("Cannot open serial port %1: %2").arg(device, reason));
    }
    m_device = device;
    applySettings();
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    applyLines();
    m_open = true;
}

void QtComPort::applyLines() {
    // A closed port cannot take the modem lines, so they are applied after
    // every open. Pseudo-terminals and some adapters have no modem lines at
    // all; the state is kept regardless.
    m_port.setRequestToSend(m_rts);
    m_port.setDataTerminalReady(m_dtr);
    m_port.clearError();
}

void QtComPort::release() {
    m_holdTimer.stop();
    std::erase(holders(), this);
    if (m_port.isOpen()) m_port.close();
    m_port.clearError();
}

void QtComPort::releaseHeldDevices() {
    const std::vector<QtComPort*> held = holders();
    for (QtComPort* port : held) port->release();
}

void QtComPort::releaseOtherHolds(const QString& device) {
    const std::vector<QtComPort*> held = holders();
    for (QtComPort* other : held) {
        if (other != this && other->m_device == device) other->release();
    }
}

void QtComPort::setSettings(const QString& settings) {
    const LineSettings parsed = LineSettings::parse(settings);
    const bool same = parsed.baud == m_settings.baud && parsed.parity == m_settings.parity &&
                      parsed.dataBits == m_settings.dataBits &&
                      parsed.stopBits == m_settings.stopBits;
    m_settings = parsed;
    m_settingsText = settings;
    // The device link sets the line before every block; the same settings
    // again would cost the driver calls for nothing.
    if (!same) applySettings();
}

void QtComPort::applySettings() {
    m_port.setBaudRate(m_settings.baud);
    m_port.setParity(toQtParity(m_settings.parity));
    m_port.setDataBits(static_cast<QSerialPort::DataBits>(m_settings.dataBits));
    m_port.setStopBits(m_settings.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
    m_port.clearError();
}

void QtComPort::requireOpen() const {
    if (!m_open) throw VbError(8018, QStringLiteral("Operation valid only when the port is open"));
}

void QtComPort::Output(const QByteArray& bytes) {
    requireOpen();
    qsizetype sent = 0;
#ifdef Q_OS_UNIX
    // Straight to the driver when Qt holds nothing unsent: Qt's own way arms
    // and disarms a write notifier for every frame, waking the event loop
    // twice. What the driver has no room for goes Qt's way below.
    if (m_port.bytesToWrite() == 0) {
        while (sent < bytes.size()) {
            const ssize_t n = ::write(m_port.handle(), bytes.constData() + sent,
                                      static_cast<size_t>(bytes.size() - sent));
            if (n > 0) {
                sent += n;
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
                const QString name = m_device;
                m_open = false;
                release();
                throw VbError(8020, disconnectedText(name));
            } else {
                break;
            }
        }
        if (sent == bytes.size()) return;
    }
#endif
    const QByteArray rest = bytes.mid(sent);
    if (m_port.write(rest) != rest.size()) {
        throw VbError(8020, QStringLiteral("Error writing to serial port %1: %2")
                                .arg(m_port.portName(), m_port.errorString()));
    }
    // Hand the bytes to the driver now; without an event loop they would
    // otherwise sit in Qt's buffer.
    m_port.flush();
    failIfGone();
}

void QtComPort::pull() {
    m_port.waitForReadyRead(0);
    failIfGone();
}

int QtComPort::InBufferCount() {
    requireOpen();
    pull();
    return static_cast<int>(m_port.bytesAvailable());
}

QByteArray QtComPort::Input() {
    requireOpen();
    pull();
    // A full buffer means the device sent more than anyone took: what the
    // driver still holds belongs to the same stale stream.
    const bool overflowed = m_port.bytesAvailable() >= ReadBufferSize;
    QByteArray bytes = m_port.readAll();
    if (overflowed) m_port.clear(QSerialPort::Input);
    return bytes;
}

bool QtComPort::deviceGone() const {
    // An adapter that is pulled fails its reads with a resource error; a line
    // whose far side hung up (a pseudo-terminal's master closed) reads an end
    // of file, which Qt reports as a read error. Either way every later wait
    // would return at once.
    const QSerialPort::SerialPortError error = m_port.error();
    return error == QSerialPort::ResourceError || error == QSerialPort::ReadError;
}

void QtComPort::failIfGone() {
    // The port is closed, so that the next open finds the device again once
    // it is back; without this a waiting caller would spin until its time-out.
    if (!deviceGone()) return;
    const QString name = m_device;
    m_open = false;
    release();
    throw VbError(8020, disconnectedText(name));
}

QString QtComPort::disconnectedText(const QString& device) {
    // The driver's reason ("Input/output error", "Inappropriate ioctl for
    // device") says only that the line ended under the transfer.
    return QStringLiteral("Serial port %1: the device was disconnected").arg(device);
}

void QtComPort::setRTSEnable(bool enable) {
    m_rts = enable;
    // A held device keeps the lines its port is given meanwhile.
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

int QtComPort::waitForCount(int count, int msecs) {
    requireOpen();
    const QDeadlineTimer deadline(std::max(msecs, 0));
    for (;;) {
        // As fresh as the caller's last look (waitForBytes looks just before
        // it waits); the waits below take in what came since.
        const qint64 waiting = m_port.bytesAvailable();
        if (waiting >= count) return static_cast<int>(waiting);
        const qint64 leftNs = deadline.remainingTimeNSecs();
        if (leftNs <= 0) return static_cast<int>(waiting);
        const qint64 missing = count - waiting;
        if (waiting > 0 && missing >= 2) {
            // A reply is under way, and the rest of it cannot come sooner than
            // its line time: sleep through that instead of waking for every
            // byte, all but the last, whose coming the wait below sees at once.
            const double lineNs =
                static_cast<double>(missing - 1) * m_settings.characterSeconds() * 1e9;
            const qint64 sleepNs = std::min(leftNs, static_cast<qint64>(std::min(lineNs, 1e9)));
            QThread::usleep(static_cast<unsigned long>(std::max<qint64>(sleepNs / 1000, 1)));
            pull();
            continue;
        }
        m_port.waitForReadyRead(static_cast<int>(std::max<qint64>((leftNs + 999999) / 1000000, 1)));
        failIfGone();
    }
}
