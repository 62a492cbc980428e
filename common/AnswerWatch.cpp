#include "common/AnswerWatch.h"

#include <utility>

namespace {
AnswerWatch* g_watch = nullptr;
}  // namespace

void AnswerWatch::reportFailedAttempt() {
    if (g_watch) g_watch->attemptFailed();
}

void AnswerWatch::reportAnswer() {
    if (g_watch) g_watch->answered();
}

AnswerWatch* AnswerWatch::setCurrent(AnswerWatch* watch) {
    return std::exchange(g_watch, watch);
}
