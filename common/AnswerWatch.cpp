/*
 * Forwards each attempt report first to LineEvents, then to the watch installed through
 * setCurrent, if one is.
 */
#include "common/AnswerWatch.h"

#include <utility>

#include "common/LineEvents.h"

namespace {
AnswerWatch* g_watch = nullptr;
}  // namespace

void AnswerWatch::reportFailedAttempt() {
    LineEvents::exchangeFailed();
    if (g_watch) g_watch->attemptFailed();
}

void AnswerWatch::reportAnswer() {
    LineEvents::answered();
    if (g_watch) g_watch->answered();
}

AnswerWatch* AnswerWatch::setCurrent(AnswerWatch* watch) {
    return std::exchange(g_watch, watch);
}
