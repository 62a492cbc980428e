/*
 * Collects one communication trace entry in memory and appends it to ComLogg.txt in the data
 * folder on flush or destruction. Nothing is collected while disabled, and begin discards any
 * unflushed text. appendLine writes straight to the file, whether or not a trace is enabled.
 */
#include "ventora/frame/ComLoggTrace.h"

#include <QDir>
#include <QFile>

#include "platform/AppPaths.h"

namespace ventora {

namespace {

void appendToFile(const QString& text) {
    QFile file(ComLoggTrace::filePath());
    // A file that cannot be opened loses the text without any report.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    file.write(text.toUtf8());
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

void ComLoggTrace::flush() {
    // An empty buffer writes nothing, so the destructor after an explicit flush adds no second
    // line.
    if (!m_enabled || m_text.isEmpty()) return;
    appendToFile(m_text + QLatin1Char('\n'));
    m_text.clear();
}

QString ComLoggTrace::filePath() {
    return QDir(AppPaths::dataFolder()).filePath(QStringLiteral("ComLogg.txt"));
}

void ComLoggTrace::appendLine(const QString& line) {
    appendToFile(line + QLatin1Char('\n'));
}

}  // namespace ventora
