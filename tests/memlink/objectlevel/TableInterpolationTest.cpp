#include <gtest/gtest.h>

#include <QHash>
#include <functional>

#include "VbErrorAssertions.h"
#include "common/VbError.h"
#include "memlink/objectlevel/TableInterpolation.h"

namespace {
using namespace MEMLINK_NS;
using namespace MEMLINK_NS::TableInterpolation;

// Table 2 and the span and zero cells as the register map would answer them,
// counting the reads so the tests can see what a call visits.
class Cells {
public:
    Cells() {
        setTable([](int i) { return 1000 * i; });
        words["eawpar_9"] = kUnity;
        words["eawpar_7"] = kUnity;
    }
    void setTable(const std::function<int(int)>& y) {
        for (int i = 0; i <= 16; ++i) words[pointKey(2, i).toLower()] = y(i) & 0xFFFF;
    }
    CellReader reader() {
        return [this](const QString& key) {
            ++reads;
            const auto it = words.find(key.toLower());
            if (it == words.end()) throw VbError(1110, "Object not found");
            return *it;
        };
    }
    QHash<QString, int32_t> words;
    int reads = 0;
};

TEST(TableInterpolation, RisingTableBothWays) {
    Cells cells;
    const auto cell = cells.reader();
    struct {
        int32_t count;
        float unit;
    } units[] = {{6144, 1500}, {0, 0}, {65536, 16000}, {65537, 0}, {4096, 1000}, {-2048, 65036}};
    for (const auto& u : units) EXPECT_EQ(GetUnit(u.count, 2, cell), u.unit) << u.count;

    struct {
        float unit;
        int32_t count;
    } counts[] = {{1500, 6144}, {17000, 65535}, {1000, 4096}, {16000, 65536}, {0, 0}};
    for (const auto& c : counts) {
        float unit = c.unit;
        EXPECT_EQ(GetCount(unit, 2, cell), c.count) << c.unit;
    }
}

TEST(TableInterpolation, FallingTableAndSharedPointsTakeTheLowerSegment) {
    Cells cells;
    cells.setTable([](int i) { return 16000 - 1000 * i; });
    float unit = 15500;
    EXPECT_EQ(GetCount(unit, 2, cells.reader()), 2048);
    unit = 15000;  // point 1 ends segment 0 and starts segment 1
    EXPECT_EQ(GetCount(unit, 2, cells.reader()), 4096);

    // Up and down in one table: the first bracketing segment wins.
    cells.setTable([](int i) { return i <= 8 ? 1000 * i : 16000 - 1000 * i; });
    unit = 7500;
    EXPECT_EQ(GetCount(unit, 2, cells.reader()), 30720);
}

TEST(TableInterpolation, NegativeWordsAndResults) {
    Cells cells;
    cells.setTable([](int i) { return -1 + i; });        // word 0 is &HFFFF
    EXPECT_EQ(GetUnit(0, 2, cells.reader()), 65535.0f);  // -1 as unsigned
    float unit = 65535;                                  // the unsigned form of -1
    EXPECT_EQ(GetCount(unit, 2, cells.reader()), 0);
    EXPECT_EQ(unit, -1.0f);
    unit = 40000;
    GetCount(unit, 2, cells.reader());
    EXPECT_EQ(unit, -25536.0f);  // written back as signed
}

TEST(TableInterpolation, FlatSegmentBeforeTheValueIsError5) {
    Cells cells;
    cells.setTable([](int i) { return i == 0 ? 1000 : 1000 * i; });  // words 0 and 1 equal
    float unit = 1500;
    EXPECT_EQ(errorOf([&] { GetCount(unit, 2, cells.reader()); }), 5);
    EXPECT_EQ(GetUnit(6144, 2, cells.reader()), 1500.0f);

    // A flat segment above the bracketing one is never reached.
    cells.setTable([](int i) { return i >= 15 ? 14000 : 1000 * i; });
    unit = 1500;
    EXPECT_EQ(GetCount(unit, 2, cells.reader()), 6144);
}

TEST(TableInterpolation, RangeErrors) {
    Cells cells;
    const auto cell = cells.reader();
    float unit = 65536;
    EXPECT_EQ(errorOf([&] { GetCount(unit, 2, cell); }), 6);
    unit = -1;
    EXPECT_EQ(errorOf([&] { GetCount(unit, 2, cell); }), 6);
    // Extrapolating far below count 0 leaves the 16-bit range.
    cells.setTable([](int i) { return 10000 * i > 30000 ? 30000 : 10000 * i; });
    EXPECT_EQ(errorOf([&] { GetUnit(-20000, 2, cell); }), 6);
    EXPECT_EQ(errorOf([&] { GetUnit(100, 3, cell); }), 1110);
    // (61440 - 0) * 34953 leaves the 32-bit range.
    cells.words["eawpar_9"] = 34953;
    int32_t count = 0;
    EXPECT_EQ(errorOf([&] { TargetToUnit(count, 2, "eawPar_9", cell); }), 6);
    cells.words["eawpar_9"] = 34952;
    count = 0;
    EXPECT_EQ(errorOf([&] { TargetToUnit(count, 2, "eawPar_9", cell); }), 0);
}

TEST(TableInterpolation, UnitAndCountVisitEverySegmentUpToTheirs) {
    Cells cells;
    cells.reads = 0;
    GetUnit(6144, 2, cells.reader());
    EXPECT_EQ(cells.reads, 4);  // two words per segment, segments 0 and 1
    cells.reads = 0;
    GetUnit(70000, 2, cells.reader());
    EXPECT_EQ(cells.reads, 32);
}

TEST(TableInterpolation, TargetCorrectionAndItsInverse) {
    Cells cells;
    const auto cell = cells.reader();
    struct Case {
        int32_t span;
        int32_t count;
        int32_t corrected;
    } cases[] = {
        {2048, 30720, 30720},                     // factor 1
        {4096, 30720, 0},                         // 61440 - 30720 * 2 = 0
        {0, 30720, 30720},                        // not set
        {65535, 30720, 30720},                    // not set
        {1024, 30720, 46080},  {4096, 20000, 0},  // clamped below
        {1024, 70000, 65535},                     // clamped above
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "span " << c.span << " count " << c.count);
        cells.words["eawpar_9"] = c.span;
        int32_t count = c.count;
        const float unit = TargetToUnit(count, 2, "eawPar_9", cell);
        EXPECT_EQ(count, c.corrected);
        EXPECT_EQ(unit, GetUnit(c.corrected, 2, cell));
    }

    cells.words["eawpar_9"] = 1024;
    float unit = 11250;  // count 46080 on the table
    EXPECT_EQ(GetTargetCount(unit, 2, "eawPar_9", cell), 30720);
    cells.words["eawpar_9"] = 4096;
    unit = 1000;  // count 4096: 61440 - 57344 / 2 = 32768
    EXPECT_EQ(GetTargetCount(unit, 2, "eawPar_9", cell), 32768);
    unit = 17000;  // not found: 65535 is corrected like any count
    EXPECT_EQ(GetTargetCount(unit, 2, "eawPar_9", cell), 63488);  // 63487.5 to even
}

TEST(TableInterpolation, SampleCorrectionAndItsInverse) {
    Cells cells;
    const auto cell = cells.reader();
    int32_t count = 30720;
    SampleToUnit(count, 2, "eawPar_9", "eawPar_7", cell);
    EXPECT_EQ(count, 30720);  // span and zero 2048: identity

    cells.words["eawpar_7"] = 1024;  // zero halves the count first
    count = 40960;
    EXPECT_EQ(SampleToUnit(count, 2, "eawPar_9", "eawPar_7", cell), 5000.0f);
    EXPECT_EQ(count, 20480);
    float unit = 5000;
    EXPECT_EQ(GetSampleCount(unit, 2, "eawPar_9", "eawPar_7", cell), 40960);

    cells.words["eawpar_9"] = 4096;  // no upper clamp on the way to the table
    cells.words["eawpar_7"] = 2048;
    count = 0;
    EXPECT_EQ(SampleToUnit(count, 2, "eawPar_9", "eawPar_7", cell), 0.0f);
    EXPECT_EQ(count, 0);  // 61440 - 61440 * 2 is clamped below

    cells.words["eawpar_7"] = 0;  // zero not set: no correction at all
    count = 12345;
    SampleToUnit(count, 2, "eawPar_9", "eawPar_7", cell);
    EXPECT_EQ(count, 12345);
    unit = 1500;
    EXPECT_EQ(GetSampleCount(unit, 2, "eawPar_9", "eawPar_7", cell), 6144);

    // g * 2048 leaves the 32-bit range: span 1 makes g huge.
    cells.words["eawpar_7"] = 2048;
    cells.words["eawpar_9"] = 1;
    unit = 0;
    EXPECT_EQ(errorOf([&] { GetSampleCount(unit, 2, "eawPar_9", "eawPar_7", cell); }), 6);
}

}  // namespace
