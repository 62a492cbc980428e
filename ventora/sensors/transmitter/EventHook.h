#pragma once

#include <QObject>
#include <functional>

namespace ventora::transmitter {

// An event filter made of a function, for the few controls whose events the
// window handles itself. Installed after another filter, it sees the events
// first; returning true stops them.
class EventHook : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<bool(QObject* watched, QEvent* event)>;
    EventHook(QObject* watched, Handler handler);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Handler m_handler;
};

}  // namespace ventora::transmitter
