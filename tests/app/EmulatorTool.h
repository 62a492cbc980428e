#pragma once

#include <gtest/gtest.h>
#include <signal.h>

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTest>

// The emulator tool started as the README says, in a process of its own.
class EmulatorTool {
public:
    explicit EmulatorTool(const QStringList& arguments) {
        m_process.start(QStringLiteral(VENTORA_EMULATOR_TOOL), arguments);
    }
    ~EmulatorTool() {
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) m_process.kill();
        m_process.waitForFinished(10000);
    }

    // What it says to set, from its line "Use it as COM1:  export VENTORA_COM1=...".
    QString comVariable() {
        static const QRegularExpression line(QStringLiteral("export VENTORA_COM1=(\\S+)"));
        QString& seen = m_seen;
        const bool found = QTest::qWaitFor(
            [&] {
                seen += QString::fromLocal8Bit(m_process.readAllStandardOutput());
                return line.match(seen).hasMatch() || m_process.state() == QProcess::NotRunning;
            },
            30000);
        const QRegularExpressionMatch match = line.match(seen);
        if (!found || !match.hasMatch()) {
            ADD_FAILURE() << "the tool said: " << seen.toStdString()
                          << m_process.readAllStandardError().toStdString();
            return {};
        }
        return match.captured(1);
    }

    // Sends the tool a signal.
    void signal(int number) { ::kill(static_cast<pid_t>(m_process.processId()), number); }
    // Whether it prints text within a generous time; from: where in what it
    // printed the text may begin, to ask for a line printed anew.
    bool says(const QString& text, qsizetype from = 0) {
        return QTest::qWaitFor(
            [&] {
                m_seen += QString::fromLocal8Bit(m_process.readAllStandardOutput());
                return m_seen.indexOf(text, from) >= 0;
            },
            30000);
    }

    // Everything it printed until it gave the device's name.
    QString introduction() {
        comVariable();
        return m_seen;
    }

    // Everything it printed on its standard output so far.
    QString printed() {
        m_seen += QString::fromLocal8Bit(m_process.readAllStandardOutput());
        return m_seen;
    }

    QString help() {
        m_process.waitForFinished(30000);
        return QString::fromLocal8Bit(m_process.readAllStandardError());
    }
    int exitCode() const { return m_process.exitCode(); }

private:
    QProcess m_process;
    QString m_seen;
};
