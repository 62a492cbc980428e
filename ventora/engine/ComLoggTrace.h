#pragma once

#include <QString>
#include <optional>

#include "common/VbError.h"

namespace ventora {

// The communication trace "ComLogg.txt" of the direct protocol, in the
// per-user data folder. A read collects its text here and appends it all at
// once when it ends, so no file stays open while the read waits.
class ComLoggTrace {
public:
    // Collects nothing when tracing is off.
    explicit ComLoggTrace(bool enabled);
    ~ComLoggTrace();
    ComLoggTrace(const ComLoggTrace&) = delete;
    ComLoggTrace& operator=(const ComLoggTrace&) = delete;

    void begin(const QString& firstLine);
    // Starts the line of a new attempt.
    void newLine();
    void add(const QString& entry);
    // Appends the collected text to the file; also done by the destructor.
    // A failure (the file system's error) is logged as a warning and
    // returned; the file then stays as it was.
    std::optional<VbError> flush();

    const QString& text() const { return m_text; }

    static QString filePath();
    // Appends one line on its own; failures as for flush.
    static std::optional<VbError> appendLine(const QString& line);

private:
    bool m_enabled;
    QString m_text;
};

}  // namespace ventora
