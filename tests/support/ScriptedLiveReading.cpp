#include "ScriptedLiveReading.h"

namespace TRIMKIT_NS {

bool ScriptedLiveReading::showReadings(const QString& firstLine, const Reader& read) {
    m_lines << firstLine;
    Answer answer{true, 0};
    if (!m_script.empty()) {
        answer = m_script.front();
        m_script.pop_front();
    }
    for (int k = 0; k < answer.readings; ++k) m_readings.push_back(read());
    return answer.next;
}

}  // namespace TRIMKIT_NS
