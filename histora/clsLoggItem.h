#pragma once

#include <QDateTime>
#include <cstdint>
#include <vector>

namespace histora {

// One time-stamped record of a clock logger: its time and its raw data bytes.
class clsLoggItem {
public:
    const QDateTime& IDate() const { return m_date; }
    void setIDate(const QDateTime& date) { m_date = date; }

    const std::vector<uint8_t>& IDataArray() const { return m_data; }
    void setIDataArray(const std::vector<uint8_t>& data) { m_data = data; }

private:
    QDateTime m_date;
    std::vector<uint8_t> m_data;
};

}  // namespace histora
