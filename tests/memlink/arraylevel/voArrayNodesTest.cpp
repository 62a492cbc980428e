/*
 * Tests voArrayNodes, the collection that creates nodes: how Add derives a key from name and
 * memory type, how it folds addresses into the device's EEPROM size, and how it refuses duplicate
 * or overlong keys and an unknown EEPROM size. It also checks access by 1-based position and by
 * key regardless of case, removal, iteration order, and that a node a client still holds stays
 * usable after its tree is gone. Most tests add to the level's empty platform-6 map. Address tests
 * first use rootWithEEPROM to identify the image as another device.
 */
#include "ArrayLevelTestSupport.h"

namespace MEMLINK_NS::test {
namespace {

// Nodes added to a map of a platform-6 device, which the library leaves
// empty, so each test sees only the nodes it adds.
class voArrayNodesTest : public ArrayLevelTest {
protected:
    void SetUp() override {
        ArrayLevelTest::SetUp();
        identify(kPartP6);
        root = level->Nodes();
    }
    // A collection of its own over an image of the given device.
    std::shared_ptr<voArrayNodes> rootWithEEPROM(uint8_t part, int sizeCode) {
        // Clearing and identifying again makes the part and size code given here set the EEPROM
        // size for the next Add.
        image->Clear();
        identify(part, sizeCode);
        return std::make_shared<voArrayNodes>();
    }
    std::shared_ptr<voArrayNodes> root;
};

TEST_F(voArrayNodesTest, DefaultKeyIsPrefixOfMemoryTypeAndNameWithUnderscores) {
    struct Case {
        uint8_t memType;
        const char* name;
        const char* key;
    } cases[] = {
        {voRAM, "Chan 4", "raChan_4"},
        {voEEPROM, "Measurement Structure", "eaMeasurement_Structure"},
        {voFLASH, "AO1I LO", "flAO1I_LO"},
        {voMBIR, "IR_6", "miIR_6"},
        {voMBHR, "HR 16", "mhHR_16"},
        {voMBCOIL, "Coil one", "Coil_one"},
        {voMBDI, "Input  two", "Input__two"},
        {9, "Other", "Other"},
    };
    for (const Case& c : cases) {
        // Add prefixes the key by memory type and turns each blank into one underscore, so two
        // blanks give two. Coil, discrete-input and unknown types get no prefix.
        const auto node = root->Add(QString::fromLatin1(c.name), 0, 1, c.memType);
        EXPECT_EQ(node->Key(), QLatin1String(c.key));
        EXPECT_EQ(node->Name(), QLatin1String(c.name)) << "the name keeps its blanks";
        // The derived key then finds the same node.
        EXPECT_EQ(root->Item(QString::fromLatin1(c.key)).get(), node.get());
    }
}

TEST_F(voArrayNodesTest, GivenKeyIsUsedAsPassed) {
    const auto node = root->Add(QStringLiteral("SensorID(0)"), 16, 1, voEEPROM, 0, 0,
                                QStringLiteral("eaSensorID_0"));
    EXPECT_EQ(node->Key(), QStringLiteral("eaSensorID_0"));
    const auto spaced = root->Add(QStringLiteral("x"), 0, 1, voRAM, 0, 0, QStringLiteral("my key"));
    EXPECT_EQ(spaced->Key(), QStringLiteral("my key")) << "no prefix, blanks kept";
}

TEST_F(voArrayNodesTest, NameAloneMakesAnEEPROMGroupAtZero) {
    const auto group = root->Add(QStringLiteral("Sys"));
    EXPECT_EQ(group->Key(), QStringLiteral("eaSys"));
    EXPECT_EQ(group->Adr(), 0);
    EXPECT_EQ(group->NrOfBytes(), 0);
    EXPECT_EQ(group->MemType(), voEEPROM);
    EXPECT_EQ(group->ByteOrder(), 0);
    EXPECT_EQ(group->AdrMask(), 0);
    EXPECT_EQ(group->Nodes()->Count(), 0);
}

TEST_F(voArrayNodesTest, AddressesFromTheTopAndFoldedIntoTheEEPROM) {
    struct Case {
        uint8_t part;
        int sizeCode;
        uint8_t memType;
        int32_t passed;
        int32_t adr;
    } cases[] = {
        {kPartP7, 1, voEEPROM, -16, 2032},  // 2048 bytes
        {kPartP7, 1, voEEPROM, 65520, 2032},
        {kPartP7, 1, voEEPROM, 2048 + 5, 5},
        {kPartP7, 3, voEEPROM, -16, 8176},  // 8192 bytes
        {kPartP7, 3, voEEPROM, -304 + 8, 7896},
        {kPartP7, 1, voRAM, -16, 65520},
        {kPartP7, 1, voMBHR, 70000, 70000},
        {kPartP5, 0, voEEPROM, -16, 65520},  // no EEPROM size: only made non-negative
        {kPartP6, 0, voEEPROM, 600, 88},     // 512 bytes
    };
    for (const Case& c : cases) {
        const auto top = rootWithEEPROM(c.part, c.sizeCode);
        // EEPROM addresses fold into the size. With 2048 bytes, -16 and 65520 both give 2032, and
        // 2053 gives 5. With 8192 bytes, -296 gives 7896. A RAM address is only made non-negative,
        // so -16 becomes 65520. A holding-register address passes through unchanged. On 512 bytes,
        // 600 becomes 88.
        const auto node = top->Add(QStringLiteral("Cell"), c.passed, 1, c.memType);
        EXPECT_EQ(node->Adr(), c.adr) << "passed " << c.passed << " memtype " << int(c.memType);
    }
}

TEST_F(voArrayNodesTest, WritesTheNormalisedAddressAndKeyBack) {
    int32_t adr = -16;
    QString key;
    const auto node = root->Add(QStringLiteral("Ba ADS"), adr, 2, voEEPROM, 0, 0, key);
    // The normalised address 496 and the derived key are written back into the caller's variables.
    EXPECT_EQ(adr, 512 - 16);
    EXPECT_EQ(key, QStringLiteral("eaBa_ADS"));
    EXPECT_EQ(node->Adr(), adr);
}

TEST_F(voArrayNodesTest, KeyTwiceInOneCollectionIsRefusedWithoutRegardToCase) {
    root->Add(QStringLiteral("Part"), 65, 1, voRAM);
    // The refused Add leaves the count and the first node unchanged.
    EXPECT_VB_ERROR(root->Add(QStringLiteral("PART"), 66, 1, voRAM), 457);
    EXPECT_EQ(root->Count(), 1);
    EXPECT_EQ(root->Item(1)->Adr(), 65);

    // The same key in another collection of the tree is fine.
    const auto group = root->Add(QStringLiteral("Group"));
    // Keys need only be unique within one collection.
    EXPECT_NO_THROW(group->Nodes()->Add(QStringLiteral("Part"), 65, 1, voRAM));
}

TEST_F(voArrayNodesTest, OverlongNameForADefaultKeyOverflows) {
    const QString longName(255, QLatin1Char('x'));
    // With the "ra" prefix, a 255-character name gives a 257-character key and raises 6. A
    // 254-character name gives 256 characters and is accepted. A given key skips this limit
    // whatever the name's length.
    EXPECT_VB_ERROR(root->Add(longName, 0, 1, voRAM), 6);
    EXPECT_EQ(root->Count(), 0);
    EXPECT_NO_THROW(root->Add(QString(254, QLatin1Char('x')), 0, 1, voRAM));
    EXPECT_NO_THROW(root->Add(longName, 0, 1, voRAM, 0, 0, QStringLiteral("given")));
}

TEST_F(voArrayNodesTest, UnknownEEPROMSizeStopsTheAdd) {
    const auto top = rootWithEEPROM(kPartP7, 6);
    // Size code 6 gives no EEPROM size, so an EEPROM add raises 1207 and adds nothing. A RAM add
    // does not need the size.
    EXPECT_VB_ERROR(top->Add(QStringLiteral("Cell"), 0, 1, voEEPROM), 1207);
    EXPECT_EQ(top->Count(), 0);
    EXPECT_NO_THROW(top->Add(QStringLiteral("Cell"), 0, 1, voRAM));
}

TEST_F(voArrayNodesTest, ItemsByPositionAndKeyInOrder) {
    root->Add(QStringLiteral("A"), 1, 1, voRAM);
    root->Add(QStringLiteral("B"), 2, 1, voRAM);
    root->Add(QStringLiteral("C"), 3, 1, voRAM);
    EXPECT_EQ(root->Count(), 3);
    EXPECT_EQ(root->Item(2)->Key(), QStringLiteral("raB"));
    // Key lookup ignores case.
    EXPECT_EQ(root->Item(QStringLiteral("RAC"))->Adr(), 3);
    QStringList order;
    // Iteration follows insertion order.
    for (const auto& n : *root) order << n->Key();
    EXPECT_EQ(order, (QStringList{"raA", "raB", "raC"}));

    root->Remove(QStringLiteral("rab"));
    // After raB is removed by key, position 1 holds raA, so Remove(1) leaves only raC.
    root->Remove(1);
    EXPECT_EQ(root->Count(), 1);
    EXPECT_EQ(root->Item(1)->Key(), QStringLiteral("raC"));

    // Positions run from 1 to Count. A bad position raises 9, and a missing key raises 5.
    EXPECT_VB_ERROR(root->Item(2), 9);
    EXPECT_VB_ERROR(root->Item(QStringLiteral("raA")), 5);
    EXPECT_VB_ERROR(root->Remove(0), 9);
    EXPECT_VB_ERROR(root->Remove(QStringLiteral("nothing")), 5);
}

TEST_F(voArrayNodesTest, ANodeHeldByAClientOutlivesItsTree) {
    auto group = root->Add(QStringLiteral("G"));
    auto cell = group->Nodes()->Add(QStringLiteral("C"), 70, 1, voRAM);
    // The test keeps holding cell after the level is cleared and root and group are dropped. The
    // cell still reads RAM at 70 and reports no parent collection.
    level->Clear();
    root.reset();
    group.reset();
    poke(voRAM, 70, {0x42});
    EXPECT_EQ(cell->Value(), 0x42);
    EXPECT_EQ(cell->parentCollection(), nullptr);
}

}  // namespace
}  // namespace MEMLINK_NS::test
