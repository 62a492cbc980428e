/*
 * Joins every family's rows into one table, built once, and answers lookups on it: the rows whose
 * pattern matches a window's box name, those rows' widest texts, the unit label with the box's
 * index filled in, and the number a box's text starts with.
 */
#include "ValueBoxes.h"

#include <QRegularExpression>

#include "ValueBoxRows.h"

namespace valueboxes {

const std::vector<ValueBox>& table() {
    // Built on the first call only; rows keep the family order listed below, so rowsOf returns
    // matches in that order.
    static const std::vector<ValueBox> all = [] {
        std::vector<ValueBox> rows;
        for (const std::vector<ValueBox>* family :
             {&programRows(), &platform5Rows(), &platform61Rows(), &transmitterRows(),
              &centralUnitRows()})
            rows.insert(rows.end(), family->begin(), family->end());
        return rows;
    }();
    return all;
}

std::vector<const ValueBox*> rowsOf(const QString& window, const QString& box) {
    std::vector<const ValueBox*> rows;
    for (const ValueBox& row : table()) {
        if (window != QLatin1String(row.window)) continue;
        // Anchored, so the pattern must match the whole name: "txbID" does not name "txbIDx".
        const QRegularExpression names(
            QRegularExpression::anchoredPattern(QString::fromLatin1(row.boxes)));
        if (names.match(box).hasMatch()) rows.push_back(&row);
    }
    return rows;
}

QStringList widestTexts(const std::vector<const ValueBox*>& rows) {
    QStringList texts;
    for (const ValueBox* row : rows)
        for (const char* text : row->widest) texts << QString::fromUtf8(text);
    return texts;
}

QString unitLabelOf(const std::vector<const ValueBox*>& rows, const QString& box) {
    static const QRegularExpression index(QStringLiteral("\\((\\d+)\\)$"));
    // The first row with a label wins; "txbFa(3)" with "lblFaUnit(%1)" gives "lblFaUnit(3)".
    for (const ValueBox* row : rows)
        if (row->unitLabel)
            return QString::fromLatin1(row->unitLabel).arg(index.match(box).captured(1));
    return {};
}

bool numberIn(const QString& text, double& value) {
    static const QRegularExpression number(QStringLiteral("^\\s*(-?\\d+([.,]\\d+)?)"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch()) return false;
    // A comma becomes a dot, so " 27,767 %" gives 27.767; text after the number is ignored.
    value = m.captured(1).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
    return true;
}

}  // namespace valueboxes
