#pragma once

#include <QHash>
#include <QString>
#include <memory>
#include <optional>
#include <span>

#include "common/BuildVariant.h"
#include "memlink/objectlevel/ObjectRow.h"

namespace MEMLINK_NS {

class clsObjectLevel;
class voObjectNode;

// Adds the rows of an object-tree table to an object level's root, in table
// order: loops pass by pass, each row only when its tree, its parent and its
// condition allow. Errors (a device read, a repeated key) end the build where
// they occur; the nodes added so far stay.
class ObjectTreeBuilder {
public:
    ObjectTreeBuilder(clsObjectLevel& level, ObjectTrees tree);

    void build(std::span<const ObjectRow> rows);

private:
    void addRow(const ObjectRow& row, int n);
    bool admitted(Added added);
    static int32_t cell(const QString& key);

    clsObjectLevel& m_level;
    ObjectTrees m_tree;
    // The nodes added by this build, by folded key (the last of a repeated key).
    QHash<QString, std::shared_ptr<voObjectNode>> m_added;
    std::optional<bool> m_modbus;
};

}  // namespace MEMLINK_NS
