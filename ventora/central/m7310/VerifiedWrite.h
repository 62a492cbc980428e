#pragma once

#include <QString>
#include <optional>

#include "common/VbError.h"
#include "memlink/link/ISensMem.h"
#include "ventora/engine/WriteOutcome.h"

namespace ventora::VerifiedWrite {

// Writes value, rounded halves to even, to the register-map cell key and
// reads it back, up to five times; true as soon as the read-back equals the
// value. force: the write and the read go to the unit; otherwise only the
// memory image is written and read. A cell without a bit mask keeps the low
// bytes of a value too wide for it, so such a value ends with false. Map and
// transfer failures are raised.
bool WriteToSensor(memlink::ISensMem& sens, const QString& key, float value, bool force);

// The write frames sent through the connection object so far.
WriteCount WritesSoFar(memlink::ISensMem& sens);
// Whether the unit acknowledged the write of `value` into the cell `key`
// that began when the writes so far were `from`: a write frame was
// acknowledged since, and the image holds the value in the cell as the
// unit's (no read-back or check read since found the unit holding another).
// A change's last cell acknowledged so has every write of the change
// acknowledged: the cells before it were written and read back first.
bool Acknowledged(memlink::ISensMem& sens, const WriteCount& from, const QString& key, float value);
// The same for the two-byte word at an EEPROM address, more significant
// byte first.
bool WordAcknowledged(memlink::ISensMem& sens, const WriteCount& from, int32_t address,
                      int32_t value);
// Whether a transfer failed because the unit's answers were lost (or it
// refused), rather than because what it holds proved other than written.
bool LostOnTheLine(const VbError& failure);
// A change that could not be made: its text, then, when the unit's answers
// were lost on the way, what of it may have reached the unit since
// `before`, then whether the unit was left unlocked. When the write gate in
// force refused the change because another unit answers, its refusal in
// place of the text. `whole`: the unit acknowledged every write of the
// change (Acknowledged of its last cell), and what failed came after; it
// then holds the whole change, and the text says so.
QString FailedChangeText(memlink::ISensMem& sens, const WriteCount& before, const QString& text,
                         bool lostOnTheLine, bool whole = false);
// The cells of one change, each written by WriteToSensor (to the unit) in
// turn: what of the change the unit acknowledged.
class Change {
public:
    explicit Change(memlink::ISensMem& sens) : m_sens(sens), m_before(WritesSoFar(sens)) {}

    // WriteToSensor of the change's next cell; `last`: no cell of the change
    // follows it.
    bool write(const QString& key, float value, bool last);
    // Whether the unit acknowledged every write of the change: its last
    // cell's, the cells before it having been written and read back.
    bool whole() const;
    // FailedChangeText of the change.
    QString failedText(const QString& text, bool lostOnTheLine) const;

private:
    struct Cell {
        QString key;
        float value = 0;
        WriteCount from;
    };
    memlink::ISensMem& m_sens;
    WriteCount m_before;
    std::optional<Cell> m_last;
};

// What a dialog says once a change is made: `done` ("Temperature format
// changed") in the unit the image was read from, named by its serial
// number; nothing is read.
QString ChangeMadeText(memlink::ISensMem& sens, const QString& done);

}  // namespace ventora::VerifiedWrite
