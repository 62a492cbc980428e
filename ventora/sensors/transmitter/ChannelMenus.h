#pragma once

#include <QString>
#include <array>

class QAction;
class QMenu;
class QWidget;

namespace ventora::sensors {
class SensorFrame;
}

namespace ventora::transmitter {

// The window's popup menus that the panels' pickers open, and whose
// captions name the channels: mChannels (item n for channel code n),
// mFChannels (item j for channel code j + 2, a function's input) and
// mTimeUnits. A stored channel is the index of an item, found again by its
// caption.
class ChannelMenus {
public:
    // The popups, children of the window; never in its menu bar.
    explicit ChannelMenus(QWidget* window);

    // The items of the channels the device lists are captioned with their
    // names and shown; the others hidden (keeping their old captions).
    void lay();
    // Every item sets its picker's caption.
    void connectTo(sensors::SensorFrame& frame);

    QMenu* channels() const { return m_channels; }
    QMenu* functionChannels() const { return m_functionChannels; }
    QMenu* timeUnits() const { return m_timeUnits; }

    QString channelCaption(int code) const;
    QString functionChannelCaption(int item) const;
    // The item whose caption a label shows: current when its caption
    // matches, else the first shown item that matches, else any; -1 for
    // none.
    int channelOfCaption(const QString& caption, int current) const;
    int functionChannelOfCaption(const QString& caption, int current) const;
    // The last function-channel item with that caption; -1 for none.
    int lastFunctionChannelCaptioned(const QString& caption) const;
    QString minutes() const;
    QString seconds() const;

private:
    QMenu* m_channels = nullptr;
    std::array<QAction*, 14> m_channelItems{};
    QMenu* m_functionChannels = nullptr;
    std::array<QAction*, 12> m_functionItems{};
    QMenu* m_timeUnits = nullptr;
    QAction* m_minutes = nullptr;
    QAction* m_seconds = nullptr;
};

}  // namespace ventora::transmitter
