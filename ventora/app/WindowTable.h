#pragma once

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace ventora {

class SensorWindow;

// Which device window serves which platform and variant. The rows are fixed;
// a window class joins its rows with registerWindow (see ProgramWindows.cpp).
// Each window is created once, on first use, and reused for every later
// device of the run.
class WindowTable {
public:
    using Factory = std::function<std::unique_ptr<SensorWindow>()>;

    // How a platform's device is identified before its window is chosen.
    enum class Reads {
        ProductDefinitionAndRamBlock8,  // platform 5
        EepromBlock30,                  // platforms 6 and 61
        Platform7Cells,                 // platform 7
        Memlink2UserInfo,               // platform 8 (live only)
        MemlinkUserInfo,                // platform 9
    };

    struct Row {
        int platform;
        std::vector<int> variants;
        Reads reads;
        QString window;            // the window's class name
        bool anyVariantSimulated;  // simulated starts skip the variant test
        bool liveOnly;             // never chosen in simulated mode
    };

    WindowTable();
    ~WindowTable();
    WindowTable(const WindowTable&) = delete;
    WindowTable& operator=(const WindowTable&) = delete;

    static const std::vector<Row>& rows();
    // What the program says of a device that no row opens.
    static const QString& unknownTypeText();
    // The row of a platform and variant, or null (unknownTypeText()).
    static const Row* find(int platform, int variant, bool simulated);
    // The rows of a platform, or none.
    static bool knowsPlatform(int platform, bool simulated);

    void registerWindow(const QString& window, Factory factory);
    bool isRegistered(const QString& window) const;
    // The window, created on first use; null when the class is not registered.
    SensorWindow* window(const QString& window);
    // Every window created so far.
    std::vector<SensorWindow*> createdWindows() const;

private:
    std::map<QString, Factory> m_factories;
    std::map<QString, std::unique_ptr<SensorWindow>> m_windows;
};

}  // namespace ventora
