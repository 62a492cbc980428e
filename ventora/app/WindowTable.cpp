/*
 * Maps a device's platform and variant to the class name of the window that serves it, and owns
 * the windows themselves. find and knowsPlatform only read the static table. registerWindow stores
 * one factory per class name. window() builds a window from that factory the first time its name
 * is asked for, names the object after the class, and keeps it in m_windows, so every later call
 * returns the same object. A name with no factory gives null.
 */
#include "ventora/app/WindowTable.h"

#include <algorithm>

#include "ventora/app/SensorWindow.h"

namespace ventora {

namespace {
using R = WindowTable::Reads;
}

WindowTable::WindowTable() = default;
WindowTable::~WindowTable() = default;

// A function-local static, built on the first call and shared by every caller. find returns the
// first row that fits, so the order counts. For example, platform 5 variant 0 gives frm5 and
// variants 1 to 3 give frm5Chart, and platform 7 opens frm61 like platform 61 does.
const std::vector<WindowTable::Row>& WindowTable::rows() {
    // clang-format off
    static const std::vector<Row> table{
        {5,  {0},             R::ProductDefinitionAndRamBlock8, QStringLiteral("frm5"),          false, false},
        {5,  {1, 2, 3},       R::ProductDefinitionAndRamBlock8, QStringLiteral("frm5Chart"),     false, false},
        {6,  {0, 1, 2, 3, 4, 5}, R::EepromBlock30,              QStringLiteral("frm6"),          false, false},
        {61, {0, 1},          R::EepromBlock30,                 QStringLiteral("frm61"),         false, false},
        {7,  {1, 2},          R::Platform7Cells,                QStringLiteral("frm61"),         false, false},
        {8,  {1},             R::Memlink2UserInfo,              QStringLiteral("frm8Chart"),     false, true},
        {8,  {2},             R::Memlink2UserInfo,              QStringLiteral("frm8_2Chart"),   false, true},
        {9,  {1, 3, 5, 6, 7}, R::MemlinkUserInfo,               QStringLiteral("frmM7310Chart"), true,  false},
    };
    // clang-format on
    return table;
}

const QString& WindowTable::unknownTypeText() {
    static const QString text = QStringLiteral("Unknown sensor type, can't connect to sensor.");
    return text;
}

// Tracing it: simulated platform 8 skips both rows as live-only and gives null. Simulated platform
// 9 with variant 2 still gives frmM7310Chart through anyVariantSimulated. Live platform 9 with
// variant 4 gives null.
const WindowTable::Row* WindowTable::find(int platform, int variant, bool simulated) {
    for (const Row& row : rows()) {
        if (row.platform != platform) continue;
        if (simulated && row.liveOnly) continue;
        const bool variantFits =
            (simulated && row.anyVariantSimulated) ||
            std::find(row.variants.begin(), row.variants.end(), variant) != row.variants.end();
        if (variantFits) return &row;
    }
    return nullptr;
}

// Ignores the variant, so live platform 9 is known even where find(9, 4, false) is null, while
// simulated platform 8 is not known.
bool WindowTable::knowsPlatform(int platform, bool simulated) {
    return std::any_of(rows().begin(), rows().end(), [&](const Row& row) {
        return row.platform == platform && !(simulated && row.liveOnly);
    });
}

// Registering the same name again replaces the factory, but a window already built under that name
// stays and is still returned.
void WindowTable::registerWindow(const QString& window, Factory factory) {
    m_factories[window] = std::move(factory);
}

bool WindowTable::isRegistered(const QString& window) const {
    return m_factories.count(window) != 0;
}

// The table keeps ownership; the pointer stays valid for as long as the table lives.
SensorWindow* WindowTable::window(const QString& window) {
    auto made = m_windows.find(window);
    if (made != m_windows.end()) return made->second.get();
    auto factory = m_factories.find(window);
    if (factory == m_factories.end()) return nullptr;
    auto created = factory->second();
    SensorWindow* result = created.get();
    created->setObjectName(window);
    m_windows.emplace(window, std::move(created));
    return result;
}

// Ordered by class name, because m_windows is a std::map keyed by QString.
std::vector<SensorWindow*> WindowTable::createdWindows() const {
    std::vector<SensorWindow*> result;
    for (const auto& [name, w] : m_windows) result.push_back(w.get());
    return result;
}

}  // namespace ventora
