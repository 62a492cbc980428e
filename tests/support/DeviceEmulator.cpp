/*
 * Runs an emulated device behind a pseudo-terminal. A line thread (serve) polls the master side
 * and a wake pipe, hands each received byte to the responder under m_mutex, and ends a frame once
 * the line has stayed quiet for the responder's frame gap. Replies go out through transmit, which
 * can pace bytes and stops early when pullCable marks the outgoing answer cut and signals the
 * m_cut pipe. Calls from the test thread share state with the line thread only under m_mutex.
 * stop() ends the line thread by writing to the wake pipe and joining it, and must run before the
 * line is closed or reopened.
 */
#include "DeviceEmulator.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>

#include "InProcessDevice.h"

namespace emu {

namespace {

// Splits a duration into whole seconds and a nanosecond remainder for ppoll; for example 1.25 s
// gives {1, 250000000}. Callers pass only durations they have already checked are not negative.
timespec toTimespec(std::chrono::nanoseconds duration) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(duration);
    return {static_cast<time_t>(seconds.count()), static_cast<long>((duration - seconds).count())};
}

}  // namespace

// Builds the state and responder, then the pseudo-terminal, then both pipes, and starts the line
// thread last, so that serve finds every descriptor it polls already open.
DeviceEmulator::DeviceEmulator(DeviceProfile profile, std::filesystem::path linkPath)
    : m_profile(profile), m_state(profile.eepromSize) {
    m_state.setPart(profile.part);
    m_responder = makeResponder(m_state, m_profile, m_faults, m_log);
    m_pty = linkPath.empty() ? std::make_unique<PtyPair>(PtyPair::Link::Temporary)
                             : std::make_unique<PtyPair>(std::move(linkPath));
    if (::pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::system_error(errno, std::generic_category(), "pipe2");
    // The first pipe's ends are closed before throwing, because the destructor does not run for an
    // object whose constructor threw.
    if (::pipe2(m_cut, O_CLOEXEC | O_NONBLOCK) != 0) {
        const int error = errno;
        ::close(m_wake[0]);
        ::close(m_wake[1]);
        throw std::system_error(error, std::generic_category(), "pipe2");
    }
    start();
}

// Both threads are joined before the pipes close, since serve, writeAll and sleepUntil poll m_wake
// and m_cut.
DeviceEmulator::~DeviceEmulator() {
    stopStreaming();
    stop();
    ::close(m_wake[0]);
    ::close(m_wake[1]);
    ::close(m_cut[0]);
    ::close(m_cut[1]);
}

std::string DeviceEmulator::devicePath() const {
    std::lock_guard lock(m_mutex);
    return m_pty->linkPath().string();
}

std::string DeviceEmulator::slavePath() const {
    std::lock_guard lock(m_mutex);
    return m_pty->slavePath();
}

std::optional<LineSettings> DeviceEmulator::lineSettings() const {
    std::lock_guard lock(m_mutex);
    return m_pty->lineSettings();
}

void DeviceEmulator::unplug() {
    stop();
    std::lock_guard lock(m_mutex);
    // Whatever the frame begun would have got, there is no line to send it on.
    m_responder->lineQuiet();
    m_pty->close();
}

// A line that is still open makes this a no-op, so a second call changes nothing.
void DeviceEmulator::plugBack() {
    {
        std::lock_guard lock(m_mutex);
        if (m_pty->isOpen()) return;
    }
    // A device that hung up by itself left its line thread ended, not joined.
    stop();
    {
        std::lock_guard lock(m_mutex);
        m_pty->reopen();
    }
    start();
}

// Only records the plan; hangUpDuring, on the line thread, counts answers down from `answer` and
// acts on the one that brings the count to zero.
void DeviceEmulator::unplugDuringAnswer(int answer, std::size_t bytesFirst,
                                        std::function<void()> onHangUp) {
    std::lock_guard lock(m_mutex);
    m_answersBeforeHangUp = answer;
    m_hangUpAfterBytes = bytesFirst;
    m_onHangUp = std::move(onHangUp);
}

bool DeviceEmulator::hangUpDuring(const Transmission& answer) {
    std::function<void()> onHangUp;
    Transmission first = answer;
    {
        std::lock_guard lock(m_mutex);
        // With answer 2, the next reply takes the count from 2 to 1 and goes out whole, and the
        // one after takes it to 0 and is cut; a count of 0 or less means no hang-up is planned.
        if (m_answersBeforeHangUp <= 0 || --m_answersBeforeHangUp > 0) return false;
        // Keeps at most the first m_hangUpAfterBytes bytes; with 0 nothing is sent. The callback
        // is moved out so it runs once, outside the lock.
        first.bytes.resize(std::min(first.bytes.size(), m_hangUpAfterBytes));
        onHangUp = std::move(m_onHangUp);
    }
    if (!first.bytes.empty()) transmit(first);
    // Before the line goes: whoever sees the hang-up must find it noted.
    if (onHangUp) onHangUp();
    {
        std::lock_guard lock(m_mutex);
        m_responder->lineQuiet();
        m_pty->close();
    }
    // True makes answer() return false, which ends serve; plugBack later joins that ended thread
    // and reopens the line.
    return true;
}

void DeviceEmulator::moveCableTo(DeviceEmulator& other) {
    const DeviceProfile profile = other.profile();
    // The lambda returns DeviceState by value, so this is a copy taken under the other device's
    // lock before this one's lock is held; the two mutexes are never held together.
    DeviceState state = other.withState([](DeviceState& s) { return s; });
    std::lock_guard lock(m_mutex);
    m_profile = profile;
    m_state = std::move(state);
    m_faults.clear();
    m_log.clear();
    m_cableOut = false;
    // Whatever the old device had begun to take in is lost with it.
    m_responder = makeResponder(m_state, m_profile, m_faults, m_log);
}

// A fresh responder forgets any partial request. An answer being written, and not already cut, has
// its unsent tail logged: 8 bytes with 3 sent logs bytes 3 to 7. One byte on m_cut then wakes the
// sending thread's poll.
void DeviceEmulator::pullCable() {
    std::lock_guard lock(m_mutex);
    m_cableOut = true;
    m_responder = makeResponder(m_state, m_profile, m_faults, m_log);
    if (!m_outgoing || m_outgoing->cut) return;
    m_outgoing->cut = true;
    noteCut({m_outgoing->bytes.begin() + static_cast<std::ptrdiff_t>(m_outgoing->sent),
             m_outgoing->bytes.end()});
    const std::uint8_t wake = 1;
    while (::write(m_cut[1], &wake, 1) < 0 && errno == EINTR) {
    }
}

void DeviceEmulator::noteCut(std::vector<std::uint8_t> unsent) {
    // An answer that had fully left has an empty tail and leaves no log entry.
    if (!unsent.empty()) m_log.record(Direction::Sent, std::move(unsent), kCutByTheCableMove);
}

bool DeviceEmulator::answerCut() const {
    std::lock_guard lock(m_mutex);
    return m_outgoing && m_outgoing->cut;
}

bool DeviceEmulator::isCableOut() const {
    std::lock_guard lock(m_mutex);
    return m_cableOut;
}

void DeviceEmulator::startStreaming(std::chrono::microseconds interval, std::uint8_t byte) {
    // Any running stream is joined first, so at most one stream thread exists.
    stopStreaming();
    m_streamStop = false;
    m_streamThread = std::thread(&DeviceEmulator::stream, this, interval, byte);
}

void DeviceEmulator::stopStreaming() {
    if (!m_streamThread.joinable()) return;
    m_streamStop = true;
    m_streamThread.join();
}

// Deadlines advance by interval from the start, so a late wake-up does not shift later bytes. A
// byte the write does not take is dropped and not counted.
void DeviceEmulator::stream(std::chrono::microseconds interval, std::uint8_t byte) {
    Clock::time_point next = Clock::now();
    while (!m_streamStop) {
        next += interval;
        std::this_thread::sleep_until(next);
        // Under the lock, so that an unplug cannot close the line under the write.
        std::lock_guard lock(m_mutex);
        // Skipped ticks keep the schedule, so streaming resumes on time after plugBack or
        // moveCableTo.
        if (!m_pty->isOpen() || m_cableOut) continue;
        if (::write(m_pty->masterFd(), &byte, 1) == 1) ++m_streamed;
    }
}

bool DeviceEmulator::isPlugged() const {
    std::lock_guard lock(m_mutex);
    return m_pty->isOpen();
}

DeviceProfile DeviceEmulator::profile() const {
    std::lock_guard lock(m_mutex);
    return m_profile;
}

void DeviceEmulator::setBusAddress(int busAddress) {
    std::lock_guard lock(m_mutex);
    m_profile.busAddress = busAddress;
}

std::uint8_t DeviceEmulator::ram(int address) const {
    std::lock_guard lock(m_mutex);
    return m_state.ram(address);
}

std::vector<std::uint8_t> DeviceEmulator::ram(int address, int count) const {
    std::lock_guard lock(m_mutex);
    return m_state.readRam(address, count);
}

void DeviceEmulator::setRam(int address, const std::vector<std::uint8_t>& data) {
    std::lock_guard lock(m_mutex);
    m_state.writeRam(address, data);
}

std::uint8_t DeviceEmulator::eeprom(int address) const {
    std::lock_guard lock(m_mutex);
    return m_state.eeprom(address);
}

std::vector<std::uint8_t> DeviceEmulator::eeprom(int address, int count) const {
    std::lock_guard lock(m_mutex);
    return m_state.readEeprom(address, count);
}

void DeviceEmulator::setEeprom(int address, const std::vector<std::uint8_t>& data) {
    std::lock_guard lock(m_mutex);
    m_state.writeEeprom(address, data);
}

bool DeviceEmulator::eepromLocked() const {
    std::lock_guard lock(m_mutex);
    return m_state.eepromLocked();
}

void DeviceEmulator::setEepromLocked(bool locked) {
    std::lock_guard lock(m_mutex);
    m_state.setEepromLocked(locked);
}

int DeviceEmulator::commandCount(DeviceCommand command) const {
    std::lock_guard lock(m_mutex);
    return m_state.commandCount(command);
}

void DeviceEmulator::injectFault(const Fault& fault, int exchanges) {
    std::lock_guard lock(m_mutex);
    m_faults.push(fault, exchanges);
}

void DeviceEmulator::clearFaults() {
    std::lock_guard lock(m_mutex);
    m_faults.clear();
}

std::size_t DeviceEmulator::pendingFaults() const {
    std::lock_guard lock(m_mutex);
    // Counts queued exchange faults and pending verify mismatches together.
    return m_faults.pendingExchanges() +
           static_cast<std::size_t>(m_faults.pendingVerifyMismatches());
}

void DeviceEmulator::start() {
    m_thread = std::thread(&DeviceEmulator::serve, this);
}

// Wakes the line thread through the pipe, joins it, then empties the pipe, so the next serve does
// not find a stale wake-up and return at once. The write is retried only when a signal interrupts
// it.
void DeviceEmulator::stop() {
    if (!m_thread.joinable()) return;
    const std::uint8_t wake = 1;
    while (::write(m_wake[1], &wake, 1) < 0 && errno == EINTR) {
    }
    m_thread.join();
    std::uint8_t drain[16];
    while (::read(m_wake[0], drain, sizeof drain) > 0) {
    }
}

// The deadline is the last byte's time plus the responder's frame gap at the current settings, or
// at default LineSettings when the port has set none.
std::optional<DeviceEmulator::Clock::time_point> DeviceEmulator::frameEnd(
    Clock::time_point lastByte) const {
    std::lock_guard lock(m_mutex);
    if (!m_responder->inFrame()) return std::nullopt;
    const auto settings = m_pty->lineSettings();
    return lastByte + m_responder->frameGap(settings ? *settings : LineSettings{});
}

bool DeviceEmulator::endFrame() {
    std::optional<Transmission> reply;
    {
        std::lock_guard lock(m_mutex);
        reply = m_responder->lineQuiet();
    }
    // No reply counts as success, so serve keeps running.
    return !reply || answer(*reply);
}

bool DeviceEmulator::answer(const Transmission& reply) {
    // hangUpDuring runs first; when it cut the answer, false ends serve.
    return !hangUpDuring(reply) && transmit(reply);
}

void DeviceEmulator::serve() {
    // Read once; unplug and plugBack stop this thread before closing or reopening the line, and
    // hangUpDuring's close is followed by this thread returning.
    const int master = m_pty->masterFd();
    Clock::time_point lastByte = Clock::now();
    std::uint8_t buffer[256];
    for (;;) {
        const auto frameEnds = frameEnd(lastByte);
        timespec timeout{};
        // Clamped at zero, so a frame end already past polls without waiting; outside a frame
        // there is no timeout and ppoll blocks.
        if (frameEnds)
            timeout = toTimespec(
                std::max<Clock::duration>(Clock::duration::zero(), *frameEnds - Clock::now()));
        pollfd fds[2] = {{m_wake[0], POLLIN, 0}, {master, POLLIN, 0}};
        const int ready = ::ppoll(fds, 2, frameEnds ? &timeout : nullptr, nullptr);
        if (ready < 0 && errno == EINTR) continue;
        // A poll error other than EINTR, or any event on the wake pipe, ends the thread.
        if (ready < 0 || fds[0].revents != 0) return;
        // Quiet until the frame end: the frame is complete, and lastByte restarts so the next
        // deadline is measured anew.
        if (ready == 0) {
            if (!endFrame()) return;
            lastByte = Clock::now();
            continue;
        }
        // Bytes this thread finds only after the frame's time has run out
        // count as coming after the silence: once the thread was kept from
        // the line, whether they came in time cannot be told, and taken as
        // inside the frame they could glue a new request to the remains of
        // an old one.
        if (frameEnds && Clock::now() >= *frameEnds && !endFrame()) return;
        const ssize_t count = ::read(master, buffer, sizeof buffer);
        if (count < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (count <= 0) {
            // The line is gone; nothing is left to serve but the stop.
            pollfd wake{m_wake[0], POLLIN, 0};
            while (::poll(&wake, 1, -1) < 0 && errno == EINTR) {
            }
            return;
        }
        lastByte = Clock::now();
        // The request occupies the line for count character times after its last byte, so a reply
        // cannot begin before it; 10 bytes at 8N1 and 9600 baud, about 1.04 ms each, hold the line
        // about 10.4 ms.
        if (m_pacing) m_lineFreeAt = std::max(m_lineFreeAt, lastByte) + count * characterTime();
        {
            std::lock_guard lock(m_mutex);
            // These bytes are logged as lost and never reach the responder.
            if (m_cableOut) {
                m_log.record(Direction::Received, {buffer, buffer + count},
                             "lost: the cable is off the unit");
                continue;
            }
        }
        // Fed one byte at a time, so a reply can go out in the middle of a buffer; the remaining
        // bytes reach the responder only after it.
        for (ssize_t i = 0; i < count; ++i) {
            std::optional<Transmission> reply;
            {
                std::lock_guard lock(m_mutex);
                reply = m_responder->receive(buffer[i]);
            }
            if (!reply) continue;
            if (!answer(*reply)) return;
            // The gap for the next frame is measured from the end of the reply, not from when the
            // request arrived.
            lastByte = Clock::now();
        }
    }
}

// m_outgoing is set before the first write, so pullCable can cut the answer and log its unsent
// tail, and it is reset at the end whatever happened.
bool DeviceEmulator::transmit(const Transmission& transmission) {
    const auto& bytes = transmission.bytes;
    {
        std::lock_guard lock(m_mutex);
        // The cable came off between the answer's making and its sending.
        if (m_cableOut) {
            noteCut(bytes);
            // A cut answer is not an error; serve carries on.
            return true;
        }
        m_outgoing = Outgoing{bytes};
    }
    const bool pacing = m_pacing;
    const auto charTime = pacing ? characterTime() : std::chrono::microseconds{0};
    Clock::time_point next = Clock::now() + transmission.before;
    bool going = true;
    // Without pacing or gaps between bytes, waits out `before` and writes everything at once;
    // otherwise each byte gets its own deadline.
    if (!pacing && transmission.between.count() == 0) {
        going = sleepUntil(next) && writeAll(bytes.data(), bytes.size());
    } else {
        // Each byte leaves when its last bit would have: deadlines follow one
        // another, so late wake-ups do not slow the line down.
        for (std::size_t i = 0; going && i < bytes.size() && !answerCut(); ++i) {
            if (i > 0) next += transmission.between;
            // With pacing and a character time of 1042 us, byte i leaves at max(next,
            // m_lineFreeAt) + 1042 us, so received bytes still holding the line push the answer
            // back.
            const Clock::time_point done =
                (pacing ? std::max(next, m_lineFreeAt) : next) + charTime;
            going = sleepUntil(done) && writeAll(&bytes[i], 1);
            // A byte withheld because of a cut does not occupy the line.
            if (pacing && !answerCut()) m_lineFreeAt = done;
            next = done;
        }
    }
    std::lock_guard lock(m_mutex);
    m_outgoing.reset();
    return going;
}

// Each write happens under the lock after a check of the cut flag, so `sent` counts exactly the
// bytes that left before a cut.
bool DeviceEmulator::writeAll(const std::uint8_t* data, std::size_t size) {
    const int master = m_pty->masterFd();
    while (size > 0) {
        ssize_t written = 0;
        int error = 0;
        {
            // Under the lock, so that a cable pulled meanwhile finds what
            // has left counted.
            std::lock_guard lock(m_mutex);
            // A unit the cable came off sends no more of its answer.
            if (m_outgoing && m_outgoing->cut) return true;
            written = ::write(master, data, size);
            error = errno;
            if (written > 0 && m_outgoing) m_outgoing->sent += static_cast<std::size_t>(written);
        }
        if (written > 0) {
            data += written;
            size -= static_cast<std::size_t>(written);
            continue;
        }
        if (written < 0 && error == EINTR) continue;
        if (written < 0 && error != EAGAIN) return true;  // the far side is gone: drop the reply
        // The far side's input is full: wait for room, for the cut or for
        // the stop.
        pollfd fds[3] = {{m_wake[0], POLLIN, 0}, {master, POLLOUT, 0}, {m_cut[0], POLLIN, 0}};
        // Waits without a timeout for room on the line, a cut or a stop.
        if (::poll(fds, 3, -1) < 0 && errno != EINTR) return false;
        // A stop request makes transmit report false.
        if (fds[0].revents != 0) return false;
        // Draining stops the poll from waking again at once; the next pass then sees the cut flag
        // and returns.
        if (fds[2].revents != 0) drainCutWakeUps();
    }
    return true;
}

// True when the deadline passes or the answer is cut; false on a stop or a poll error. A leftover
// cut wake-up with no cut answer is drained and the wait goes on.
bool DeviceEmulator::sleepUntil(Clock::time_point deadline) {
    for (;;) {
        const auto left = deadline - Clock::now();
        if (left <= Clock::duration::zero() || answerCut()) return true;
        const timespec timeout = toTimespec(left);
        pollfd fds[2] = {{m_wake[0], POLLIN, 0}, {m_cut[0], POLLIN, 0}};
        const int ready = ::ppoll(fds, 2, &timeout, nullptr);
        if (ready < 0 && errno != EINTR) return false;
        if (ready > 0 && fds[0].revents != 0) return false;
        // A cut of an answer before this one may have left its wake-up.
        if (ready > 0 && fds[1].revents != 0) drainCutWakeUps();
    }
}

// The pipe is non-blocking, so this reads until it is empty and then stops.
void DeviceEmulator::drainCutWakeUps() {
    std::uint8_t drain[16];
    while (::read(m_cut[0], drain, sizeof drain) > 0) {
    }
}

// Falls back to default LineSettings until the port owner has set any.
std::chrono::microseconds DeviceEmulator::characterTime() const {
    std::lock_guard lock(m_mutex);
    const auto settings = m_pty->lineSettings();
    return (settings ? *settings : LineSettings{}).characterTime();
}

}  // namespace emu
