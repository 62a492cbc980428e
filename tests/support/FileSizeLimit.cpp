/*
 * Imposes a file size limit through RLIMIT_FSIZE, either in a forked child that runs a body and
 * reports through its exit status, or in this process for a scope that restores the soft limit and
 * SIGXFSZ handling.
 */
#include "FileSizeLimit.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace filelimit {

int run(qint64 limit, const std::function<int()>& body, AtLimit atLimit) {
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        if (atLimit == AtLimit::WriteFails) std::signal(SIGXFSZ, SIG_IGN);
        // A body that hangs must not hang the test.
        ::alarm(60);
        const rlimit size{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
        int code = 255;
        // If the limit cannot be set the body never runs and the child exits with 255.
        if (::setrlimit(RLIMIT_FSIZE, &size) == 0) {
            try {
                code = body();
            } catch (...) {
                code = 255;
            }
        }
        // No exit handlers or static destructors of the test program in the child.
        ::_exit(code);
    }
    int status = 0;
    // Retries a wait interrupted by a signal.
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Scoped::Scoped(qint64 limit) {
    rlimit size{};
    ::getrlimit(RLIMIT_FSIZE, &size);
    m_soft = static_cast<qint64>(size.rlim_cur);
    m_handler = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit changes, under the same hard limit.
    size.rlim_cur = static_cast<rlim_t>(limit);
    ::setrlimit(RLIMIT_FSIZE, &size);
}

Scoped::~Scoped() {
    rlimit size{};
    ::getrlimit(RLIMIT_FSIZE, &size);
    size.rlim_cur = static_cast<rlim_t>(m_soft);
    ::setrlimit(RLIMIT_FSIZE, &size);
    std::signal(SIGXFSZ, m_handler);
}

}  // namespace filelimit
