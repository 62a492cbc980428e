// The start dialog's file send ("Send file to sensor") to a central unit,
// both protocols and both device-link builds, on a line paced at 9600 baud
// and on virtual time (the paths and their program: tests/app/WritePaths.h):
// a cable pulled while the unit's answer to the send's unlock or lock is on
// the line leaves the record and the message that answer allows; the start
// dialog starts nothing else while it sends.

#include <QPushButton>
#include <string>

#include "DeviceFamily.h"
#include "WritePaths.h"
#include "common/UnlockedUnits.h"
#include "platform/UserSettings.h"
#include "ventora/engine/WriteOutcome.h"

using namespace ventora;
using namespace write_paths;

namespace {

constexpr int kOtherSerial = 54321;

int platformOf(const WritePath& path) {
    return emu::findDeviceFamily(path.family)->platform;
}

// What the per-user settings keep of a unit, "" for nothing.
QString keptOf(const UnitIdentity& unit) {
    return UserSettings::GetSetting(
        QStringLiteral("Unlocked"),
        QStringLiteral("%1-%2").arg(unit.part).arg(unit.serial.value_or(0)));
}

std::vector<std::string> writesAndCommands(const emu::InProcessDevice& unit) {
    std::vector<std::string> notes;
    for (const emu::FrameLogEntry& e : unit.frameLog().entries())
        if (isWriteOrCommand(e)) notes.push_back(e.note);
    return notes;
}

// ---- The cable pulled while an answer is on the line ----
//
// The unit carries the command out; of its answer only what left it before
// the cable went arrives (over Modbus the slave address and the function of
// its four bytes, over the own protocol nothing of its one byte), and after
// the dead line another unit of the family answers. That answer tells
// nothing of what the unit did: the unit may have taken the unlock, or the
// lock, and its record says so until a look finds it again.
struct CutAnswer {
    const char* path;
    const char* command;  // whose answer is cut
    bool unitLocked;      // what the unit is left as, having carried it out
    UnlockedUnits::State left;
    const char* kept;  // the state the settings keep
};

void PrintTo(const CutAnswer& c, std::ostream* os) {
    *os << c.path << " " << c.command;
}

class CutAnswerTest : public ::testing::TestWithParam<CutAnswer> {};

TEST_P(CutAnswerTest, LeavesTheRecordTheAnswerAllows) {
    const CutAnswer& c = GetParam();
    const WritePath& path = writePath(c.path);
    // Made before the program: making a central unit resets the device
    // link's state.
    const std::unique_ptr<emu::InProcessDevice> other =
        emu::UnitOnVirtualCom::unitOf(path.family, path.modbus, kOtherSerial);
    Sweep sweep(path);
    sweep.unit->setPaced(true);
    sweep.begin();
    ASSERT_FALSE(HasFatalFailure());
    const UnitIdentity unit = identityOf(sweep.device(), platformOf(path));
    const std::size_t bytesThrough = path.modbus ? 2 : 0;
    std::string last;
    bool pulled = false;
    sweep.device().frameLog().clear();
    sweep.device().frameLog().setObserver([&](const emu::FrameLogEntry& e) {
        if (isRequest(e)) last = e.note;
        if (pulled || e.direction != emu::Direction::Sent || isReady(e)) return;
        if (last.rfind(std::string("command ") + c.command, 0) != 0) return;
        pulled = true;
        sweep.unit->moveCableDuringAnswer(other.get(), bytesThrough);
    });
    path.write(sweep);
    sweep.device().frameLog().setObserver(nullptr);
    ASSERT_TRUE(pulled) << sweep.device().frameLog().dump();

    EXPECT_EQ(sweep.device().eepromLocked(), c.unitLocked) << sweep.device().frameLog().dump();
    EXPECT_EQ(writesAndCommands(*other), std::vector<std::string>()) << other->frameLog().dump();
    const QString kept = keptOf(unit);
    EXPECT_TRUE(kept.contains(QLatin1Char(' ') + QLatin1String(c.kept) + QLatin1Char(' ')))
        << "the settings keep \"" << kept.toStdString() << "\"";
    const QStringList told = sweep.messages();
    ASSERT_EQ(told.size(), 1) << told.join('|').toStdString();
    EXPECT_TRUE(told.front().contains(LeftUnlockedText(c.left, LockedBy::NextWindow)))
        << told.front().toStdString();
    EXPECT_TRUE(told.front().contains(QStringLiteral("Another unit is connected: SN ") +
                                      identityOf(*other, platformOf(path)).serialText()))
        << told.front().toStdString();

    // Back on the cable, the first window opened on the unit locks it and
    // ends the record.
    sweep.unit->moveCableByHand(nullptr);
    sweep.unit->clock().advance(emu::UnitOnVirtualCom::kHandGap);
    sweep.dialogs().clear();
    sweep.clickStart();
    ASSERT_NE(sweep.window(), nullptr) << sweep.messages().join('|').toStdString();
    sweep.program->commandLoop().tick();
    sweep.settle();
    EXPECT_TRUE(sweep.device().eepromLocked());
    EXPECT_EQ(keptOf(unit), QString());
}

// clang-format off
const CutAnswer kCutAnswers[] = {
    {"m7310_File", "UnlockEEPROM", false, UnlockedUnits::State::MayBeUnlocked, "maybe"},
    {"m7310_File", "LockEEPROM", true, UnlockedUnits::State::LockUnsure, "unsure"},
    {"m7310_File_Modbus", "UnlockEEPROM", false, UnlockedUnits::State::MayBeUnlocked, "maybe"},
    {"m7310_File_Modbus", "LockEEPROM", true, UnlockedUnits::State::LockUnsure, "unsure"},
    {"p8v1_File", "UnlockEEPROM", false, UnlockedUnits::State::MayBeUnlocked, "maybe"},
    {"p8v1_File", "LockEEPROM", true, UnlockedUnits::State::LockUnsure, "unsure"},
    {"p8v1_File_Modbus", "UnlockEEPROM", false, UnlockedUnits::State::MayBeUnlocked, "maybe"},
    {"p8v1_File_Modbus", "LockEEPROM", true, UnlockedUnits::State::LockUnsure, "unsure"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Sends, CutAnswerTest, ::testing::ValuesIn(kCutAnswers),
                         [](const auto& info) {
                             return std::string(info.param.path) + "_" + info.param.command;
                         });

// ---- The start dialog while it sends ----
//
// Its buttons start nothing until the send is over: Return on the button
// that started the send (which has the keyboard then) and a click on any
// button would run a second send, a start or an exit inside the first
// one's waits.
TEST(StartDialogWhileSendingTest, StartsNothingElse) {
    for (const char* name : {"m7310_File", "p8v1_File_Modbus"}) {
        SCOPED_TRACE(name);
        const WritePath& path = writePath(name);
        std::vector<std::string> once;
        {
            Sweep clean(path);
            clean.begin();
            ASSERT_FALSE(HasFatalFailure());
            clean.device().frameLog().clear();
            path.write(clean);
            once = clean.requests();
        }
        Sweep sweep(path);
        sweep.begin();
        ASSERT_FALSE(HasFatalFailure());
        sweep.device().frameLog().clear();
        frmComSet& dialog = sweep.startDialog();
        bool due = false;
        bool pressed = false;
        sweep.device().frameLog().setObserver([&](const emu::FrameLogEntry& e) {
            if (isRequest(e) && e.note.rfind("write EEPROM", 0) == 0) due = true;
        });
        sweep.unit->clock().onYield = [&] {
            if (!due || pressed) return;
            pressed = true;
            QTest::keyClick(dialog.cmdSendFile(), Qt::Key_Return);
            for (QPushButton* button : {dialog.cmdSendFile(), dialog.btnStartTuvo(),
                                        dialog.btnExit(), dialog.Command5(), dialog.btnHelp()})
                QTest::mouseClick(button, Qt::LeftButton);
        };
        dialog.txbFileName()->setText(sweep.file("typed.set"));
        dialog.cmdSendFile()->setFocus();
        QTest::mouseClick(dialog.cmdSendFile(), Qt::LeftButton);
        sweep.settle();
        sweep.unit->clock().onYield = nullptr;
        sweep.device().frameLog().setObserver(nullptr);
        ASSERT_TRUE(pressed);
        EXPECT_EQ(sweep.requests(), once);
        EXPECT_EQ(sweep.messages(), QStringList());
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(sweep.window(), nullptr);
        EXPECT_TRUE(dialog.cmdSendFile()->isEnabled());
        EXPECT_TRUE(dialog.btnStartTuvo()->isEnabled());
    }
}

}  // namespace
