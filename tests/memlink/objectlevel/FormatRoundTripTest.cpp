#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CellMap.h"
#include "RoundTrip.h"
#include "common/Clock.h"
#include "common/VbError.h"
#include "memlink/objectlevel/CaseConversion.h"
#include "memlink/objectlevel/voObjectNode.h"
#include "memlink/objectlevel/voObjectNodes.h"

namespace {
using namespace MEMLINK_NS;

// A node's format with the case byte of channel 5 and register 0 (divisor,
// decimals, unit fields), the span and zero words of the table tokens, and
// the words of the cell worth sampling.
struct FormatCase {
    std::string name;
    QString format;
    int divisor = 0;
    int decimals = 0;
    int unit = 0;
    int span = 2048;
    int zero = 2048;
    std::vector<std::pair<int64_t, int64_t>> words = roundtrip::denseSample();

    friend void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }
};

class ShownValuesReadBack : public ::testing::TestWithParam<FormatCase> {
protected:
    ShownValuesReadBack() {
        cells.addCell("raWord", 300, 2, voRAM);
        cells.addCaseByte("eaCaseChannel", 5, 20);
        cells.addCaseByte("eaCaseReg", 0, 21);
        cells.addTable(2, 100);
        cells.addCell("eawPar_9", 140, 2);
        cells.addCell("eawPar_7", 142, 2);
        // A falling table of the span of a CO2 table: 4096 counts a point
        // over 10000 down to 400 units.
        cells.setTable(2, [](int i) { return 10000 - 600 * i; });
    }

    // The conversions let the event loop run as the program does, a few
    // dozen times a value; none is due here, and on the virtual clock those
    // million yields cost nothing.
    VirtualClock clock;
    ScopedClock scopedClock{clock};
    CellMap cells;
    voObjectNodes nodes;
};

// A value is shown as the text of the node's Value and typed back as that
// text.
TEST_P(ShownValuesReadBack, AsTheWordsTheyWereShownFrom) {
    const FormatCase& c = GetParam();
    cells.setCaseByte("eaCaseChannel", 5, c.divisor, c.decimals, c.unit);
    cells.setCaseByte("eaCaseReg", 0, c.divisor, c.decimals, c.unit);
    cells.set("eawPar_9", c.span);
    cells.set("eawPar_7", c.zero);
    const auto node =
        nodes.Add("Node", "raWord", CaseConversion::unitText(c.unit), c.format, "", 0);
    const auto show = [&](int64_t raw) {
        cells.set("raWord", static_cast<int32_t>(raw));
        return node->Value().toString();
    };
    const auto parse = [&](const QString& text) -> int64_t {
        cells.set("raWord", 0);
        try {
            node->setValue(VbVariant(text));
        } catch (const VbError&) {
            return -1;  // refused
        }
        return cells.get("raWord");
    };
    EXPECT_TRUE(roundtrip::roundTrips(show, parse, c.words));
}

std::vector<FormatCase> everyFormat() {
    const std::vector<std::pair<int64_t, int64_t>> bytes{{0, 255}};
    // The TWA codes that name a time.
    const std::vector<std::pair<int64_t, int64_t>> codes{{0, 1}, {8, 127}};
    std::vector<FormatCase> cases{
        {"None", ""},
        {"Sint", "sint"},
        {"Sbte", "sbte", 0, 0, 0, 2048, 2048, bytes},
        {"Times2", "*2"},
        {"Times4", "*4"},
        {"Times255", "*255"},
        {"Minus127", "-127"},
        {"Minus5000", "-5000"},
        {"Over163Round1", "/163 round1"},
        {"Twat", "twat", 0, 0, 0, 2048, 2048, codes},
        {"Target", "target2 eawPar_9 sint casechannel5"},
        {"TargetHalfSpan", "target2 eawPar_9 sint casechannel5", 0, 0, 0, 1024},
        {"Sample", "sample2 eawPar_9 eawPar_7 sint casechannel5"},
        {"SampleHalfZero", "sample2 eawPar_9 eawPar_7 sint casechannel5", 0, 0, 0, 2048, 1024},
    };
    const char* prefixes[][2] = {
        {"SintCasechannel", "sint casechannel5"},
        {"Casechannel", "casechannel5"},
        {"SintCasereg", "sint casereg0"},
    };
    for (const auto& [name, format] : prefixes) {
        for (int divisor = 0; divisor < 4; ++divisor) {
            for (int decimals = 0; decimals < 4; ++decimals) {
                for (const int unit : {1, 2, 4}) {  // degC, degF, ppm
                    cases.push_back({std::string(name) + "_Div" + std::to_string(divisor) + "_Dec" +
                                         std::to_string(decimals) + "_Unit" + std::to_string(unit),
                                     QString::fromLatin1(format), divisor, decimals, unit});
                }
            }
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, ShownValuesReadBack, ::testing::ValuesIn(everyFormat()),
                         [](const ::testing::TestParamInfo<FormatCase>& info) {
                             return info.param.name;
                         });

}  // namespace
