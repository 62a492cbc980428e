/*
 * Opens a raw pseudo-terminal pair and, when a link path is set, keeps a symbolic link pointing at
 * its slave. open() creates and unlocks the master, opens the slave, makes the line raw at 9600
 * baud and the master non-blocking, then calls pointLink(); a failure at any step closes what was
 * opened before the exception leaves. pointLink() checks the path with linkRefusal() and swaps a
 * fresh link in by rename, while close() removes the link only while it still points at this
 * pair's slave. reopen() is close() then open(), so the same link name gets a new slave behind it.
 */
#include "PtyPair.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace emu {

namespace {

[[noreturn]] void fail(const char* what) {
    // errno is read at the throw, so a caller that cleans up first must restore it, as open()
    // does.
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

// What stands at a path, in a refusal's words.
const char* kindOf(std::filesystem::file_type type) {
    switch (type) {
        case std::filesystem::file_type::regular:
            return "a file";
        case std::filesystem::file_type::block:
        case std::filesystem::file_type::character:
            return "a device";
        case std::filesystem::file_type::fifo:
            return "a pipe";
        case std::filesystem::file_type::socket:
            return "a socket";
        default:
            return "a file of another kind";
    }
}

}  // namespace

std::optional<std::string> PtyPair::linkRefusal(const std::filesystem::path& linkPath) {
    namespace fs = std::filesystem;
    // An empty path means no link is wanted, so nothing is refused.
    if (linkPath.empty()) return std::nullopt;
    const std::string name = linkPath.string();
    std::error_code error;
    // symlink_status looks at the entry itself, not at what it points to, so a dangling link still
    // counts as a link; type none means the status could not be read, and error says why.
    const fs::file_type type = fs::symlink_status(linkPath, error).type();
    if (type == fs::file_type::none) return name + ": " + error.message();
    if (type == fs::file_type::directory)
        return name + ": a folder; the link needs a name of its own in it";
    // A free name (not_found) and an existing link both pass: the first is created, the second
    // replaced by pointLink.
    if (type != fs::file_type::not_found && type != fs::file_type::symlink)
        return name + ": " + kindOf(type) +
               ", not a link; it is left as it is (only a link, such as one a killed run "
               "left, is replaced)";
    const fs::path folder = linkPath.parent_path();
    const std::string where =
        folder.empty() ? "the current folder" : "its folder " + folder.string();
    // An empty parent, as for a bare name such as "ttyX", stands for the current folder.
    const fs::file_type folderType = fs::status(folder.empty() ? "." : folder, error).type();
    if (folderType == fs::file_type::none) return name + ": " + where + ": " + error.message();
    if (folderType == fs::file_type::not_found) return name + ": " + where + " does not exist";
    if (folderType != fs::file_type::directory) return name + ": " + where + " is not a folder";
    // Creating an entry in the folder and renaming it there needs both write and search
    // permission.
    if (::access(folder.empty() ? "." : folder.c_str(), W_OK | X_OK) != 0)
        return name + ": " + where + " is not writable";
    return std::nullopt;
}

PtyPair::PtyPair(Link link) {
    if (link == Link::Temporary) {
        // mkdtemp fills in the trailing XXXXXX in place, so the pattern is held in a modifiable
        // string.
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
        // Errors are ignored because a destructor must not throw.
        std::filesystem::remove_all(m_ownedDirectory, ignored);
    }
}

std::string PtyPair::devicePath() const {
    return m_linkPath.empty() ? m_slavePath : m_linkPath.string();
}

void PtyPair::open() {
    // O_NOCTTY keeps the pseudo-terminal from becoming the test process's controlling terminal.
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0) fail("posix_openpt");
    char name[128];
    if (::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0 ||
        ::ptsname_r(m_master, name, sizeof name) != 0) {
        // errno is saved because close() makes system calls that may overwrite it before fail()
        // reads it.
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
    // The master is then made non-blocking, so the test side can read it without stalling when
    // nothing has come.
    makeRaw(m_slave);
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    try {
        pointLink();
    } catch (...) {
        close();
        throw;
    }
}

void PtyPair::pointLink() {
    namespace fs = std::filesystem;
    if (m_linkPath.empty()) return;
    // Looked at each time, right before: a path the pair left while it was
    // closed may have become someone's file since.
    if (const std::optional<std::string> refusal = linkRefusal(m_linkPath))
        throw std::invalid_argument(*refusal);
    // Made beside the link, under a name nothing has yet, and renamed over
    // it, so that the name never dangles and nothing but a link is replaced.
    std::error_code error;
    // Names tried in turn: link.new, link.new1, link.new2 and so on up to 100; a taken name is
    // skipped, any other error ends the loop.
    for (int tries = 0; tries < 100; ++tries) {
        fs::path fresh = m_linkPath;
        fresh += ".new" + (tries ? std::to_string(tries) : std::string());
        fs::create_symlink(m_slavePath, fresh, error);
        if (error == std::errc::file_exists) continue;
        if (error) break;
        fs::rename(fresh, m_linkPath, error);
        if (!error) return;
        std::error_code ignored;
        // After a failed rename the fresh link is removed so no stray .new entry remains, and the
        // rename's error is thrown.
        fs::remove(fresh, ignored);
        break;
    }
    // Also reached when all 100 names were taken; error then holds file_exists.
    throw std::system_error(error, "cannot make the link " + m_linkPath.string());
}

void PtyPair::close() {
    // Only the pair's own link goes: what stands there in its place now is
    // someone else's.
    std::error_code error;
    // With an error code, read_symlink yields an empty path for anything that is not a link, and
    // that never equals a non-empty slave path, so only this pair's own link is removed.
    if (!m_linkPath.empty() && !m_slavePath.empty() &&
        std::filesystem::read_symlink(m_linkPath, error) == m_slavePath)
        std::filesystem::remove(m_linkPath, error);
    if (m_slave >= 0) ::close(m_slave);
    if (m_master >= 0) ::close(m_master);
    // Descriptors at -1 make a second close() do nothing, as when the destructor follows an
    // explicit close().
    m_slave = -1;
    m_master = -1;
    // An empty slave path also keeps a later close() from touching the link.
    m_slavePath.clear();
}

void PtyPair::reopen() {
    close();
    open();
}

std::optional<LineSettings> PtyPair::lineSettings() const {
    termios attributes{};
    // Nothing while closed or when the attributes cannot be read.
    if (m_slave < 0 || ::tcgetattr(m_slave, &attributes) != 0) return std::nullopt;
    return LineSettings::fromTermios(attributes);
}

int PtyPair::unreadOnSlave() const {
    int count = 0;
    // Zero both while closed and on failure, so either looks like an empty buffer.
    if (m_slave < 0 || ::ioctl(m_slave, FIONREAD, &count) != 0) return 0;
    return count;
}

}  // namespace emu
