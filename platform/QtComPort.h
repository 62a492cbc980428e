#pragma once

#include <QSerialPort>

#include "platform/ComPort.h"

// A ComPort on a real serial device through QSerialPort.
class QtComPort : public ComPort {
public:
    // deviceName is looked up again at every open, so a changed mapping takes
    // effect without a restart.
    explicit QtComPort(std::function<QString()> deviceName);
    ~QtComPort() override;

    bool PortOpen() const override;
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

private:
    void applySettings();
    void requireOpen() const;
    // Closes the port and throws when its device has gone away.
    void failIfGone();

    std::function<QString()> m_deviceName;
    QSerialPort m_port;
    QString m_settingsText = QStringLiteral("9600,n,8,1");
    LineSettings m_settings;
    bool m_rts = false;
    bool m_dtr = false;
};
