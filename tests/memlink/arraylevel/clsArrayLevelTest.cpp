/*
 * Checks clsArrayLevel, which builds a memory map for the identified device and looks keys up in
 * it, against walk, a plain depth-first search used as the reference. The fixture tests cover
 * address conversion, platforms whose map stays empty, build errors and a build that stops
 * partway, lookup that ignores case, and building the map once until Clear. They also cover a top
 * collection supplied by the caller. KeySearchTest builds small trees of its own over an empty
 * platform-6 map. It then compares GetNode with walk on duplicate keys and on a seeded random run
 * of adds, removals and renames, with search turning error 1110 into a null pointer so both sides
 * compare as pointers.
 */
#include <QRandomGenerator>

#include "ArrayLevelTestSupport.h"

namespace MEMLINK_NS::test {
namespace {

// The key search as a depth-first walk over the tree, step by step as the map
// defines it: the oracle for the level's indexed search.
voArrayNode* walk(const QString& key, const voArrayNodes& nodes, bool& found, QString& parent) {
    // found and parent are outputs shared with the caller's loop. found is reset on entry, so a
    // subtree with no match hands back false.
    found = false;
    voArrayNode* result = nullptr;
    for (const auto& node : nodes) {
        // Both keys are lower-cased, so "DUP" matches "dup".
        if (node->Key().toLower() == key.toLower()) {
            result = node.get();
            found = true;
        }
        // The break comes after the key comparison, so once a descent below has set found, the
        // next sibling's key is still compared and, if it matches, replaces the deeper result;
        // only then does the loop stop. With x { y { k }, k } the walk returns x/k, not x/y/k.
        if (found) break;
        // parent ends as the key of the last node stepped past before the match, which need not be
        // the match's own parent. A match at the very first node leaves the caller's value
        // untouched.
        parent = node->Key();
        if (node->hasChildren()) {
            // The recursive call's result and found become this level's, so a match below stops
            // this loop at its next iteration.
            result = walk(key, *node->Nodes(), found, parent);
        } else {
            // A leaf that does not match clears any earlier result, so only a match made in the
            // latest step survives.
            result = nullptr;
            found = false;
        }
    }
    return result;
}

voArrayNode* walk(const QString& key, const voArrayNodes& root) {
    bool found = false;
    QString parent;
    return walk(key, root, found, parent);
}

// search turns error 1110 from GetNode into a null pointer and rethrows every other error, so its
// answer compares directly with walk's.
voArrayNode* search(clsArrayLevel& level, const QString& key) {
    try {
        return level.GetNode(key).get();
    } catch (const VbError& e) {
        if (e.number() != 1110) throw;
        return nullptr;
    }
}

using clsArrayLevelTest = ArrayLevelTest;

TEST_F(clsArrayLevelTest, AddressToUnsignedChangesItsArgument) {
    int32_t adr = -134;
    // -134 becomes 65536 - 134 = 65402, and the argument itself is rewritten. A non-negative value
    // such as 18 is left as it is.
    EXPECT_EQ(clsArrayLevel::AddressToUnsigned(adr), 65402);
    EXPECT_EQ(adr, 65402);
    adr = 18;
    EXPECT_EQ(clsArrayLevel::AddressToUnsigned(adr), 18);
    EXPECT_EQ(adr, 18);
}

TEST_F(clsArrayLevelTest, PlatformsWithoutAMapFindNothing) {
    for (const uint8_t part : {kPartP6, uint8_t{0xD0}}) {  // platforms 6 and 61
        image->Clear();
        identify(part);
        // A fresh level is made after each identify, so no map from the previous pass is reused.
        level = std::make_shared<clsArrayLevel>();
        EXPECT_VB_ERROR(level->GetNode(QStringLiteral("eaSensorID_0")), 1110);
        EXPECT_EQ(level->Nodes()->Count(), 0);
    }
}

TEST_F(clsArrayLevelTest, UnknownProductReachesTheCaller) {
    identify(0xC8);  // family 25
    // The first call's build error reaches the caller. The next call only searches the unbuilt map
    // and gets 1110.
    EXPECT_VB_ERROR(level->GetNode(QStringLiteral("raPart")), 1205);
    // No second build.
    EXPECT_VB_ERROR(level->GetNode(QStringLiteral("raPart")), 1110);
}

TEST_F(clsArrayLevelTest, KeysCompareWithoutRegardToCaseAndTheMapIsBuiltOnce) {
    fill(DeviceFixture::complete(kPartP8));
    const auto first = level->GetNode(QStringLiteral("EASENSORID_0"));
    EXPECT_EQ(first->Key(), QStringLiteral("eaSensorID_0"));
    EXPECT_EQ(first->Adr(), 16);
    // Counting all nodes before and after the second lookup, and again after Generate, shows that
    // neither adds to an existing map.
    const int before = countNodes(*level->Nodes());
    EXPECT_EQ(level->GetNode(QStringLiteral("easensorid_0")).get(), first.get());
    EXPECT_EQ(countNodes(*level->Nodes()), before);
    level->Generate();
    EXPECT_EQ(countNodes(*level->Nodes()), before);
}

TEST_F(clsArrayLevelTest, ClearBuildsTheMapAgain) {
    fill(DeviceFixture::complete(kPartP7));
    const auto before = level->GetNode(QStringLiteral("eaTable2_3"));
    level->Clear();
    const auto after = level->GetNode(QStringLiteral("eaTable2_3"));
    // Clear drops the map, so the next lookup builds new node objects, with the same address.
    EXPECT_NE(before.get(), after.get());
    EXPECT_EQ(before->Adr(), after->Adr());
}

TEST_F(clsArrayLevelTest, AFailedBuildKeepsWhatItAddedAndIsNotRepeated) {
    // The pre-reads find the pointers; Ba_TABLE sends the build on, but the
    // menu header byte is missing from the offline image.
    DeviceFixture f = DeviceFixture::complete(kPartP8);
    fill(f);
    image->Clear();
    identify(f.part, f.sizeCode);
    const std::vector<uint8_t> e = f.eepromImage();
    // Only the top 2048 bytes of the fixture's EEPROM are copied into the emptied image. The lower
    // bytes stay unwritten.
    for (int a = f.eepromSize() - 2048; a < f.eepromSize(); ++a) {
        image->setValue(a, 1, voEEPROM, false, 0, voLSByteAtHighAdress, e[static_cast<size_t>(a)]);
    }
    // The build stops with 1100. Nodes added before the missing byte stay in the map, and the
    // later ones never appear.
    EXPECT_VB_ERROR(level->GetNode(QStringLiteral("eaSensorID_0")), 1100);
    EXPECT_TRUE(has(QStringLiteral("eaMenuItemsHeader_MenuNr")));
    EXPECT_TRUE(has(QStringLiteral("eaEvent_3")));
    EXPECT_FALSE(has(QStringLiteral("eaMenuItem_0")));
    EXPECT_FALSE(has(QStringLiteral("eaHWOutConfig")));
    EXPECT_FALSE(has(QStringLiteral("raRAM")));

    // Once the byte is there, nothing builds on until the level is cleared.
    poke(voEEPROM, f.baMenu + 1, {1});
    // Writing the byte does not restart the failed build. Only Clear lets the next lookup build
    // again.
    EXPECT_FALSE(has(QStringLiteral("eaMenuItem_0")));
    level->Clear();
    EXPECT_TRUE(has(QStringLiteral("eaMenuItem_0")));
}

TEST_F(clsArrayLevelTest, GivenTopLevelReceivesTheMap) {
    identify(kPartP5);
    auto top = std::make_shared<voArrayNodes>();
    top->Add(QStringLiteral("Mine"), 1, 1, voRAM);
    // The level builds into the given collection instead of its own. The caller's "Mine" stays at
    // position 1 and the map's nodes follow it, with eaRAM at position 2.
    level->setNodes(top);
    EXPECT_EQ(level->GetNode(QStringLiteral("raMine"))->Adr(), 1);
    EXPECT_EQ(level->GetNode(QStringLiteral("raTz_0"))->Adr(), 363);
    EXPECT_EQ(level->Nodes().get(), top.get());
    EXPECT_EQ(top->Item(2)->Key(), QStringLiteral("eaRAM"));
}

// A tree of the test's own over a platform-6 image, whose map is empty.
class KeySearchTest : public ArrayLevelTest {
protected:
    void SetUp() override {
        ArrayLevelTest::SetUp();
        identify(kPartP6);
        // root is the level's own collection, so nodes added here are what GetNode searches.
        root = level->Nodes();
    }
    std::shared_ptr<voArrayNode> add(const std::shared_ptr<voArrayNode>& parent, const char* key) {
        auto& nodes = parent ? *parent->Nodes() : *root;
        // The address is the collection's current count and the key is passed as is. Keys
        // therefore carry no memory-type prefix, and addresses differ within a collection.
        return nodes.Add(QString::fromLatin1(key), nodes.Count(), 1, voRAM, 0, 0,
                         QString::fromLatin1(key));
    }
    std::shared_ptr<voArrayNodes> root;
};

TEST_F(KeySearchTest, FirstMatchInDepthFirstOrder) {
    const auto a = add(nullptr, "a");
    // The tree is a { b { dup } }, c { dup }. After the descent into a finds a/b/dup, the next
    // sibling c does not match, so the deep node wins.
    const auto deep = add(add(a, "b"), "dup");
    const auto later = add(add(nullptr, "c"), "dup");
    (void)later;
    EXPECT_EQ(level->GetNode(QStringLiteral("DUP")).get(), deep.get());
    QString parent = QStringLiteral("caller");
    // parent becomes "b", the last node stepped past.
    level->GetNode(QStringLiteral("dup"), parent);
    EXPECT_EQ(parent, QStringLiteral("b"));
    parent = QStringLiteral("caller");
    level->GetNode(QStringLiteral("a"), parent);
    EXPECT_EQ(parent, QStringLiteral("caller")) << "the very first node leaves it alone";
}

TEST_F(KeySearchTest, NextSiblingOfADescendedNodeReplacesTheDeeperMatch) {
    // root: x { y { k } , k }, z — the walk finds x/y/k, then still compares
    // y's next sibling x/k, which wins.
    const auto x = add(nullptr, "x");
    const auto y = add(x, "y");
    const auto deep = add(y, "k");
    const auto sibling = add(x, "k");
    add(nullptr, "z");
    EXPECT_EQ(level->GetNode(QStringLiteral("k")).get(), sibling.get());
    EXPECT_EQ(walk(QStringLiteral("k"), *root), sibling.get());
    (void)deep;
}

TEST_F(KeySearchTest, IndexAnswersAsTheWalkAfterAnyChange) {
    // The fixed seed makes the 400 steps repeat exactly on every run.
    QRandomGenerator random(7);
    std::vector<std::shared_ptr<voArrayNode>> nodes;
    const char* keys[] = {"a", "b", "c", "d", "e", "f"};
    for (int step = 0; step < 400; ++step) {
        const int action = static_cast<int>(random.bounded(10));
        // About 60 per cent of steps add, 20 remove and 20 rename. An empty list always adds,
        // since removal and rename need a node to pick.
        if (action < 6 || nodes.empty()) {
            // Mostly appends somewhere, often at the end of the tree.
            auto parent = nodes.empty() || random.bounded(4) == 0
                              ? nullptr
                              : nodes[random.bounded(static_cast<quint32>(nodes.size()))];
            auto& into = parent ? *parent->Nodes() : *root;
            QString key =
                QString::fromLatin1(keys[random.bounded(6)]) + QString::number(random.bounded(3));
            try {
                // Keys come from only 18 values, so a key often repeats within one collection. Add
                // refuses the repeat with VbError, and the step then adds nothing.
                nodes.push_back(into.Add(key, step, 1, voRAM, 0, 0, key));
            } catch (const VbError&) {
            }
        } else if (action < 8) {
            const auto victim = nodes[random.bounded(static_cast<quint32>(nodes.size()))];
            // nodes keeps removed nodes too. One whose parentCollection is null is skipped, and a
            // later add may go into a detached subtree that walk from root no longer reaches.
            if (const voArrayNodes* holder = victim->parentCollection()) {
                for (int i = 1; i <= holder->Count(); ++i) {
                    if (holder->Item(i) == victim) {
                        // Positions start at 1. parentCollection gives a const pointer, hence the
                        // cast before Remove.
                        const_cast<voArrayNodes*>(holder)->Remove(i);
                        break;
                    }
                }
            }
        } else {
            const auto renamed = nodes[random.bounded(static_cast<quint32>(nodes.size()))];
            renamed->setKey(QString::fromLatin1(keys[random.bounded(6)]) + QStringLiteral("0"));
        }
        // After every step all 18 keys are looked up both ways, so the index has to follow each
        // add, removal and rename at once.
        for (const char* k : keys) {
            for (int i = 0; i < 3; ++i) {
                const QString key = QString::fromLatin1(k) + QString::number(i);
                ASSERT_EQ(search(*level, key), walk(key, *root))
                    << "step " << step << " key " << key.toStdString();
            }
        }
    }
}

TEST_F(clsArrayLevelTest, IndexAnswersAsTheWalkOverTheLargestMap) {
    gOnLine = true;
    gProtokoll = voMB;
    fill(DeviceFixture::complete(kPartP8));
    const auto top = level->Nodes();
    // Every third node, and a key no node has.
    int seen = 0;
    int checked = 0;
    forEachNode(*top, [&](const voArrayNode& n) {
        // seen counts every node visited, and only indices 0, 3, 6 and so on are checked.
        if (seen++ % 3 != 0) return;
        EXPECT_EQ(search(*level, n.Key()), walk(n.Key(), *top)) << n.Key().toStdString();
        ++checked;
    });
    // More than 800 checks means the built map holds at least 2401 nodes.
    EXPECT_GT(checked, 800);
    EXPECT_EQ(search(*level, QStringLiteral("eaNothing")), nullptr);
}

}  // namespace
}  // namespace MEMLINK_NS::test
