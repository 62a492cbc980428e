/*
 * Checks the voObjectNodes collection and voEnums. A node added without a key is keyed fo plus its
 * name, with each blank made an underscore. Lookups by key ignore case, Item by number counts from
 * 1, and iteration keeps the order of adding. An add that would repeat a key fails and changes
 * nothing. Enum entries are keyed k plus their value, and each node starts with empty child nodes
 * and enums.
 */
#include <gtest/gtest.h>

#include <functional>

#include "VbErrorAssertions.h"
#include "common/VbError.h"
#include "memlink/objectlevel/voEnums.h"
#include "memlink/objectlevel/voObjectNode.h"
#include "memlink/objectlevel/voObjectNodes.h"

namespace {
using namespace MEMLINK_NS;

TEST(voObjectNodes, AddKeysNodesByTheGivenKeyOrFromTheName) {
    voObjectNodes nodes;
    // The arguments are the name, the array key, the unit, the format and the key.
    const auto co2 = nodes.Add("SpaceCO2 value", "raAct_1", "", "-5000", "foCO2Value");
    const auto inputs = nodes.Add("Analog Inputs");
    const auto abc = nodes.Add("ABC");
    const auto twoBlanks = nodes.Add("Measurement  Status ");

    EXPECT_EQ(co2->Key(), "foCO2Value");
    EXPECT_EQ(co2->Name(), "SpaceCO2 value");
    EXPECT_EQ(co2->ArrayNodeKey(), "raAct_1");
    EXPECT_EQ(co2->Format(), "-5000");
    EXPECT_EQ(co2->BitMask(), 0);
    EXPECT_EQ(inputs->Key(), "foAnalog_Inputs");
    EXPECT_EQ(inputs->ArrayNodeKey(), "");
    EXPECT_EQ(abc->Key(), "foABC");
    EXPECT_EQ(twoBlanks->Key(), "foMeasurement__Status_");

    EXPECT_EQ(nodes.Count(), 4);
    // Key lookup ignores case, and Item(1) is the first node added.
    EXPECT_EQ(nodes.Item("FOCO2VALUE"), co2);
    EXPECT_EQ(nodes.Item("foco2value"), co2);
    EXPECT_EQ(nodes.Item(1), co2);
    EXPECT_EQ(nodes.Item(4), twoBlanks);

    std::vector<QString> order;
    for (const auto& node : nodes) order.push_back(node->Key());
    EXPECT_EQ(order, (std::vector<QString>{"foCO2Value", "foAnalog_Inputs", "foABC",
                                           "foMeasurement__Status_"}));
}

TEST(voObjectNodes, RefusedAddsLeaveTheCollectionAsItWas) {
    voObjectNodes nodes;
    nodes.Add("SpaceCO2 value", "raAct_1", "", "-5000", "foCO2Value");
    // A key differing only in case still counts as the same key, so the add fails and Count stays
    // at 1.
    EXPECT_EQ(errorOf([&] { nodes.Add("Other", "", "", "", "FOco2VALUE"); }),
              VbErrorNumber::DuplicateKey);
    EXPECT_EQ(nodes.Count(), 1);

    // The key is derived in a loop with a byte counter: 254 characters are
    // the longest name it can key.
    const QString longest(254, QLatin1Char('x'));
    EXPECT_EQ(nodes.Add(longest)->Key(), "fo" + longest);
    // The 255-character name fails with error 6 and adds nothing, so Count stays at 2.
    EXPECT_EQ(errorOf([&] { nodes.Add(QString(255, QLatin1Char('y'))); }), 6);
    EXPECT_EQ(nodes.Count(), 2);
    // A name of any length is fine with a key of its own.
    EXPECT_EQ(errorOf([&] { nodes.Add(QString(300, QLatin1Char('z')), "", "", "", "foLong"); }), 0);

    // With three nodes, 0 and 4 fall outside 1 to 3 and fail with 9; an unknown key fails with 5
    // for both lookup and removal.
    EXPECT_EQ(errorOf([&] { nodes.Item(0); }), 9);
    EXPECT_EQ(errorOf([&] { nodes.Item(4); }), 9);
    EXPECT_EQ(errorOf([&] { nodes.Item("foMissing"); }), 5);
    EXPECT_EQ(errorOf([&] { nodes.Remove("foMissing"); }), 5);
    EXPECT_EQ(nodes.Count(), 3);
    // Removal also ignores case, and the nodes after the removed one move up, so the 254-character
    // node becomes item 1.
    nodes.Remove("FOCO2VALUE");
    EXPECT_EQ(nodes.Count(), 2);
    EXPECT_EQ(nodes.Item(1)->Key(), "fo" + longest);
}

// The same key may recur at different levels and under different parents; Count sees only the
// direct children, not the grandchild.
TEST(voObjectNodes, KeysAreUniquePerCollectionOnlyAndCountIsChildrenOnly) {
    voObjectNodes root;
    const auto group = root.Add("SpaceTemp");
    const auto child = group->Nodes()->Add("SpaceTemp");  // the same key one level down
    child->Nodes()->Add("Grandchild");
    root.Add("Other")->Nodes()->Add("SpaceTemp");
    EXPECT_EQ(root.Count(), 2);
    EXPECT_EQ(group->Nodes()->Count(), 1);
    EXPECT_EQ(group->Nodes()->Item("foSpaceTemp"), child);
}

TEST(voObjectNodes, NewNodeHasEmptyChildrenAndEnums) {
    voObjectNodes nodes;
    const auto node = nodes.Add("N");
    EXPECT_EQ(node->Nodes()->Count(), 0);
    EXPECT_EQ(node->Enums()->Count(), 0);
    EXPECT_FALSE(node->Enums()->ADSTree());
    EXPECT_FALSE(node->Tag().isValid());
}

TEST(voEnums, EntriesAreKeyedByTheirValue) {
    voEnums enums;
    EXPECT_FALSE(enums.ADSTree());
    EXPECT_EQ(enums.Count(), 0);

    // The entry's value reads back as the text -1 and its key as k-1. Key lookup ignores case, as
    // K255 shows, and Item(2) is the second entry added.
    const auto minusOne = enums.Add(-1, "Minus one");
    enums.Add(0, "EmptyState");
    enums.Add(255, " -not mounted");
    EXPECT_EQ(minusOne->Value(), "-1");
    EXPECT_EQ(minusOne->Key(), "k-1");
    EXPECT_EQ(enums.Item("k-1"), minusOne);
    EXPECT_EQ(enums.Item("K255")->Name(), " -not mounted");
    EXPECT_EQ(enums.Item(2)->Name(), "EmptyState");

    EXPECT_EQ(errorOf([&] { enums.Add(-1, "again"); }), VbErrorNumber::DuplicateKey);
    EXPECT_EQ(enums.Count(), 3);
    EXPECT_EQ(errorOf([&] { enums.Item("k7"); }), 5);
    EXPECT_EQ(errorOf([&] { enums.Item(4); }), 9);

    enums.setADSTree(true);
    EXPECT_TRUE(enums.ADSTree());
}

}  // namespace
