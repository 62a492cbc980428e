#pragma once

#include <QSerialPort>
#include <QTimer>

#include "platform/ComPort.h"

// A ComPort on a real serial device through QSerialPort.
//
// Closing the port ends its use at once (PortOpen() is false, nothing can be
// sent or taken), but the device itself stays held for a short while: the
// device link opens and closes the port around every block, and each real
// open takes the system's lock file for the device, with a sync to disk. A
// port opened again on the same device within that while takes the held
// device back, its input emptied and its settings and lines applied anew; so
// the device stays exclusive to the program between the blocks of one
// transfer, and is free for other programs shortly after.
class QtComPort : public ComPort {
public:
    // deviceName is looked up again at every open, so a changed mapping takes
    // effect without a restart.
    explicit QtComPort(std::function<QString()> deviceName);
    ~QtComPort() override;
    QtComPort(const QtComPort&) = delete;
    QtComPort& operator=(const QtComPort&) = delete;

    bool PortOpen() const override { return m_open; }
    void setPortOpen(bool open) override;
    QString Settings() const override { return m_settingsText; }
    void setSettings(const QString& settings) override;
    void Output(const QByteArray& bytes) override;
    int InBufferCount() override;
    QByteArray Input() override;
    bool RTSEnable() const override { return m_rts; }
    void setRTSEnable(bool enable) override;
    bool DTREnable() const override { return m_dtr; }
    void setDTREnable(bool enable) override;
    bool waitForInput(int msecs) override;
    int waitForCount(int count, int msecs) override;

    // Most bytes kept waiting: a device that keeps sending while nobody
    // takes its input must not grow the program's memory.
    static constexpr qint64 ReadBufferSize = 4096;
    // How long a closed port keeps its device.
    static constexpr int HoldMs = 250;

    // Lets go of every device a closed port of this process still holds,
    // so that another program can open it at once.
    static void releaseHeldDevices();

    // What a transfer reports when the device behind the port went away
    // during it (VbError 8020): the technician's words, never the driver's.
    static QString disconnectedText(const QString& device);

    // Whether the device is still held after the port was closed.
    bool holdsDevice() const { return !m_open && m_port.isOpen(); }
    void releaseDevice() override {
        if (holdsDevice()) release();
    }

private:
    void openDevice(const QString& device);
    void applySettings();
    void applyLines();
    void requireOpen() const;
    // Takes what the driver holds without waiting.
    void pull();
    // Whether the device went away: an adapter pulled (the driver reports a
    // resource error) or the far side of the line hung up (reads end).
    bool deviceGone() const;
    // Closes the port and throws when its device has gone away.
    void failIfGone();
    // Gives the held device back to the system.
    void release();
    // Releases every other port's hold on this device, so that it can be opened.
    void releaseOtherHolds(const QString& device);

    std::function<QString()> m_deviceName;
    QSerialPort m_port;
    QTimer m_holdTimer;
    QString m_device;  // the name the device was opened under
    QString m_settingsText = QStringLiteral("9600,n,8,1");
    LineSettings m_settings;
    bool m_open = false;
    bool m_rts = false;
    bool m_dtr = false;
};
