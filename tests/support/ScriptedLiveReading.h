#pragma once

#include <QStringList>
#include <deque>
#include <vector>

#include "trimkit/LiveReadingDialog.h"

namespace TRIMKIT_NS {

// Answers the live-reading dialog from a script and records what it was
// shown: each answer takes its number of readings first. With the script
// used up it answers "Next" at once. Tests only: in the program a technician
// watches the readings.
class ScriptedLiveReading : public LiveReadingDialog {
public:
    void next(int readings = 0) { m_script.push_back({true, readings}); }
    void cancel(int readings = 0) { m_script.push_back({false, readings}); }

    bool showReadings(const QString& firstLine, const Reader& read) override;

    const QStringList& lines() const { return m_lines; }
    const std::vector<float>& readings() const { return m_readings; }

private:
    struct Answer {
        bool next;
        int readings;
    };
    std::deque<Answer> m_script;
    QStringList m_lines;
    std::vector<float> m_readings;
};

}  // namespace TRIMKIT_NS
