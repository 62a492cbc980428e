/*
 * Builds the three popup menus that the transmitter panels' pickers open, and maps between stored
 * channel indices and item captions. The constructor creates 14 channel items, 12 function-channel
 * items starting at CH2, and the Min and Sec items. lay() renames each item and shows or hides it
 * according to ChannelPresent, keeping channel item n and function item n - 2 in step. connectTo
 * hands every item to the frame as a picker item. Lookups go both ways: from an index to a
 * caption, and from a caption back to an index, with the current or a visible item preferred.
 */
#include "ventora/sensors/transmitter/ChannelMenus.h"

#include <QAction>
#include <QMenu>

#include "ventora/engine/SnsInfoChannels.h"
#include "ventora/sensors/frame/SensorFrame.h"
#include "ventora/sensors/transmitter/PanelParts.h"

namespace ventora::transmitter {

namespace {

// Checks current first, so an item whose caption is shared with others keeps its place. Otherwise
// it returns the first visible match, then the first hidden one, and -1 if none matches. Example:
// captions CH0, X, X with item 1 hidden; looking up X gives 2.
template <size_t N>
int itemOfCaption(const std::array<QAction*, N>& items, const QString& caption, int current) {
    const int count = static_cast<int>(N);
    if (current >= 0 && current < count && items[static_cast<size_t>(current)]->text() == caption)
        return current;
    int hidden = -1;
    for (int j = 0; j < count; ++j) {
        const QAction* item = items[static_cast<size_t>(j)];
        if (item->text() != caption) continue;
        if (item->isVisible()) return j;
        if (hidden < 0) hidden = j;
    }
    return hidden;
}

}  // namespace

ChannelMenus::ChannelMenus(QWidget* window) {
    m_channels = named(new QMenu(QStringLiteral("Channels"), window), QStringLiteral("mChannels"));
    // The CHn placeholder captions stay on any item that lay() later hides.
    for (int n = 0; n < 14; ++n) {
        QAction* item = m_channels->addAction(QStringLiteral("CH%1").arg(n));
        item->setObjectName(indexed("mCHannel", n));
        m_channelItems[static_cast<size_t>(n)] = item;
    }
    m_functionChannels =
        named(new QMenu(QStringLiteral("FChannels"), window), QStringLiteral("mFChannels"));
    // Codes 0 and 1 get no function item.
    for (int j = 0; j < 12; ++j) {
        QAction* item = m_functionChannels->addAction(QStringLiteral("CH%1").arg(j + 2));
        item->setObjectName(indexed("mFchannel", j));
        m_functionItems[static_cast<size_t>(j)] = item;
    }
    m_timeUnits =
        named(new QMenu(QStringLiteral("TimeUnits"), window), QStringLiteral("mTimeUnits"));
    m_minutes = menuItem(m_timeUnits, "mTimeUnitMin", QStringLiteral("Min"));
    m_seconds = menuItem(m_timeUnits, "mTimeUnitSec", QStringLiteral("Sec"));
}

void ChannelMenus::lay() {
    // Codes 0..13 give each channel item, and from code 2 its function item, the same name and
    // visibility.
    for (int n = 0; n <= 13; ++n) {
        const auto code = static_cast<float>(n);
        const bool listed = ChannelPresent(code, true, false);
        QAction* item = m_channelItems[static_cast<size_t>(n)];
        QAction* fitem = n >= 2 ? m_functionItems[static_cast<size_t>(n - 2)] : nullptr;
        // A hidden item can still be matched by its caption through itemOfCaption's fallback.
        if (listed) {
            const QString name = ChannelName(code, false);
            item->setText(name);
            if (fitem) fitem->setText(name);
        }
        item->setVisible(listed);
        if (fitem) fitem->setVisible(listed);
    }
}

void ChannelMenus::connectTo(sensors::SensorFrame& frame) {
    for (QAction* item : m_channelItems) frame.MakePickerItem(item);
    frame.MakePickerItem(m_minutes);
    frame.MakePickerItem(m_seconds);
    for (QAction* item : m_functionItems) frame.MakePickerItem(item);
}

// at() throws std::out_of_range for a code outside 0..13.
QString ChannelMenus::channelCaption(int code) const {
    return m_channelItems.at(static_cast<size_t>(code))->text();
}

// item is the function-item index, 0..11, which is the channel code less 2.
QString ChannelMenus::functionChannelCaption(int item) const {
    return m_functionItems.at(static_cast<size_t>(item))->text();
}

int ChannelMenus::channelOfCaption(const QString& caption, int current) const {
    return itemOfCaption(m_channelItems, caption, current);
}

int ChannelMenus::functionChannelOfCaption(const QString& caption, int current) const {
    return itemOfCaption(m_functionItems, caption, current);
}

// Unlike functionChannelOfCaption, this ignores visibility and scans every item, so among
// duplicate captions the highest index wins.
int ChannelMenus::lastFunctionChannelCaptioned(const QString& caption) const {
    int found = -1;
    for (int n = 0; n < static_cast<int>(m_functionItems.size()); ++n)
        if (m_functionItems[static_cast<size_t>(n)]->text() == caption) found = n;
    return found;
}

QString ChannelMenus::minutes() const {
    return m_minutes->text();
}

QString ChannelMenus::seconds() const {
    return m_seconds->text();
}

}  // namespace ventora::transmitter
