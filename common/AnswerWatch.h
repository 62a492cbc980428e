#pragma once

// Where the exchanges with a device report how their attempts go, as they go:
// each attempt that ends without an accepted reply, and each accepted reply.
// Every exchange of both device-link builds and of the program's own
// protocol (reads, writes and commands) reports here, and each report counts
// for what is known of the unit on the line (common/LineEvents.h): a failed
// attempt is a moment the cable may have moved across.
// A window that polls its device watches while the poll runs, so that it can
// show that the device is not answering from the first failed attempt rather
// than after the last one. With no watch installed the reports go nowhere.
class AnswerWatch {
public:
    virtual ~AnswerWatch() = default;

    virtual void attemptFailed() = 0;
    virtual void answered() = 0;

    static void reportFailedAttempt();
    static void reportAnswer();

    // Installs the watch in force (null: none) and returns the one installed
    // before. The caller keeps ownership.
    static AnswerWatch* setCurrent(AnswerWatch* watch);
};

// Installs a watch for the life of a scope; the one in force before comes back
// at its end.
class ScopedAnswerWatch {
public:
    explicit ScopedAnswerWatch(AnswerWatch& watch) : m_previous(AnswerWatch::setCurrent(&watch)) {}
    ~ScopedAnswerWatch() { AnswerWatch::setCurrent(m_previous); }
    ScopedAnswerWatch(const ScopedAnswerWatch&) = delete;
    ScopedAnswerWatch& operator=(const ScopedAnswerWatch&) = delete;

private:
    AnswerWatch* m_previous;
};
