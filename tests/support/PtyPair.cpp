#include "PtyPair.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace emu {

namespace {

[[noreturn]] void fail(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

void makeRaw(int fd) {
    termios attributes{};
    if (::tcgetattr(fd, &attributes) != 0) fail("tcgetattr");
    ::cfmakeraw(&attributes);
    // The line as a serial port starts out: 9600 baud, 8 data bits, no parity, 1 stop bit.
    attributes.c_cflag |= CLOCAL | CREAD;
    ::cfsetispeed(&attributes, B9600);
    ::cfsetospeed(&attributes, B9600);
    if (::tcsetattr(fd, TCSANOW, &attributes) != 0) fail("tcsetattr");
}

}  // namespace

PtyPair::PtyPair(Link link) {
    if (link == Link::Temporary) {
        std::string pattern = (std::filesystem::temp_directory_path() / "ventora-pty-XXXXXX");
        if (!::mkdtemp(pattern.data())) fail("mkdtemp");
        m_ownedDirectory = pattern;
        // Serial-port libraries name their lock files after the device's
        // file name, so each link gets a name of its own.
        m_linkPath = m_ownedDirectory / ("tty" + m_ownedDirectory.filename().string().substr(12));
    }
    open();
}

PtyPair::PtyPair(std::filesystem::path linkPath) : m_linkPath(std::move(linkPath)) {
    open();
}

PtyPair::~PtyPair() {
    close();
    if (!m_ownedDirectory.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_ownedDirectory, ignored);
    }
}

std::string PtyPair::devicePath() const {
    return m_linkPath.empty() ? m_slavePath : m_linkPath.string();
}

void PtyPair::open() {
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0) fail("posix_openpt");
    char name[128];
    if (::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0 ||
        ::ptsname_r(m_master, name, sizeof name) != 0) {
        const int error = errno;
        close();
        errno = error;
        fail("pseudo-terminal slave");
    }
    m_slavePath = name;
    m_slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_slave < 0) {
        const int error = errno;
        close();
        errno = error;
        fail("open pseudo-terminal slave");
    }
    makeRaw(m_slave);
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    pointLink();
}

void PtyPair::pointLink() {
    if (m_linkPath.empty()) return;
    // Made beside the link and renamed over it, so the name never dangles.
    const std::filesystem::path fresh = m_linkPath.string() + ".new";
    std::error_code ignored;
    std::filesystem::remove(fresh, ignored);
    std::filesystem::create_symlink(m_slavePath, fresh);
    std::filesystem::rename(fresh, m_linkPath);
}

void PtyPair::close() {
    if (!m_linkPath.empty()) {
        std::error_code ignored;
        std::filesystem::remove(m_linkPath, ignored);
    }
    if (m_slave >= 0) ::close(m_slave);
    if (m_master >= 0) ::close(m_master);
    m_slave = -1;
    m_master = -1;
    m_slavePath.clear();
}

void PtyPair::reopen() {
    close();
    open();
}

std::optional<LineSettings> PtyPair::lineSettings() const {
    termios attributes{};
    if (m_slave < 0 || ::tcgetattr(m_slave, &attributes) != 0) return std::nullopt;
    return LineSettings::fromTermios(attributes);
}

int PtyPair::unreadOnSlave() const {
    int count = 0;
    if (m_slave < 0 || ::ioctl(m_slave, FIONREAD, &count) != 0) return 0;
    return count;
}

}  // namespace emu
