#pragma once

#include <QtGlobal>
#include <functional>

// A full disk on demand: the body runs in a child process whose files may not
// grow past `limit` bytes, so a write beyond it fails as on a full file
// system. The child reports through its exit code; the parent then looks at
// what is left on disk.
namespace filelimit {

enum class AtLimit {
    WriteFails,   // SIGXFSZ ignored: the write returns EFBIG
    ProcessDies,  // SIGXFSZ kills the child in the middle of its write
};

// body's result (0..255) as the child's exit code, 255 when it threw
// something, or -1 when the child did not exit on its own.
int run(qint64 limit, const std::function<int()>& body, AtLimit atLimit = AtLimit::WriteFails);

}  // namespace filelimit

namespace filelimit {

// A full disk in this very process while it lives: no file it writes may grow
// past `limit` bytes, the write beyond failing with SIGXFSZ ignored. The
// limit and the signal's handling before are put back when it ends.
class Scoped {
public:
    explicit Scoped(qint64 limit);
    ~Scoped();
    Scoped(const Scoped&) = delete;
    Scoped& operator=(const Scoped&) = delete;

private:
    qint64 m_soft = 0;
    void (*m_handler)(int) = nullptr;
};

}  // namespace filelimit
