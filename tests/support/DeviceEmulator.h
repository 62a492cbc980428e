#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "DeviceMemory.h"
#include "DeviceProfile.h"
#include "DeviceState.h"
#include "Fault.h"
#include "FaultQueue.h"
#include "FrameLog.h"
#include "LineResponder.h"
#include "PtyPair.h"

namespace emu {

// A device on the far side of a pseudo-terminal: code under test opens
// devicePath() as its serial port and talks to the device as to a real one.
// A thread serves the line; every member may be called from any thread.
class DeviceEmulator : public DeviceMemory {
public:
    // Empty linkPath: the device name is a link in a temporary directory of its
    // own. Throws std::invalid_argument for a protocol it does not speak yet,
    // and for a link path where no link can be made (PtyPair::linkRefusal).
    explicit DeviceEmulator(DeviceProfile profile = {}, std::filesystem::path linkPath = {});
    ~DeviceEmulator() override;
    DeviceEmulator(const DeviceEmulator&) = delete;
    DeviceEmulator& operator=(const DeviceEmulator&) = delete;

    // The name to open; it stays the same across unplug() and plugBack().
    std::string devicePath() const;
    // The pseudo-terminal behind the name right now (empty while unplugged).
    std::string slavePath() const;
    // The line settings the serial port's owner last set.
    std::optional<LineSettings> lineSettings() const;

    // The device goes away: whoever has it open gets a hang-up, and the name
    // vanishes. Memory and lock state stay.
    void unplug();
    // The device comes back on a new pseudo-terminal under the same name.
    void plugBack();
    bool isPlugged() const;
    // The device goes away in the middle of an exchange: its answer number
    // `answer` from now (1: the next) ends after its first `bytesFirst`
    // bytes (0: before it begins, so the other side is left waiting), and
    // the line hangs up as if the adapter were pulled. onHangUp runs on the
    // line thread right before the line goes, so that the other side cannot
    // see the hang-up before it ran. plugBack() brings the device back.
    void unplugDuringAnswer(int answer, std::size_t bytesFirst = 0,
                            std::function<void()> onHangUp = {});

    // The cable is moved to another device: from now on the device `other`
    // serves, as it is now (its profile, memory and lock), answers on this
    // one's line, which stays open as it is; the faults queued and the frame
    // log start afresh, and `other` goes on as it was. A test sets the other
    // device up on its own line first (KeyedCells::load reads over it).
    void moveCableTo(DeviceEmulator& other);
    // The cable comes off the unit, as a person's hand moves it to another:
    // the line stays open, nothing answers, and whatever the far side sends
    // meanwhile is lost (the frame log notes it as lost) until moveCableTo()
    // puts the cable on a unit. What the unit had begun to take in, or had
    // yet to send of an answer, is lost with it: the frame log, which holds
    // an answer from the moment the unit makes it, follows it with the
    // bytes that never left (kCutByTheCableMove).
    void pullCable();
    bool isCableOut() const;

    // The device sends `byte` every `interval`, unasked, beside its answers,
    // until stopStreaming(); bytes the far side has no room for are lost.
    void startStreaming(std::chrono::microseconds interval, std::uint8_t byte = 0x55);
    void stopStreaming();
    // Bytes the stream put on the line so far.
    std::size_t streamedBytes() const { return m_streamed; }

    DeviceProfile profile() const override;
    void setBusAddress(int busAddress) override;

    std::uint8_t ram(int address) const override;
    std::vector<std::uint8_t> ram(int address, int count) const override;
    void setRam(int address, const std::vector<std::uint8_t>& data) override;
    std::uint8_t eeprom(int address) const override;
    std::vector<std::uint8_t> eeprom(int address, int count) const override;
    // Bypasses the lock, as a test's back door.
    void setEeprom(int address, const std::vector<std::uint8_t>& data) override;
    bool eepromLocked() const override;
    void setEepromLocked(bool locked) override;
    int commandCount(DeviceCommand command) const override;
    // Any other access to the device's memory, under the emulator's lock.
    template <typename F>
    decltype(auto) withState(F&& f) {
        std::lock_guard lock(m_mutex);
        return f(m_state);
    }

    // The next `exchanges` exchanges each get the fault (VerifyMismatch: the
    // next `exchanges` EEPROM writes). Faults queue in the order given.
    void injectFault(const Fault& fault, int exchanges = 1) override;
    void clearFaults() override;
    std::size_t pendingFaults() const override;

    // Holds every byte for its character time at the line's settings (10 bits
    // at 9600 baud for 8N1, 11 for 8N2), counting the bytes received too.
    // Off by default, for benchmarks.
    void setPacing(bool on) { m_pacing = on; }

    // The frame log's note on the bytes of an answer that never left, the
    // cable having come off the unit first.
    static constexpr const char* kCutByTheCableMove = "cut by the cable move: never sent";

    FrameLog& frameLog() override { return m_log; }
    const FrameLog& frameLog() const override { return m_log; }

private:
    using Clock = std::chrono::steady_clock;

    void start();
    void stop();
    void serve();
    // When the frame begun ends if the line stays quiet; none outside a frame.
    std::optional<Clock::time_point> frameEnd(Clock::time_point lastByte) const;
    // The frame has ended: sends what the device answers to it. False when
    // the line is gone or the device asked to stop meanwhile.
    bool endFrame();
    // Sends a reply; false as for endFrame().
    bool answer(const Transmission& reply);
    // False when asked to stop meanwhile.
    bool transmit(const Transmission& transmission);
    bool writeAll(const std::uint8_t* data, std::size_t size);
    // Sleeps until the deadline, or until the answer under way is cut;
    // false when asked to stop meanwhile.
    bool sleepUntil(Clock::time_point deadline);
    // Whether the cable came off the unit while its answer was on its way.
    bool answerCut() const;
    // Notes the bytes of an answer that never left (under m_mutex).
    void noteCut(std::vector<std::uint8_t> unsent);
    void drainCutWakeUps();
    std::chrono::microseconds characterTime() const;
    // Cuts the answer as unplugDuringAnswer() asked; true when it did, and
    // the line is gone.
    bool hangUpDuring(const Transmission& answer);
    void stream(std::chrono::microseconds interval, std::uint8_t byte);

    mutable std::mutex m_mutex;  // guards m_state, m_profile, m_faults and the responder
    DeviceProfile m_profile;
    DeviceState m_state;
    FaultQueue m_faults;
    FrameLog m_log;
    std::unique_ptr<LineResponder> m_responder;

    std::unique_ptr<PtyPair> m_pty;
    std::thread m_thread;
    int m_wake[2] = {-1, -1};  // a pipe that interrupts the thread's waits
    int m_cut[2] = {-1, -1};   // a pipe that ends the waits of an answer once it is cut
    std::atomic<bool> m_pacing{false};
    Clock::time_point m_lineFreeAt{};

    bool m_cableOut = false;  // guarded by m_mutex
    // The answer on its way out and how much of it has left, while there is
    // one; a cable pulled meanwhile cuts it. Guarded by m_mutex.
    struct Outgoing {
        std::vector<std::uint8_t> bytes;
        std::size_t sent = 0;
        bool cut = false;
    };
    std::optional<Outgoing> m_outgoing;
    int m_answersBeforeHangUp = 0;  // guarded by m_mutex; 0: no hang-up planned
    std::size_t m_hangUpAfterBytes = 0;
    std::function<void()> m_onHangUp;
    std::thread m_streamThread;
    std::atomic<bool> m_streamStop{false};
    std::atomic<std::size_t> m_streamed{0};
};

}  // namespace emu
