#pragma once

#include <QString>
#include <QStringList>

#include "common/BuildVariant.h"

namespace MEMLINK_NS {
class voObjectNodes;
}

// A readable listing of an object tree, one node per line in depth-first
// order, indented by depth: key | array-node key | unit | format | bit mask,
// trailing empty fields left out.
QStringList treeListing(const MEMLINK_NS::voObjectNodes& nodes);
// The number of nodes in a tree.
int treeSize(const MEMLINK_NS::voObjectNodes& nodes);
// The listing kept in a fixture file of this folder.
QStringList fixtureListing(const QString& fileName);
