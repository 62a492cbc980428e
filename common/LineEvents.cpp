#include "common/LineEvents.h"

namespace LineEvents {

namespace {
uint64_t g_count = 0;
}  // namespace

void happened() {
    ++g_count;
}

uint64_t count() {
    return g_count;
}

}  // namespace LineEvents
