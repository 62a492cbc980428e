/*
 * Builds a window holding one result label. Form_Load runs a single read: it creates the logger
 * and the connection object, selects the Modbus protocol and connects, points the logger at the
 * connection, reads logger 0 and saves the logs to exportFilePath(). A VbError thrown on the way
 * is shown in the label and in a critical message box instead of the saved path.
 */
#include "histora/testwindow/Form1.h"

#include <QDir>
#include <QVBoxLayout>

#include "common/VbError.h"
#include "histora/iLogger.h"
#include "memlink/link/ISensMem.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/UserSettings.h"

namespace histora {

Form1::Form1(QWidget* parent) : QWidget(parent), m_result(new QLabel(this)) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Form1"));
    m_result->setObjectName(QStringLiteral("lblResult"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_result);
}

Form1::~Form1() = default;

QString Form1::exportFilePath() {
    // As the logger's dump: the data folder only when no file is set.
    const QString file = UserSettings::GetSetting(QStringLiteral("Histora"),
                                                  QStringLiteral("TestWindowFile"), QString());
    if (!file.isEmpty()) return file;
    return QDir(AppPaths::dataFolder()).filePath(QStringLiteral("wesk.txt"));
}

void Form1::Form_Load() {
    m_logger = std::make_unique<iLogger>();
    m_S = std::make_unique<memlink::ISensMem>();
    // The trace of the link is not wanted here.
    connect(m_S.get(), &memlink::ISensMem::ComLogg, this, [](const QString&) {});
    try {
        m_S->setProtokoll(memlink::voMB);
        m_S->Connect(1, -1, 0, 0);
        // Init has to come before getLogs. The logger keeps only a QPointer to m_S, which the form
        // owns.
        m_logger->Init(m_S.get());
        m_logger->getLogs(0);
        const QString file = exportFilePath();
        m_logger->SaveLogsToFile(file);
        m_result->setText(QStringLiteral("Saved to ") + file);
    } catch (const VbError& e) {
        m_result->setText(e.text());
        Dialogs::current().messageBox(e.text(), Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
    }
}

}  // namespace histora
