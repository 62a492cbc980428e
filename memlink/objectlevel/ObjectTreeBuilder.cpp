/*
 * Turns a table of ObjectRow entries into nodes under an object level's root. build walks the
 * table and expands loop groups, handing each row and its number to addRow. addRow filters the row
 * by tree, finds its parent among the nodes this builder has already added, tests the row's
 * condition, then fills in unit, format and key and calls Add on the parent's children. The added
 * nodes are kept in m_added by folded key, and that map is the only way a later row finds its
 * parent, so a parent must come before its children in the table.
 */
#include "memlink/objectlevel/ObjectTreeBuilder.h"

#include "common/clsErrors.h"
#include "memlink/arraylevel/clsArrayLevel.h"
#include "memlink/arraylevel/voArrayNode.h"
#include "memlink/link/mdlCom.h"
#include "memlink/objectlevel/clsObjectLevel.h"
#include "memlink/objectlevel/voEnums.h"
#include "memlink/objectlevel/voObjectNode.h"
#include "memlink/objectlevel/voObjectNodes.h"

namespace MEMLINK_NS {

namespace {
// Marks an unnumbered row; expand then leaves any "%n" untouched, and the unsignedAt test in
// addRow never matches.
constexpr int kNoNumber = -1;

// The temperature-sensor code of a device without a space temperature sensor.
constexpr int32_t kNoSpaceTempSensor = 15;
// Extra-probe codes of the devices that measure humidity on channel 6: the RH
// probe, and the combined humidity and CO probe. Oxygen and N2O probes use
// channel 6 for their own gas, so they must not show it as humidity.
constexpr int32_t kHumidityProbes[] = {31, 64};

QString expand(const char* text, int n) {
    QString s = QString::fromLatin1(text);
    if (n != kNoNumber) s.replace(QLatin1String("%n"), QString::number(n));
    return s;
}
}  // namespace

ObjectTreeBuilder::ObjectTreeBuilder(clsObjectLevel& level, ObjectTrees tree)
    : m_level(level), m_tree(tree) {}

// Example: rows A and B numbered 1 to 2, followed by an unnumbered C, give A1, B1, A2, B2, C. Only
// adjacent rows with equal numbers share a loop; an unnumbered row or different bounds ends it.
void ObjectTreeBuilder::build(std::span<const ObjectRow> rows) {
    size_t i = 0;
    while (i < rows.size()) {
        const RowNumbers numbers = rows[i].numbers;
        if (!numbers.numbered()) {
            addRow(rows[i], kNoNumber);
            ++i;
            continue;
        }
        size_t end = i;
        while (end < rows.size() && rows[end].numbers == numbers) ++end;
        for (int n = numbers.from; n <= numbers.to; ++n) {
            for (size_t k = i; k < end; ++k) addRow(rows[k], n);
        }
        i = end;
    }
}

int32_t ObjectTreeBuilder::cell(const QString& key) {
    if (!gArrayLevel) clsErrors::Raise(clsErrors::ObjectNotFound);
    return gArrayLevel->GetNode(key)->Value(false);
}

bool ObjectTreeBuilder::admitted(Added added) {
    switch (added) {
        case Added::Always:
            return true;
        case Added::Online:
            return gOnLine;
        case Added::Modbus:
            // Read once per builder, on the first Modbus row; later rows reuse the cached answer
            // even if the protocol changes meanwhile.
            if (!m_modbus) m_modbus = gProtokoll == voMB;
            return *m_modbus;
        case Added::SpaceTempFitted:
            if constexpr (VENTORA_IS_LEGACY_BUILD) return false;
            return cell(QStringLiteral("eaSpaceTemp_sensor")) != kNoSpaceTempSensor;
        case Added::HumidityFitted: {
            if constexpr (VENTORA_IS_LEGACY_BUILD) return false;
            const int32_t code = cell(QStringLiteral("eaExtra_probe"));
            for (const int32_t probe : kHumidityProbes) {
                if (code == probe) return true;
            }
            return false;
        }
    }
    return false;
}

void ObjectTreeBuilder::addRow(const ObjectRow& row, int n) {
    // ObjectTrees values are bit sets: a P7 row (1) under a P8 builder (2) gives 1 & 2 = 0 and is
    // skipped, while P7P8 (3) matches either.
    if ((static_cast<uint8_t>(row.trees) & static_cast<uint8_t>(m_tree)) == 0) return;

    std::shared_ptr<voObjectNodes> parent;
    const QString under = expand(row.under, n);
    if (under.isEmpty()) {
        parent = m_level.Nodes();
    } else {
        // The lookup ignores case and sees only nodes of this build; with a repeated key, the last
        // node added becomes the parent.
        const auto owner = m_added.value(under.toLower());
        if (!owner) return;  // the parent was left out, and its subtree with it
        parent = owner->Nodes();
    }
    if (!parent || !admitted(row.added)) return;

    QString unit = QString::fromLatin1(row.unit.text);
    if (row.unit.channel != RowUnit::kText) {
        const int channel = row.unit.channel == RowUnit::kLoopNumber ? n : row.unit.channel;
        unit = m_level.GetChanUnit(static_cast<int16_t>(channel));
    }
    QString format = expand(row.format, n);
    // Removes the first five characters unconditionally, so the format of that loop pass must
    // begin with "sint ".
    if (n != kNoNumber && n == row.unsignedAt) format.remove(0, QStringLiteral("sint ").size());

    const QString name = expand(row.name, n);
    const QString key = expand(row.key, n);
    // A key that the name would give anyway is left to Add.
    const QString keyArgument = key == voObjectNodes::DerivedKey(name) ? QString() : key;
    const auto node =
        parent->Add(name, expand(row.arrayKey, n), unit, format, keyArgument, row.bitMask);
    // Stored under the key Add actually assigned, so later rows that name it in Under match it
    // whatever case they use.
    m_added.insert(node->Key().toLower(), node);

    if (row.names == ValueNameList::Algorithms) {
        clsObjectLevel::FillAlgorithmEnums(*node);
    } else {
        for (const ValueName& entry : ValueNames(row.names)) {
            node->Enums()->Add(entry.value, QString::fromLatin1(entry.text));
        }
    }
}

}  // namespace MEMLINK_NS
