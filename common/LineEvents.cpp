#include "common/LineEvents.h"

#include <optional>

#include "common/Clock.h"

namespace LineEvents {

namespace {

uint64_t g_count = 0;
// The last time bytes went out or an awaited reply came; none before the
// first.
std::optional<double> g_lastActive;
// The last time a wait found the reply it waited for missing.
std::optional<double> g_lastAwaited;
// The quiet spell going on now has been counted already.
bool g_spellCounted = false;
// The last time the program saw the line: bytes went out, a reply came in,
// or a wait looked for one.
std::optional<double> g_lastSeen;
// The program did not see the line for more than QuietSeconds since it was
// last active (it was held, between two of its looks).
bool g_unseenSinceActive = false;

// The program sees the line now; whether it had not for more than
// QuietSeconds.
bool seen(double now) {
    const bool unseen = g_lastSeen && (now - *g_lastSeen > QuietSeconds || now < *g_lastSeen);
    g_lastSeen = now;
    return unseen;
}

void countQuietSpell(double now) {
    if (g_spellCounted) return;
    // A clock that went back (another one installed) tells nothing of the
    // spell: it counts.
    const bool quiet = !g_lastActive || now - *g_lastActive > QuietSeconds || now < *g_lastActive;
    if (!quiet) return;
    ++g_count;
    g_spellCounted = true;
}

void active(double now) {
    g_lastActive = now;
    g_spellCounted = false;
}

}  // namespace

void sent() {
    const double now = Clock::current().monotonicSeconds();
    seen(now);
    countQuietSpell(now);
    active(now);
    g_unseenSinceActive = false;
}

void awaited(double monotonicSeconds) {
    g_lastAwaited = monotonicSeconds;
    if (seen(monotonicSeconds)) g_unseenSinceActive = true;
}

void answered() {
    // The reply came after the request went out and after every wait that
    // missed it: the earliest it may have come is when the line was last
    // known alive.
    const double now = Clock::current().monotonicSeconds();
    double came = g_lastActive.value_or(now);
    if (g_lastAwaited && *g_lastAwaited > came && *g_lastAwaited <= now) came = *g_lastAwaited;
    // Held between the reply's coming and its handling: unseen since.
    const bool unseen = seen(now);
    active(came);
    g_unseenSinceActive = unseen;
}

void exchangeFailed() {
    ++g_count;
}

void asked() {
    ++g_count;
}

uint64_t count() {
    countQuietSpell(Clock::current().monotonicSeconds());
    return g_count;
}

bool alive() {
    return !g_unseenSinceActive && !seen(Clock::current().monotonicSeconds());
}

uint64_t countAtLastActivity() {
    return g_count;
}

}  // namespace LineEvents
