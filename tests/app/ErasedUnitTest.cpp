#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "../engine_files_calibration/TestFiles.h"
#include "DeviceEmulator.h"
#include "ProgramSandbox.h"
#include "ProgramStart.h"
#include "ventora/app/ProgramWindows.h"
#include "ventora/app/SensorWindow.h"
#include "ventora/engine/ProductDefinition.h"
#include "ventora/engine/ProgramState.h"

using namespace ventora;

namespace {

// A unit whose settings were erased (or never written): every settings byte
// 0xFF, only what identifies it and lays out its memory kept. The
// technician changes one box and sends.
struct ErasedUnit {
    const char* name;
    const char* window;
    uint8_t part;
    int platform;
    int variant;
    int eepromSize;
    const char* box;    // the box the technician changes
    const char* typed;  // what he types into it
    // The bytes the change may touch: RAM on platform 5, else EEPROM.
    std::vector<int> touched;
    // Bytes the window still derives from other cells on every send, and
    // the variant cell that platforms 5 (monitor) and 7 always send; listed
    // so that any other byte it rewrites shows.
    std::vector<int> stillRewritten = {};
};

// Where a central unit keeps its blocks: pointers in the EEPROM's last
// bytes, one menu, the product code and variant in the user-info block, and
// the copy of its part byte near the top.
void layOutCentralUnit(emu::DeviceEmulator& d, uint8_t part, int variant) {
    constexpr int kSize = 8192;
    constexpr int kUserInfo = 4096 + 64;
    auto word = [&d](int fromEnd, int value) {
        d.setEeprom(kSize + fromEnd,
                    {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)});
    };
    word(-16, 4096);
    word(-14, 0x0300);
    word(-12, 0x0400);
    word(-10, 0x0500);
    word(-8, kUserInfo);
    word(-6, kSize - 2048);
    d.setEeprom(0x0400 + 1, {1});
    d.setEeprom(kUserInfo + 28, {117, static_cast<uint8_t>(variant)});
    d.setEeprom(8163, {part});
}

void keepIdentity(emu::DeviceEmulator& d, const ErasedUnit& u) {
    const auto byte = [](int v) { return static_cast<uint8_t>(v); };
    switch (u.platform) {
        case 5: {
            // The settings live in RAM; only the part byte and the variant stay.
            std::vector<uint8_t> erased(128, 0xFF);
            d.setRam(0, erased);
            d.setRam(256, erased);
            d.setRam(65, {u.part});
            d.setRam(354, {byte(u.variant)});
            break;
        }
        case 7:
            d.setEeprom(1023, {byte(u.variant)});
            break;
        case 8:
        case 9:
            layOutCentralUnit(d, u.part, u.variant);
            break;
        default:
            d.setEeprom(164, {u.part});
            d.setEeprom(173, {byte(u.variant)});
            d.setEeprom(165, {1});
            d.setEeprom(90, {0});
            break;
    }
}

void writeProductDefinition(uint8_t part) {
    testfiles::writeFile(QDir(qEnvironmentVariable("VENTORA_PROGRAM_DIR"))
                             .filePath(ProductDefinitionFile::fileName(part)),
                         testfiles::plainCo2Definition().bytes());
}

void PrintTo(const ErasedUnit& u, std::ostream* os) {
    *os << u.name;
}

class ErasedUnitTest : public ProgramFixtureWithParam<ErasedUnit> {
protected:
    ErasedUnitTest() {
        sandbox.useOwnProgramFolder();
        RegisterProgramWindows(windows);
    }

    emu::DeviceEmulator& plugErased() {
        const ErasedUnit& u = GetParam();
        emu::DeviceProfile profile = emu::DeviceProfile::ofPart(u.part);
        profile.eepromSize = u.eepromSize;
        emu::DeviceEmulator& d = start.plug(profile);
        keepIdentity(d, u);
        if (u.platform == 5) writeProductDefinition(u.part);
        return d;
    }

    // Lets the command loop run what a click posted, and what that posted.
    static void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }

    QString prompts() const { return dialogs.prompts().join(QLatin1Char('|')); }

    // Opens the window, types into the unit's box when edit is set, sends,
    // and compares the unit's bytes with what they were before the start.
    void openAndSend(bool edit);

    WindowTable windows;
    ProgramStart start{windows};
};

void ErasedUnitTest::openAndSend(bool edit) {
    const ErasedUnit& u = GetParam();
    emu::DeviceEmulator& device = plugErased();
    const std::vector<uint8_t> eeprom = device.eeprom(0, u.eepromSize);
    const std::vector<uint8_t> ram = device.ram(0, 512);

    start.startLive();
    SensorWindow* window = start.shownWindow();
    ASSERT_NE(window, nullptr) << prompts().toStdString();
    EXPECT_EQ(window->objectName(), QLatin1String(u.window));
    EXPECT_FALSE(window->isSimulated());
    EXPECT_TRUE(prompts().isEmpty()) << prompts().toStdString();

    if (edit) {
        auto* box = window->findChild<QLineEdit*>(QLatin1String(u.box));
        ASSERT_NE(box, nullptr) << u.box;
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QLatin1String(u.typed));
        QTest::keyClick(box, Qt::Key_Return);
        settle();
    }
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("btnSendToSensor")),
                      Qt::LeftButton);
    settle();
    EXPECT_EQ(ActionCode, 0);
    EXPECT_TRUE(prompts().isEmpty()) << prompts().toStdString();

    const bool inRam = u.platform == 5;
    auto isTouched = [&u](int a) {
        return std::find(u.touched.begin(), u.touched.end(), a) != u.touched.end();
    };
    auto isRewritten = [&u](int a) {
        return std::find(u.stillRewritten.begin(), u.stillRewritten.end(), a) !=
               u.stillRewritten.end();
    };
    bool typedArrived = !edit;
    QStringList changed;
    const std::vector<uint8_t> eepromAfter = device.eeprom(0, u.eepromSize);
    for (int a = 0; a < u.eepromSize; ++a) {
        if (eepromAfter[a] == eeprom[a]) continue;
        if (edit && !inRam && isTouched(a))
            typedArrived = true;
        else if (!inRam && isRewritten(a))
            continue;
        else
            changed
                << QStringLiteral("EEPROM %1: %2 -> %3").arg(a).arg(eeprom[a]).arg(eepromAfter[a]);
    }
    const std::vector<uint8_t> ramAfter = device.ram(0, 512);
    for (int a = 0; a < 512; ++a) {
        if (ramAfter[a] == ram[a]) continue;
        if (edit && inRam && isTouched(a))
            typedArrived = true;
        else if (inRam && isRewritten(a))
            continue;
        else
            changed << QStringLiteral("RAM %1: %2 -> %3").arg(a).arg(ram[a]).arg(ramAfter[a]);
    }
    EXPECT_TRUE(changed.isEmpty()) << changed.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(typedArrived) << "the typed value did not reach the unit";
}

TEST_P(ErasedUnitTest, TheWindowOpensAndASendChangesOnlyTheTouchedBox) {
    openAndSend(true);
}

class UntouchedErasedUnitTest : public ErasedUnitTest {};

TEST_P(UntouchedErasedUnitTest, ASendWithoutAnEditKeepsTheCellsNoBoxCanShow) {
    openAndSend(false);
}

// clang-format off
const ErasedUnit kUnits[] = {
    {"P5v0",  "frm5",          0xE8, 5,  0, 512,  "txbID", "5", {336},
     {}},
    {"P5v1",  "frm5Chart",     0xE8, 5,  1, 512,  "txbID", "5", {336},
     {354}},
    {"P6v0",  "frm6",          0xD8, 6,  0, 512,  "txbID", "5", {32}},
    // A box whose cell the output panels share with the functions, the
    // trigger and the digital output; one whose byte is a panel's own.
    {"P6v0IntTime", "frm6",  0xD8, 6,  0, 512,  "txbOutIntTime(0)", "4", {140}},
    {"P6v4MinVent", "frm6",  0xD8, 6,  4, 512,  "txbV4MinVent", "20", {142}},
    {"P6v1",  "frm6",          0xD8, 6,  1, 512,  "txbID", "5", {32}},
    {"P6v2",  "frm6",          0xD8, 6,  2, 512,  "txbID", "5", {32}},
    {"P6v3",  "frm6",          0xD8, 6,  3, 512,  "txbID", "5", {32}},
    {"P6v4",  "frm6",          0xD8, 6,  4, 512,  "txbID", "5", {32}},
    {"P6v5",  "frm6",          0xDD, 6,  5, 512,  "txbID", "5", {32}},
    {"P61v0", "frm61",         0xD6, 61, 0, 512,  "txbID", "5", {32}},
    {"P61v1", "frm61",         0xD6, 61, 1, 512,  "txbID", "5", {32}},
    {"P7v1",  "frm61",         0xB8, 7,  1, 1024, "txbID", "5", {16}, {1023}},
    {"P7v2",  "frm61",         0xB8, 7,  2, 1024, "txbID", "5", {16}},
    {"P8v1",  "frm8Chart",     0xA8, 8,  1, 8192, "txbTolvanLevel(0)", "1", {58, 59, 60, 61}},
    {"P8v2",  "frm8_2Chart",   0xA8, 8,  2, 8192, "txbTolvanLevel(0)", "1", {58, 59, 60, 61}},
    {"M7310", "frmM7310Chart", 0x9A, 9,  1, 8192, "txbTolvanLevel(0)", "1", {60, 61}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Windows, ErasedUnitTest, ::testing::ValuesIn(kUnits),
                         [](const auto& info) { return std::string(info.param.name); });

// The windows whose ID box an edit elsewhere leaves as shown: the erased ID
// (255) is no ID the box's own rule keeps.
INSTANTIATE_TEST_SUITE_P(IdWindows, UntouchedErasedUnitTest,
                         ::testing::Values(kUnits[0], kUnits[1], kUnits[2], kUnits[5], kUnits[6],
                                           kUnits[7], kUnits[8], kUnits[10], kUnits[13]),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
