#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "LineSettings.h"

namespace emu {

// A pseudo-terminal pair in raw mode: the test side works the master, the
// code under test opens the slave as its serial device. The pair keeps a
// descriptor of its own on the slave, so the master sees no hang-up when the
// serial port closes between transfers. A symbolic link can give the device
// a name that outlives the pair: close() removes it (the device is
// unplugged), reopen() points it at a new pair (the device is back).
class PtyPair {
public:
    enum class Link { None, Temporary };

    // Link::Temporary makes the link in a directory of its own, removed with the pair.
    explicit PtyPair(Link link = Link::None);
    // A link at this path. Throws std::invalid_argument with linkRefusal()'s
    // words when the link cannot be made there.
    explicit PtyPair(std::filesystem::path linkPath);
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    // -1 while closed. Non-blocking.
    int masterFd() const { return m_master; }
    // The pty's own name, such as /dev/pts/4; empty while closed.
    const std::string& slavePath() const { return m_slavePath; }
    // Empty without a link.
    const std::filesystem::path& linkPath() const { return m_linkPath; }
    // The name to open: the link when there is one, else the pty's own.
    std::string devicePath() const;
    bool isOpen() const { return m_master >= 0; }

    // What keeps a link from being made at linkPath, as "<path>: <why>";
    // nothing when it can be made. Only a link is ever replaced, such as
    // the one a killed run left behind: a file, a folder or anything else
    // there is someone's, and is left as it is.
    static std::optional<std::string> linkRefusal(const std::filesystem::path& linkPath);

    // Closes both sides: whoever has the slave open gets a hang-up, and the
    // link goes so that opening the device name fails (only while it is
    // still the pair's own link).
    void close();
    // A new pair behind the same link.
    void reopen();

    // What the slave's owner last set. A pseudo-terminal keeps the baud rate
    // and the stop bits but always reports 8 data bits without parity.
    std::optional<LineSettings> lineSettings() const;
    // Bytes that reached the slave side and nobody has read yet; what the
    // master writes gets there a moment later, from the kernel's own worker.
    int unreadOnSlave() const;

private:
    void open();
    void pointLink();

    int m_master = -1;
    int m_slave = -1;
    std::string m_slavePath;
    std::filesystem::path m_linkPath;
    std::filesystem::path m_ownedDirectory;
};

}  // namespace emu
