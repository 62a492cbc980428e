// The ledger of ready bytes owed on a line, judged on a line scripted in
// time: when a ready byte that follows an unanswered select is taken for the
// new select's own, and how long the line must stay quiet first.
#include <gtest/gtest.h>

#include <QByteArray>
#include <algorithm>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

#include "memlink/frames/OwedReadies.h"
#include "memlink/frames/VoBusFrames.h"

namespace {

using VoBusFrames::OwedReadies;

// Bytes that arrive at set times; the clock moves only by the waits.
class ScriptedLine {
public:
    void arrives(double at, uint8_t byte) { m_coming.emplace_back(at, byte); }
    double now() const { return m_now; }
    void advance(double seconds) { m_now += seconds; }

    OwedReadies::Line line() {
        return {[this] { return takeAll(); },
                [this](double seconds) { return byteWithin(seconds); }, [this] { return m_now; }};
    }

private:
    QByteArray takeAll() {
        QByteArray bytes;
        while (!m_coming.empty() && m_coming.front().first <= m_now) {
            bytes.append(static_cast<char>(m_coming.front().second));
            m_coming.pop_front();
        }
        return bytes;
    }
    bool byteWithin(double seconds) {
        if (!m_coming.empty() && m_coming.front().first <= m_now + seconds) {
            m_now = std::max(m_now, m_coming.front().first);
            return true;
        }
        m_now += seconds;
        return false;
    }

    double m_now = 0.0;
    std::deque<std::pair<double, uint8_t>> m_coming;
};

// One select: sent now, its ready byte (if any) `after` later, judged
// within a wait of `wait`.
OwedReadies::Answer select(OwedReadies& owed, ScriptedLine& line, double wait,
                           std::optional<double> after) {
    const double at = line.now();
    if (after) line.arrives(at + *after, VoBusFrames::Ready);
    if (!line.line().byteWithin(wait)) {
        owed.unanswered(at);
        return OwedReadies::Answer::Late;
    }
    return owed.judge(at, at + wait, line.line());
}

TEST(OwedReadies, AFastUnitsLostReadyByteCostsNoQuietAfterTheNextSelect) {
    OwedReadies owed;
    ScriptedLine line;
    ASSERT_EQ(select(owed, line, 0.1, 0.001), OwedReadies::Answer::Ready);
    EXPECT_NEAR(owed.slowestReady(), 0.001, 1e-9);
    line.advance(0.05);
    // Its ready byte is lost on the line.
    EXPECT_EQ(select(owed, line, 0.1, std::nullopt), OwedReadies::Answer::Late);
    line.advance(0.02);
    const double selected = line.now();
    EXPECT_EQ(select(owed, line, 0.1, 0.001), OwedReadies::Answer::Ready);
    // Taken as it came: no quiet awaited after it.
    EXPECT_NEAR(line.now(), selected + 0.001, 1e-9);
}

TEST(OwedReadies, AUnitOfUnknownOrLateAnswersIsGivenTheQuietFirst) {
    struct Row {
        const char* name;
        bool seenLate;  // the unit has answered a select after its wait
    };
    for (const Row row : {Row{"speed unknown", false}, Row{"seen late", true}}) {
        SCOPED_TRACE(row.name);
        OwedReadies owed;
        ScriptedLine line;
        if (row.seenLate) {
            // Answered 0.03 s after a wait of 0.02 s: late, and paid later.
            EXPECT_EQ(select(owed, line, 0.02, 0.03), OwedReadies::Answer::Late);
            line.advance(0.02);
            owed.late(line.line().takeAll(), line.now());
            EXPECT_GT(owed.slowestReady(), 0.02);
        }
        EXPECT_EQ(select(owed, line, 0.1, std::nullopt), OwedReadies::Answer::Late);
        line.advance(0.02);
        const double selected = line.now();
        EXPECT_EQ(select(owed, line, 0.1, 0.001), OwedReadies::Answer::Ready);
        // The line was watched for a late answer to the unanswered select
        // before the ready byte was taken for the new one's.
        EXPECT_GT(line.now(), selected + 0.1);
    }
}

TEST(OwedReadies, RemembersTheSlowestReadyByteOfTheLine) {
    OwedReadies owed;
    ScriptedLine line;
    for (const double after : {0.002, 0.022, 0.010}) {
        ASSERT_EQ(select(owed, line, 0.1, after), OwedReadies::Answer::Ready);
        line.advance(0.05);
    }
    EXPECT_NEAR(owed.slowestReady(), 0.022, 1e-9);
}

}  // namespace
