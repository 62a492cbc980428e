/*
 * Turns a function into an event filter parented to the watched object, so it dies with that
 * object.
 */
#include "ventora/sensors/transmitter/EventHook.h"

namespace ventora::transmitter {

EventHook::EventHook(QObject* watched, Handler handler)
    : QObject(watched), m_handler(std::move(handler)) {
    watched->installEventFilter(this);
}

bool EventHook::eventFilter(QObject* watched, QEvent* event) {
    return m_handler(watched, event);
}

}  // namespace ventora::transmitter
