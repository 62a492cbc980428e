/*
 * Opens a serial device non-blocking with plain POSIX calls, configures it from LineSettings, and
 * moves bytes with write, read and poll. send() writes until every byte is out, waiting in poll
 * whenever the device is full; receive() reads in chunks of at most 256 bytes against a single
 * deadline and returns whatever came; exchange() is a send followed by a receive. The object owns
 * the descriptor and the destructor closes it.
 */
#include "RawSerialPort.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <system_error>
#include <utility>

namespace emu {

namespace {

[[noreturn]] void fail(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

// clang-format off
constexpr std::array<std::pair<int, speed_t>, 12> kSpeeds{{
    {50, B50},     {300, B300},     {1200, B1200},   {2400, B2400},   {4800, B4800},
    {9600, B9600}, {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200},
    {230400, B230400}, {460800, B460800},
}};
// clang-format on

speed_t speedOf(int baud) {
    // Only the twelve rates in kSpeeds are accepted; any other, such as 14400, throws with EINVAL.
    for (const auto& [rate, code] : kSpeeds)
        if (rate == baud) return code;
    errno = EINVAL;
    fail("unsupported baud rate");
}

}  // namespace

RawSerialPort::RawSerialPort(const std::string& path, const LineSettings& settings) {
    m_fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0) fail("open serial device");
    try {
        setLineSettings(settings);
    } catch (...) {
        ::close(m_fd);
        throw;
    }
}

RawSerialPort::~RawSerialPort() {
    ::close(m_fd);
}

void RawSerialPort::setLineSettings(const LineSettings& settings) {
    termios attributes{};
    if (::tcgetattr(m_fd, &attributes) != 0) fail("tcgetattr");
    ::cfmakeraw(&attributes);
    attributes.c_cflag |= CLOCAL | CREAD;
    // Size, stop and parity bits are cleared so only the requested ones remain: dataBits 7 gives
    // CS7 and any other value CS8; parity 'e' sets PARENB alone, 'o' adds PARODD, 'n' sets
    // neither.
    attributes.c_cflag &= ~(CSIZE | CSTOPB | PARENB | PARODD);
    attributes.c_cflag |= settings.dataBits == 7 ? CS7 : CS8;
    if (settings.stopBits == 2) attributes.c_cflag |= CSTOPB;
    if (settings.parity != 'n') attributes.c_cflag |= PARENB;
    if (settings.parity == 'o') attributes.c_cflag |= PARODD;
    ::cfsetispeed(&attributes, speedOf(settings.baud));
    ::cfsetospeed(&attributes, speedOf(settings.baud));
    if (::tcsetattr(m_fd, TCSANOW, &attributes) != 0) fail("tcsetattr");
}

void RawSerialPort::send(const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(m_fd, bytes.data() + done, bytes.size() - done);
        if (written > 0) {
            done += static_cast<std::size_t>(written);
        } else if (errno == EAGAIN) {
            // Waits with no time-out until the device can take more, then the loop writes the
            // rest.
            pollfd out{m_fd, POLLOUT, 0};
            ::poll(&out, 1, -1);
        } else if (errno != EINTR) {
            fail("write serial device");
        }
    }
}

std::vector<std::uint8_t> RawSerialPort::receive(std::size_t count,
                                                 std::chrono::milliseconds timeout) {
    using Clock = std::chrono::steady_clock;
    // One deadline covers the whole call, so several partial reads together take no longer than
    // timeout.
    const auto deadline = Clock::now() + timeout;
    std::vector<std::uint8_t> received;
    while (received.size() < count) {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) break;
        pollfd in{m_fd, POLLIN, 0};
        const int ready = ::poll(&in, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        // A time-out, a poll error, or readiness without POLLIN, such as a hang-up alone, ends the
        // wait with the bytes read so far.
        if (ready <= 0 || !(in.revents & POLLIN)) break;
        std::uint8_t buffer[256];
        // Never asks for more than count still needs, so bytes after it stay queued for the next
        // call.
        const std::size_t wanted = std::min(sizeof buffer, count - received.size());
        const ssize_t n = ::read(m_fd, buffer, wanted);
        // End of file or an error other than EAGAIN and EINTR also ends the wait; those two go
        // round the loop again.
        if (n > 0)
            received.insert(received.end(), buffer, buffer + n);
        else if (n == 0 || (errno != EAGAIN && errno != EINTR))
            break;
    }
    return received;
}

std::vector<std::uint8_t> RawSerialPort::exchange(const std::vector<std::uint8_t>& request,
                                                  std::size_t replyLength,
                                                  std::chrono::milliseconds timeout) {
    send(request);
    return receive(replyLength, timeout);
}

std::size_t RawSerialPort::waiting() const {
    int count = 0;
    if (::ioctl(m_fd, FIONREAD, &count) != 0) return 0;
    return static_cast<std::size_t>(count);
}

}  // namespace emu
