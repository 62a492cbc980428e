/*
 * Checks how voObjectNode turns the raw integer in a cell into the value a user sees, and back
 * again. It covers format tokens, case-byte scaling, correction tables, bit masks and
 * enumerations. The fixture registers cells in a CellMap and adds nodes through
 * voObjectNodes::Add. Each test sets raw cells, reads Value(), calls setValue and reads the cell
 * back. Case bytes hold a divisor and a decimal count that the casechannel and casereg tokens
 * apply, so tests set them before reading. errorOf yields the number of the error a call raised,
 * or 0 if none.
 */
#include <gtest/gtest.h>

#include <functional>

#include "CellMap.h"
#include "VbErrorAssertions.h"
#include "common/VbError.h"
#include "memlink/objectlevel/voEnums.h"
#include "memlink/objectlevel/voObjectNode.h"
#include "memlink/objectlevel/voObjectNodes.h"

namespace {
using namespace MEMLINK_NS;

const QString kDegreeF = QString(QChar(0x00B0)) + "F";

class ObjectNodeTest : public ::testing::Test {
protected:
    // Registers the cells the tests use: RAM words of two widths for node values, eaGroup, which
    // nodes may neither read nor write, case bytes for channel 5 and register 0, and table 2 with
    // its two correction cells. A conversion that names a channel without a case byte here fails,
    // as casechannel9 does.
    ObjectNodeTest() {
        cells.addCell("raWord", 300, 2, voRAM);
        cells.addCell("raWide", 310, 3, voRAM);
        cells.addCell("eaGroup", 0, 0);
        cells.addCell("eaCountPar_14", 150, 2);
        cells.addCaseByte("eaCaseChannel", 5, 20);
        cells.addCaseByte("eaCaseReg", 0, 21);
        cells.addTable(2, 100);
        cells.addCell("eawPar_9", 140, 2);
        cells.addCell("eawPar_7", 142, 2);

        cells.setCaseByte("eaCaseChannel", 5, 0, 0);
        cells.setCaseByte("eaCaseReg", 0, 0, 0);
        cells.setTable(2, [](int i) { return 1000 * i; });
        // With both correction cells at 2048, the target2 and sample2 rows give raw 6144 the same
        // 1500 as the plain lookup GetUnit(6144, 2).
        cells.set("eawPar_9", 2048);
        cells.set("eawPar_7", 2048);
    }

    // Names each node after the current count (Node 0, Node 1 and so on), so the keys derived from
    // these names stay distinct when no key is passed; arrayKey picks the cell the node reads and
    // writes.
    std::shared_ptr<voObjectNode> node(const QString& format, const QString& arrayKey = "raWord",
                                       int32_t bitMask = 0, const QString& unit = QString()) {
        return nodes.Add("Node " + QString::number(nodes.Count()), arrayKey, unit, format, "",
                         bitMask);
    }

    CellMap cells;
    voObjectNodes nodes;
};

struct NodeFormatCase {
    const char* format;
    int divisor;  // of channel 5's case byte (and register 0's)
    int decimals;
    int32_t raw;
    VbVariant shown;
    VbVariant written;   // the value let writes, ...
    int32_t rawWritten;  // ... and the raw number it becomes
};

// Worked rows: with -5000, raw 5400 shows 400 and 400 writes back 5400; sint reads 65535 as -1;
// with divisor 1 and decimals 3, raw 1234 shows 12.3 and writing 12.3 stores 1230, so the dropped
// digit does not return.
TEST_F(ObjectNodeTest, FormatsConvertBothWays) {
    const NodeFormatCase cases[] = {
        {"", 0, 0, 1234, 1234, 1234, 1234},
        {"sint", 0, 0, 65535, -1, -1, 65535},
        {"sint", 0, 0, 32768, -32768, -32768, 32768},
        {"sint", 0, 0, 1000, 1000, 999.9, 999},  // let floors
        {"-5000", 0, 0, 5400, 400, 400, 5400},
        {"+10", 0, 0, 5, 15, 15, 5},
        {"*4", 0, 0, 250, 1000, 1000, 250},
        {"*255", 0, 0, 2, 510, 510, 2},
        {"/163 round1", 0, 0, 3500, 21.5, 21.5, 3504},    // 3504.5 to even
        {"sint /3", 0, 0, 1, 0.33333334, 0.33333334, 1},  // a whole number over n is a Single
        {" *4", 0, 0, 250, 1000, 1000, 250},              // empty position 0 is skipped
        {"*2 *2 *2 *2 *2 *2", 0, 0, 1, 32, 32, 1},        // the sixth token never runs
        {"sbte", 0, 0, 200, -56, -56, 200},
        {"sbte", 0, 0, 100, 100, 100.7, 100},
        {"sint casechannel5", 1, 3, 1234, 12.3, 12.3, 1230},
        {"SINT CASECHANNEL5", 1, 3, 1234, 12.3, 12.3, 1230},
        {"sint casechannel5", 0, 2, 1234, 12.34, 12.34, 1234},
        {"sint casechannel5", 2, 0, 1638, 100, 100, 1638},
        {"sint casechannel5", 0, 3, 65436, -10, -10, 65436},
        {"casechannel5", 0, 3, 65436, 6543.6, 6543.6, 65436},  // no sint: unsigned
        {"sint casereg0", 1, 3, 1234, 12.3, 12.3, 1230},
        {"twat", 0, 0, 33, 24, 24, 33},
        {"twat", 0, 0, 127, 61446, 600, 74},
        {"twat", 0, 0, 5, VbVariant(), VbVariant(), 0},
        {"twat", 0, 0, 1, 7, 70000, 0},
        {"target2 eawPar_9 sint casechannel5", 0, 0, 6144, 1500, 1500, 6144},
        {"sample2 eawPar_9 eawPar_7 sint casechannel5", 0, 0, 6144, 1500, 1500, 6144},
    };
    const auto n = node("");
    for (const NodeFormatCase& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.format << "\" raw " << c.raw);
        n->setFormat(c.format);
        // Both case bytes take the row's scaling, so casechannel5 and casereg0 rows see the same
        // divisor and decimals.
        cells.setCaseByte("eaCaseChannel", 5, c.divisor, c.decimals);
        cells.setCaseByte("eaCaseReg", 0, c.divisor, c.decimals);
        cells.set("raWord", c.raw);
        EXPECT_EQ(n->Value(), c.shown);
        n->setValue(c.written);
        EXPECT_EQ(cells.get("raWord"), c.rawWritten);
    }
}

// Raw 215 with decimals 3 is 21.5 in Celsius, and the Fahrenheit node shows 21.5 * 9 / 5 + 32 =
// 70.7; writing 70.7 converts back to exactly 215. -40 is the same in both scales, so the last
// write stores 65536 - 400.
TEST_F(ObjectNodeTest, FahrenheitFollowsTheNodesUnitText) {
    cells.setCaseByte("eaCaseChannel", 5, 0, 3, 2);
    const auto fahrenheit = node("sint casechannel5", "raWord", 0, kDegreeF);
    const auto celsius = node("sint casechannel5", "raWord", 0, QString(QChar(0x00B0)) + "C");
    cells.set("raWord", 215);
    EXPECT_EQ(fahrenheit->Value(), VbVariant(70.7));
    EXPECT_EQ(celsius->Value(), VbVariant(21.5));
    fahrenheit->setValue(70.7);
    EXPECT_EQ(cells.get("raWord"), 215);
    fahrenheit->setValue(-40);
    EXPECT_EQ(cells.get("raWord"), 65136);  // -400 tenths of degC
}

TEST_F(ObjectNodeTest, TextOfTheLastWordStoresTheLastWord) {
    // 32767 after a divisor of 10 shows 3277, which encodes to 32770.
    cells.setCaseByte("eaCaseChannel", 5, 1, 0);
    const auto channel = node("sint casechannel5");
    cells.set("raWord", 32767);
    EXPECT_EQ(channel->Value(), VbVariant(3277));
    cells.set("raWord", 0);
    // As text, 3277 lands on 32767, the largest word that shows it, and -3277 lands on 32768, the
    // signed word -32768. The number 3278 matches no word, fails with error 6 and leaves the cell
    // as it was.
    channel->setValue(QStringLiteral("3277"));
    EXPECT_EQ(cells.get("raWord"), 32767);
    channel->setValue(QStringLiteral("-3277"));
    EXPECT_EQ(cells.get("raWord"), 32768);
    EXPECT_EQ(errorOf([&] { channel->setValue(3278); }), 6);  // no word shows it
    EXPECT_EQ(cells.get("raWord"), 32768);

    // 65535 over 163 shows 402.1, which encodes to 65542.
    const auto over163 = node("/163 round1");
    // 402.1 * 163 is about 65542, beyond an unsigned word, so the text selects 65535, whose
    // display it is.
    over163->setValue(QStringLiteral("402.1"));
    EXPECT_EQ(cells.get("raWord"), 65535);
}

// eawPar_9 at 1024 scales the target2 raw word by 1.5, and the write undoes both the correction
// and the table lookup, landing back on 30720.
TEST_F(ObjectNodeTest, TableTokensApplyTheirCorrectionCells) {
    const auto target = node("target2 eawPar_9 sint casechannel5");
    const auto sample = node("sample2 eawPar_9 eawPar_7 sint casechannel5");
    cells.set("eawPar_9", 1024);
    cells.set("raWord", 30720);  // corrected to 46080, 11250 on the table
    EXPECT_EQ(target->Value(), VbVariant(11250));
    target->setValue(11250);
    EXPECT_EQ(cells.get("raWord"), 30720);

    cells.set("eawPar_9", 2048);
    cells.set("eawPar_7", 1024);
    cells.set("raWord", 40960);  // zero halves it: 20480, 5000 on the table
    EXPECT_EQ(sample->Value(), VbVariant(5000));
    sample->setValue(5000);
    EXPECT_EQ(cells.get("raWord"), 40960);

    // The unit goes through the channel conversion first: decimals 3 shows
    // tenths, so 500.0 is table value 5000.
    cells.setCaseByte("eaCaseChannel", 5, 0, 3);
    EXPECT_EQ(sample->Value(), VbVariant(500));
    sample->setValue(500);
    EXPECT_EQ(cells.get("raWord"), 40960);
}

// Mask 0x7F00 selects bits 8 to 14, so 0x1A05 shows 0x1A = 26; writing 26 over 0x8005 keeps bit 15
// and the low byte, giving 0x9A05. 128 needs an eighth bit and -1 sets every bit, so both fail
// with 1109 and leave the cell unchanged.
TEST_F(ObjectNodeTest, BitMaskSelectsAFieldAndLetKeepsTheOtherBits) {
    const auto field = node("", "raWord", 0x7F00);
    cells.set("raWord", 0x1A05);
    EXPECT_EQ(field->Value(), VbVariant(26));
    cells.set("raWord", 0x8005);
    field->setValue(26);
    EXPECT_EQ(cells.get("raWord"), 0x9A05);

    // A value the field cannot hold would spill into the neighbouring bits.
    EXPECT_EQ(errorOf([&] { field->setValue(128); }), 1109);
    EXPECT_EQ(errorOf([&] { field->setValue(-1); }), 1109);
    EXPECT_EQ(cells.get("raWord"), 0x9A05);

    // The logger interval: seconds in, a time code into bits 8 to 14.
    const auto interval = node("twat", "eaCountPar_14", 0x7F00);
    // Bit 15 and the low byte 0x11 sit around the field: code 33 shows 24 seconds, and writing 600
    // seconds stores code 74 without touching them.
    cells.set("eaCountPar_14", 0x8000 | 33 << 8 | 0x11);
    EXPECT_EQ(interval->Value(), VbVariant(24));
    interval->setValue(600);
    EXPECT_EQ(cells.get("eaCountPar_14"), 0x8000 | 74 << 8 | 0x11);
    interval->setValue(70000);  // no code: code 0
    EXPECT_EQ(cells.get("eaCountPar_14"), 0x8011);
    cells.set("eaCountPar_14", 5 << 8);
    EXPECT_TRUE(interval->Value().isEmpty());
}

TEST_F(ObjectNodeTest, EnumerationsNameRawValuesInsteadOfFormatting) {
    const auto errorMask = node("*4");  // the format is not applied to named nodes
    const char* names[] = {"EmptyState",    "Reserved",   "AlgorithmError", "OutputError",
                           "SelfDiagError", "OutOfRange", "MemoryError",    "Reserved"};
    for (int v = 0; v < 8; ++v) errorMask->Enums()->Add(v, names[v]);

    cells.set("raWord", 2);
    EXPECT_EQ(errorMask->Value(), VbVariant("AlgorithmError"));
    cells.set("raWord", 9);
    EXPECT_EQ(errorMask->Value(), VbVariant(9));

    errorMask->setValue("AlgorithmError");
    EXPECT_EQ(cells.get("raWord"), 2);
    errorMask->setValue("Reserved");
    EXPECT_EQ(cells.get("raWord"), 1);  // the first entry of that name
    // Names match only with their exact case, and once a node has names a plain number is not
    // stored as a raw value; both writes leave the 1 from before.
    errorMask->setValue("algorithmerror");
    errorMask->setValue(5);
    EXPECT_EQ(cells.get("raWord"), 1);  // no name matched: nothing written

    // With a bit mask the field is looked up, not the whole cell.
    const auto field = node("", "raWord", 0x7F00);
    field->Enums()->Add(26, "Twenty-six");
    cells.set("raWord", 0x1A05);
    EXPECT_EQ(field->Value(), VbVariant("Twenty-six"));
    cells.set("raWord", 0);
    field->setValue("Twenty-six");
    EXPECT_EQ(cells.get("raWord"), 0x1A00);

    // Round values of wide cells compare by their plain digits too.
    const auto wide = node("", "raWide");
    wide->Enums()->Add(100000, "Hundred thousand");
    wide->Enums()->Add(3000000, "Three million");
    cells.set("raWide", 100000);
    EXPECT_EQ(wide->Value(), VbVariant("Hundred thousand"));
    cells.set("raWide", 3000000);
    EXPECT_EQ(wide->Value(), VbVariant("Three million"));
}

TEST_F(ObjectNodeTest, FailuresAndWhatTheyLeave) {
    cells.set("raWord", 100);
    // An unknown operator fails a get but is passed over by a let.
    const auto unknown = node("a b c d e f");
    EXPECT_EQ(errorOf([&] { unknown->Value(); }), 1204);
    unknown->setValue(77.5);
    EXPECT_EQ(cells.get("raWord"), 78);
    EXPECT_EQ(errorOf([&] { node("*2 bogus")->Value(); }), 1204);

    // Seven tokens do not fit the scratch arrays: nothing is written.
    const auto seven = node("*2 *2 *2 *2 *2 *2 *2");
    EXPECT_EQ(errorOf([&] { seven->Value(); }), 9);
    EXPECT_EQ(errorOf([&] { seven->setValue(4); }), 9);
    EXPECT_EQ(cells.get("raWord"), 78);

    // A group node and a node over a register-map group.
    voObjectNodes root;
    const auto group = root.Add("Group");
    EXPECT_EQ(errorOf([&] { group->Value(); }), 1110);
    EXPECT_EQ(errorOf([&] { group->setValue(1); }), 1110);
    EXPECT_EQ(errorOf([&] { group->Mask(); }), 1110);
    EXPECT_EQ(errorOf([&] { node("", "eaGroup")->Value(); }), 1105);
    EXPECT_EQ(errorOf([&] { node("", "eaGroup")->setValue(1); }), 1106);
    EXPECT_EQ(errorOf([&] { node("", "eaMissing")->Value(); }), 1110);

    // Range errors of the conversions.
    const auto sint = node("sint");
    cells.set("raWide", 70000);
    EXPECT_EQ(errorOf([&] { node("sint", "raWide")->Value(); }), 6);
    EXPECT_EQ(errorOf([&] { sint->setValue(-40000); }), 6);
    EXPECT_EQ(errorOf([&] { node("sbte")->setValue(40000); }), 6);
    EXPECT_EQ(errorOf([&] { node("")->setValue(3e9); }), 6);
    EXPECT_EQ(errorOf([&] { node("")->setValue("abc"); }), 13);
    EXPECT_EQ(errorOf([&] { node("sint casechannel9")->Value(); }), 1110);
    EXPECT_EQ(cells.get("raWord"), 78);
}

// 16777215 is 2^24 - 1, inside the range where a 32-bit float holds every integer exactly, so both
// the read and the write of 16777214 come through unchanged.
TEST_F(ObjectNodeTest, RawValuesPassThroughA32BitFloat) {
    const auto wide = node("", "raWide");
    cells.set("raWide", 0xFFFFFF);  // the widest cell of any map is still exact
    EXPECT_EQ(wide->Value(), VbVariant(16777215));
    wide->setValue(16777214);
    EXPECT_EQ(cells.get("raWide"), 16777214);
}

TEST_F(ObjectNodeTest, MaskFollowsTheCellsFlags) {
    const auto n = node("");
    EXPECT_FALSE(n->Mask());
    n->setMask(true);
    EXPECT_TRUE(n->Mask());
    n->setMask(false);
    EXPECT_FALSE(n->Mask());

    // A node over a bit field sees the field's flags.
    const auto field = node("", "eaCaseChannelDiv_5");
    const auto whole = node("", "eaCaseChannel_5");
    field->setMask(true);
    EXPECT_TRUE(field->Mask());
    EXPECT_FALSE(whole->Mask());  // partly flagged whole byte
    EXPECT_TRUE(node("", "eaCaseChannelDiv_5")->Mask());
    EXPECT_FALSE(node("", "eaCaseChannelDec_5")->Mask());
}

// Divisor 1 and decimals 3 make ConvToUser give 12.3 for 1234; ConvFromUser returns 1230 and also
// writes it into its float argument. The reference form of GetCount turns 40000 into 40000 - 65536
// = -25536.
TEST_F(ObjectNodeTest, ConversionMembersWorkOnAnyNode) {
    const auto n = node("");
    cells.setCaseByte("eaCaseChannel", 5, 1, 3);
    EXPECT_EQ(n->ConvToUser(1234, 5), 12.3f);
    float v = 12.3f;
    EXPECT_EQ(n->ConvFromUser(v, 5), 1230.0f);
    EXPECT_FLOAT_EQ(v, 1230.0f);
    EXPECT_EQ(n->GetUnit(6144, 2), 1500.0f);
    float unit = 40000;
    n->GetCount(unit, 2);
    EXPECT_EQ(unit, -25536.0f);
    EXPECT_EQ(n->GetCount(1500.0f, 2), 6144);
    EXPECT_EQ(n->GetTargetCount(1500.0f, 2, "eawPar_9"), 6144);
    EXPECT_EQ(n->GetSampleCount(1500.0f, 2, "eawPar_9", "eawPar_7"), 6144);
    EXPECT_EQ(n->GetTWATime(33), VbVariant(24));
    EXPECT_EQ(n->LetTWAtime(24), VbVariant(33));
    // Error 1110 is expected; the fixture adds a register case byte only for register 0.
    EXPECT_EQ(errorOf([&] { n->ConvToUserReg(1, 3); }), 1110);
}

}  // namespace
