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
    countQuietSpell(now);
    active(now);
}

void awaited(double monotonicSeconds) {
    g_lastAwaited = monotonicSeconds;
}

void answered() {
    // The reply came after the request went out and after every wait that
    // missed it: the earliest it may have come is when the line was last
    // known alive.
    const double now = Clock::current().monotonicSeconds();
    double came = g_lastActive.value_or(now);
    if (g_lastAwaited && *g_lastAwaited > came && *g_lastAwaited <= now) came = *g_lastAwaited;
    active(came);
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

uint64_t countAtLastActivity() {
    return g_count;
}

}  // namespace LineEvents
