#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>

#include "common/BuildVariant.h"
#include "memlink/arraylevel/MapRow.h"

namespace MEMLINK_NS {

class clsArrayLevel;
class voArrayNode;
class voArrayNodes;

// Runs register-map tables: adds their rows to the array level's tree in
// order, expands loops, and keeps the node each row added last so that later
// rows can name it as their parent. The sections of the builders drive it
// and decide, from values read while building, which tables run.
class MapBuilder {
public:
    MapBuilder(clsArrayLevel& level, Maps map);

    Maps map() const { return m_map; }

    // Adds the rows of the table that belong to this map.
    void add(std::span<const MapRow> rows);
    // Sets a variable for the rows that follow: a loop index the section
    // counts itself (lower case) or a value it read (upper case).
    void set(char variable, int32_t value);
    // Room for count children of the node the named row added last.
    void reserveChildren(std::string_view rowName, int32_t count);
    // The value of a cell already in the map, looked up by key and read
    // without force (the memory image answers, or the device for the bytes
    // the image lacks).
    int32_t read(const QString& key);

    // The parsed form of a table, made once per table. Public so that table
    // checks can parse every table without building a map.
    struct Compiled;
    static const Compiled& compile(std::span<const MapRow> rows);

    // The key a row gives its node for the given variables, and whether the
    // builder passes it (otherwise Add forms it): for table checks.
    static QString listedKey(std::span<const MapRow> rows, size_t row,
                             const std::array<int32_t, 128>& variables, bool& given);
    static QString rowName(std::span<const MapRow> rows, size_t row,
                           const std::array<int32_t, 128>& variables);

private:
    struct Row;
    void run(const Compiled& table, size_t begin, size_t end);
    void loop(const Row& row, size_t depth, const Compiled& table, size_t bodyBegin,
              size_t bodyEnd);
    void addRow(const Row& row);
    voArrayNodes& parentOf(const Row& row);

    clsArrayLevel& m_level;
    Maps m_map;
    std::array<int32_t, 128> m_vars{};
    std::unordered_map<std::string_view, std::shared_ptr<voArrayNode>> m_named;
    // Asked of the memory image at the first EEPROM node; the build does
    // nothing that changes it.
    std::optional<int32_t> m_eepromSize;
};

}  // namespace MEMLINK_NS
