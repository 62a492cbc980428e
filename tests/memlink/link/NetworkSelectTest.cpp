#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "LinkTestSupport.h"
#include "common/AnswerWatch.h"
#include "common/LineEvents.h"
#include "memlink/link/NetworkSelect.h"

using ::testing::ElementsAre;

namespace MEMLINK_NS::test {
namespace {

// A production-network selector beside the device: it takes the wake-up and
// a five-byte frame and answers with what `replies` holds for that attempt.
class NetworkSelectTest : public VirtualDeviceTest {
protected:
    void SetUp() override {
        VirtualDeviceTest::SetUp();
        plugPlatform(7);
        port->setScript([this](uint8_t b) { return selector(b); });
    }

    QByteArray selector(uint8_t b) {
        if (m_frame.isEmpty() && b == 0x55) {
            ++m_wakeUps;
            return {};
        }
        if (m_wakeUps < 5) {
            m_wakeUps = 0;
            return {};
        }
        m_frame.append(static_cast<char>(b));
        if (m_frame.size() < 5) return {};
        frames.push_back(m_frame);
        m_frame.clear();
        m_wakeUps = 0;
        if (replies.empty()) return {};
        const QByteArray reply = replies.front();
        if (replies.size() > 1) replies.pop_front();
        return reply;
    }

    std::deque<QByteArray> replies{bytes({0x06})};
    std::vector<QByteArray> frames;

private:
    int m_wakeUps = 0;
    QByteArray m_frame;
};

TEST_F(NetworkSelectTest, SelectsTheRequestedPositionBeforeTheRead) {
    auto sensor = connect(-1, 3, 258);
    auto image = sensor->AdressLevel();
    image->ReadFromSensor(0, 2, voRAM, voReadFromSensor);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], bytes({0x00, 0x01, 0x02, 0x03, 0x06}));
    EXPECT_EQ(sent()[0], QByteArray(5, 0x55));
    EXPECT_EQ(actions.first(), "Changing to pos 3 on board nr 258");
    EXPECT_EQ(traceLines[1], "Changing to pos 3 on board nr 258");

    // The same pair again: nothing goes to the selector.
    image->ReadFromSensor(0, 2, voRAM, voReadFromSensor);
    EXPECT_EQ(frames.size(), 1u);
    // Writes do not select.
    image->WriteToSensor(0, 2, voRAM, voWriteToSensor);
    EXPECT_EQ(frames.size(), 1u);
}

TEST_F(NetworkSelectTest, NoPositionSendsNothingButStillReports) {
    auto sensor = connect();
    auto image = sensor->AdressLevel();
    image->ReadFromSensor(0, 0, voRAM, voReadMaskedAdressesFromSensor);
    EXPECT_TRUE(frames.empty());
    EXPECT_EQ(actions.first(), "");
    EXPECT_EQ(traceLines[1], "OK");
}

TEST_F(NetworkSelectTest, OnlyALoneAcknowledgementCounts) {
    replies = {bytes({0x06, 0x00}), bytes({0x15}), bytes({0x06})};
    auto sensor = connect(-1, 1, 1);
    sensor->AdressLevel()->ReadFromSensor(0, 1, voRAM, voReadFromSensor);
    EXPECT_EQ(frames.size(), 3u);
}

// The select reports its attempts as every exchange does: one the selector
// did not acknowledge is a moment the line may have changed across.
TEST_F(NetworkSelectTest, ReportsItsAttemptsAsAnExchangeDoes) {
    struct Watch : AnswerWatch {
        void attemptFailed() override { ++failed; }
        void answered() override { ++answers; }
        int failed = 0;
        int answers = 0;
    } watch;
    replies = {bytes({0x15}), bytes({0x06})};
    auto sensor = connect(-1, 1, 1);
    const uint64_t before = LineEvents::count();
    {
        const ScopedAnswerWatch watching(watch);
        sensor->AdressLevel()->ReadFromSensor(0, 1, voRAM, voReadFromSensor);
    }
    EXPECT_EQ(frames.size(), 2u);
    EXPECT_EQ(watch.failed, 1);
    // The select's acknowledgement among the answers (the reads' replies).
    EXPECT_GE(watch.answers, 2);
    EXPECT_GT(LineEvents::count(), before);
}

TEST_F(NetworkSelectTest, AHundredUnansweredAttemptsGiveUpAndTheNextReadSelectsAgain) {
    replies = {QByteArray()};
    auto sensor = connect(-1, 2, 7);
    auto image = sensor->AdressLevel();
    EXPECT_VB_ERROR(image->ReadFromSensor(0, 1, voRAM, voReadFromSensor), 1001);
    EXPECT_EQ(frames.size(), 100u);
    EXPECT_EQ(traceLines.last(), "No communication with production network");
    EXPECT_FALSE(gCancel);
    // The port is reset once, between the fiftieth and the fifty-first attempt.
    int wakeUps = 0;
    int resetAt = -1;
    for (const InProcessPort::Event& e : port->events()) {
        if (e.kind == InProcessPort::Event::Output && e.bytes == QByteArray(5, 0x55)) ++wakeUps;
        if (e.kind == InProcessPort::Event::Close && wakeUps > 0 && wakeUps < 100)
            resetAt = wakeUps;
    }
    EXPECT_EQ(resetAt, 50);

    // A select that failed has switched nothing: the next read tries again.
    replies = {bytes({0x06})};
    frames.clear();
    image->ReadFromSensor(0, 1, voRAM, voReadFromSensor);
    EXPECT_EQ(frames.size(), 1u);
}

TEST_F(NetworkSelectTest, PositionsTheFrameCannotCarryAreRefused) {
    auto sensor = connect(-1, 256, 1);
    EXPECT_VB_ERROR(sensor->AdressLevel()->ReadFromSensor(0, 1, voRAM, voReadFromSensor), 1101);
    EXPECT_TRUE(sent().empty());
    auto other = connect(-1, 1, -1);
    EXPECT_VB_ERROR(other->AdressLevel()->ReadFromSensor(0, 1, voRAM, voReadFromSensor), 1101);
    EXPECT_TRUE(sent().empty());
}

TEST(NetworkSelectFrame, ChecksumOfBoardAndPosition) {
    EXPECT_EQ(NetworkSelect::frame(3, 258), bytes({0x00, 0x01, 0x02, 0x03, 0x06}));
    EXPECT_EQ(NetworkSelect::frame(255, 0xFFFF), bytes({0x00, 0xFF, 0xFF, 0xFF, 0xFD}));
    EXPECT_FALSE(NetworkSelect::frame(-1, 0));
    EXPECT_FALSE(NetworkSelect::frame(0, 0x10000));
}

}  // namespace
}  // namespace MEMLINK_NS::test
