#include "ventora/engine/ComLoggTrace.h"

#include <QDir>
#include <QtDebug>

#include "common/FileWriter.h"
#include "platform/AppPaths.h"

namespace ventora {

namespace {

// The trace only helps to find a fault of the line; a trace that cannot be
// written must not fail the read it describes. The file keeps whole lines:
// text that does not fit is not written at all.
std::optional<VbError> appendToFile(const QString& text) {
    try {
        FileWriter::append(ComLoggTrace::filePath(), text.toUtf8());
        return std::nullopt;
    } catch (const VbError& e) {
        qWarning().noquote() << "ComLogg.txt:" << e.text();
        return e;
    }
}

}  // namespace

ComLoggTrace::ComLoggTrace(bool enabled) : m_enabled(enabled) {}

ComLoggTrace::~ComLoggTrace() {
    flush();
}

void ComLoggTrace::begin(const QString& firstLine) {
    if (m_enabled) m_text = firstLine;
}

void ComLoggTrace::newLine() {
    if (m_enabled) m_text.append(QLatin1Char('\n'));
}

void ComLoggTrace::add(const QString& entry) {
    if (m_enabled) m_text.append(entry);
}

std::optional<VbError> ComLoggTrace::flush() {
    if (!m_enabled || m_text.isEmpty()) return std::nullopt;
    const QString text = m_text + QLatin1Char('\n');
    m_text.clear();
    return appendToFile(text);
}

QString ComLoggTrace::filePath() {
    return QDir(AppPaths::dataFolder()).filePath(QStringLiteral("ComLogg.txt"));
}

std::optional<VbError> ComLoggTrace::appendLine(const QString& line) {
    return appendToFile(line + QLatin1Char('\n'));
}

}  // namespace ventora
