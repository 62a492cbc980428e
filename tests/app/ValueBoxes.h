#pragma once

#include <QString>
#include <QStringList>
#include <limits>
#include <vector>

// What every value box of the program's windows can be asked to show, one
// row per box (or per group of boxes of one meaning), in one table that the
// screens' look test and the shipped images' test both read:
//
// - the widest texts the box's conversion can give from its cell: the look
//   test requires each of them to show whole, without the box scrolling;
// - the range of values the box may show on a factory device: the shipped
//   images' test requires every box to stay inside it.
//
// A box that no row names fails both tests, so a new box gets its row.
namespace valueboxes {

// The values a box may show. A box whose text is not a number (a serial
// number, a state, a file name) has no range to keep.
struct Range {
    double low = -std::numeric_limits<double>::infinity();
    double high = std::numeric_limits<double>::infinity();
    bool numeric = true;
};

inline constexpr Range Percent{0, 100};
inline constexpr Range SignedPercent{-100, 100};
inline constexpr Range AnyNumber{};
inline constexpr Range Text{-std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::infinity(), false};

struct ValueBox {
    const char* window;               // the window's objectName
    const char* boxes;                // a regular expression on the box's objectName
    std::vector<const char*> widest;  // none: free text such as a path, which may scroll
    Range range;
    // Where the box's unit follows a channel the technician picks: the label
    // that shows the unit, "%1" standing for the box's index ("lblFaUnit(%1)").
    // A value shown in "%" keeps to 0..100 besides the row's range.
    const char* unitLabel = nullptr;
    // The text the box shows by design until its first value comes ("XX"),
    // which stands for no value rather than a wrong one.
    const char* placeholder = nullptr;
};

const std::vector<ValueBox>& table();

// The rows that name the box of the window; empty when none does.
std::vector<const ValueBox*> rowsOf(const QString& window, const QString& box);

// The widest texts of every row that names the box.
QStringList widestTexts(const std::vector<const ValueBox*>& rows);

// The name of the label that shows the box's unit, or an empty name.
QString unitLabelOf(const std::vector<const ValueBox*>& rows, const QString& box);

// A box's text as a number, as the windows read their boxes back (digits,
// "-", "," or "." as decimal point); false when the text holds no digit.
bool numberIn(const QString& text, double& value);

}  // namespace valueboxes
