/*
 * Turns an object tree into text lines for comparison with fixture files, counts its nodes, and
 * loads fixtures from the OBJECT_TREE_FIXTURES folder. list walks depth first, writing each node
 * before its children, which is the order treeSize counts in.
 */
#include "TreeListing.h"

#include <QFile>

#include "memlink/objectlevel/voObjectNode.h"
#include "memlink/objectlevel/voObjectNodes.h"

using namespace MEMLINK_NS;

namespace {
// Each depth level adds two spaces of indentation. A nonzero bit mask is written as 0x and at
// least four lower-case hex digits, e.g. 0x7f00. Only trailing empty fields are dropped, so an
// empty field between filled ones still shows between separators.
void list(const voObjectNodes& nodes, int depth, QStringList& out) {
    for (const auto& node : nodes) {
        QStringList fields{
            QString(2 * depth, QLatin1Char(' ')) + node->Key(), node->ArrayNodeKey(), node->Unit(),
            node->Format(),
            node->BitMask() ? QStringLiteral("0x%1").arg(node->BitMask(), 4, 16, QLatin1Char('0'))
                            : QString()};
        while (fields.last().isEmpty()) fields.removeLast();
        out << fields.join(QStringLiteral(" | "));
        list(*node->Nodes(), depth + 1, out);
    }
}
}  // namespace

QStringList treeListing(const voObjectNodes& nodes) {
    QStringList out;
    list(nodes, 0, out);
    return out;
}

int treeSize(const voObjectNodes& nodes) {
    int n = 0;
    for (const auto& node : nodes) n += 1 + treeSize(*node->Nodes());
    return n;
}

QStringList fixtureListing(const QString& fileName) {
    QFile file(QStringLiteral(OBJECT_TREE_FIXTURES "/") + fileName);
    // A missing file yields a one-line listing that names it, so the comparison fails and shows
    // the name instead of throwing.
    if (!file.open(QIODevice::ReadOnly)) return {QStringLiteral("missing fixture ") + fileName};
    // Trailing empty lines, such as the one left after a final newline, are dropped so they don't
    // count as nodes.
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}
