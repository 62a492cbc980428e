// What a failed write leaves, on the whole program on virtual time against
// the factory unit of the path's family (the write paths and their program
// are shared with the sweeps, tests/app/WritePaths.h): a Send whose only
// failure is the lock, a unit the window does not know, what the message
// says reached the unit, the closing and a killed program while a unit is
// left unlocked, the record's life, a cable moved right after an unlock,
// the records in the settings, a poll of another unit and a refused VAV
// change.

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "DeviceFamily.h"
#include "FileSizeLimit.h"
#include "ReadOnlyFolder.h"
#include "WritePaths.h"
#include "memlink/link/mdlCom.h"
#include "platform/UserSettings.h"
#include "ventora/app/UnitsLeftUnlocked.h"
#include "ventora/app/frmSim.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/WriteOutcome.h"
#include "ventora/engine/snscom.h"

using namespace ventora;
using namespace write_paths;

// In a file of the older build (the program sandbox's).
void resetOlderLibraryState();

namespace {

// Every write of a Send acknowledged, and only its lock failing: a unit that
// refuses the lock is asked three times, in every protocol layer, and told
// of once; a unit whose answers to the lock are lost is no refusing unit,
// and is locked once it answers. Either way the message says what reached
// the unit: every setting, or, for the M7310, which locks each setting
// after its own write, the settings before the lock.
class LockOnlyTest : public ::testing::TestWithParam<WritePath> {
protected:
    static QString reachedText() {
        return std::string(GetParam().family) == "m7310"
                   ? QStringLiteral(
                         "Part of the settings reached the unit: a Read shows what it holds.")
                   : QStringLiteral("Every setting reached the unit's EEPROM.");
    }
    // Runs the path; the unit carries out the lock and stops answering, so
    // that the lock's answer is lost.
    static void writeLosingTheLocksAnswer(Sweep& sweep) {
        sweep.device().frameLog().setObserver([&](const emu::FrameLogEntry& e) {
            if (e.direction == emu::Direction::Received && e.note == "command LockEEPROM")
                sweep.unit->setAway(true);
        });
        GetParam().write(sweep);
        sweep.device().frameLog().setObserver(nullptr);
    }
    static int locks(Sweep& sweep) {
        int n = 0;
        for (const emu::FrameLogEntry& e : sweep.device().frameLog().entries())
            if (e.direction == emu::Direction::Received &&
                e.note.rfind("command LockEEPROM", 0) == 0)
                ++n;
        return n;
    }
};

TEST_P(LockOnlyTest, AUnitThatRefusesTheLockIsAskedThreeTimesAndToldOfOnce) {
    if (std::string(GetParam().family).rfind("p6v", 0) == 0)
        GTEST_SKIP() << "its command set's lock carries no guard byte to refuse it by";
    Sweep sweep(GetParam());
    sweep.begin();
    ASSERT_FALSE(HasFatalFailure());
    emu::DeviceProfile profile = sweep.device().profile();
    profile.guards.lockEeprom = 0x11;
    profile.confirmations.lockEeprom = 0x11;
    sweep.unit->setProfile(profile);
    sweep.device().frameLog().clear();
    GetParam().write(sweep);
    // Three, as the technicians know it: not whatever the constant says.
    EXPECT_EQ(locks(sweep), 3);
    const QStringList told = sweep.messages();
    ASSERT_EQ(told.size(), 1) << told.join('|').toStdString();
    EXPECT_TRUE(told.front().contains(reachedText())) << told.front().toStdString();
    EXPECT_TRUE(told.front().endsWith(UnitRefusesLockText())) << told.front().toStdString();

    // The window's next steps do not ask it again, nor tell of it again.
    sweep.dialogs().clear();
    sweep.device().frameLog().clear();
    for (int step = 0; step < 3; ++step) {
        sweep.unit->clock().advance(2.5);
        sweep.program->commandLoop().tick();
        sweep.settle();
    }
    EXPECT_EQ(locks(sweep), 0);
    EXPECT_EQ(sweep.messages(), QStringList());
}

TEST_P(LockOnlyTest, ALockWhoseAnswersAreLostIsNoRefusal) {
    Sweep sweep(GetParam());
    sweep.begin();
    ASSERT_FALSE(HasFatalFailure());
    // The unit carries out the lock and stops answering for a while.
    writeLosingTheLocksAnswer(sweep);
    ASSERT_TRUE(sweep.unit->away());
    const QString told = sweep.messages().join(QStringLiteral("\r\n\r\n"));
    EXPECT_TRUE(told.contains(reachedText())) << told.toStdString();
    // It may have taken the lock: not "could not be locked again".
    EXPECT_TRUE(told.contains(LeftUnlockedText(UnlockedUnits::State::LockUnsure)))
        << told.toStdString();
    EXPECT_FALSE(told.contains(LeftUnlockedText(UnlockedUnits::State::Unlocked)))
        << told.toStdString();
    EXPECT_FALSE(told.contains(QLatin1String("refuses"))) << told.toStdString();

    // Back: the window locks it, without a word.
    sweep.dialogs().clear();
    sweep.unit->clock().advance(15.0);
    sweep.unit->setAway(false);
    sweep.program->commandLoop().tick();
    sweep.settle();
    EXPECT_TRUE(sweep.device().eepromLocked());
    EXPECT_TRUE(UnlockedUnits::all().empty());
    EXPECT_EQ(sweep.messages(), QStringList());
}

// A lock whose answer is lost, its unit away at the closing: the closing
// says the unit may still be unlocked, as whether the lock reached it is not
// known, and the settings keep it so.
TEST_P(LockOnlyTest, ALockWhoseAnswersAreLostIsToldAtTheClosingAsMaybeStillUnlocked) {
    Sweep sweep(GetParam());
    sweep.begin();
    ASSERT_FALSE(HasFatalFailure());
    writeLosingTheLocksAnswer(sweep);
    ASSERT_TRUE(sweep.unit->away());
    sweep.dialogs().clear();
    sweep.exitWindow();
    const QString told = sweep.messages().join('|');
    EXPECT_TRUE(told.contains(QStringLiteral(
        " may still be unlocked: whether the lock sent to it after a write reached it is not "
        "known, and its EEPROM would then take any write.")))
        << told.toStdString();
    const std::vector<UnlockedUnits::Record> records = UnlockedUnits::all();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records.front().state(), UnlockedUnits::State::LockUnsure);
    EXPECT_TRUE(UserSettings::GetSetting(QStringLiteral("Unlocked"),
                                         UnitsLeftUnlocked::settingsKey(records.front()))
                    .endsWith(QStringLiteral(" unsure told")));
}

// The lock the window sends a unit left unlocked, after reading who answers:
// the unit carries out every lock it is sent and each answer is lost. It
// may have taken the lock, so it is no unit that refuses it: nothing is
// said of a refusal, and the window's next step asks it again.
TEST_P(LockOnlyTest, ARelockWhoseAnswersAreLostIsNoRefusal) {
    Sweep sweep(GetParam());
    sweep.begin();
    ASSERT_FALSE(HasFatalFailure());
    // The answer to the write's own lock is lost, and the unit, it turns
    // out, did not take it: it is left unlocked.
    writeLosingTheLocksAnswer(sweep);
    sweep.unit->setAway(false);
    sweep.device().setEepromLocked(false);
    ASSERT_EQ(UnlockedUnits::all().size(), 1u);
    sweep.dialogs().clear();

    // Each lock the window sends is carried out and its answer lost; the
    // unit answers again half a second later.
    double backAt = -1;
    sweep.device().frameLog().setObserver([&](const emu::FrameLogEntry& e) {
        if (e.direction != emu::Direction::Received || e.note != "command LockEEPROM") return;
        sweep.unit->setAway(true);
        backAt = sweep.unit->clock().monotonicSeconds() + 0.5;
    });
    sweep.unit->clock().onYield = [&] {
        if (sweep.unit->away() && sweep.unit->clock().monotonicSeconds() >= backAt)
            sweep.unit->setAway(false);
    };
    sweep.unit->clock().advance(2.5);
    sweep.program->commandLoop().tick();
    sweep.settle();
    sweep.unit->clock().onYield = nullptr;
    sweep.device().frameLog().setObserver(nullptr);
    sweep.unit->setAway(false);
    EXPECT_TRUE(sweep.device().eepromLocked()) << "the unit carried out the lock";
    EXPECT_FALSE(sweep.messages().join('|').contains(QLatin1String("refuses")))
        << sweep.messages().join('|').toStdString();
    const std::vector<UnlockedUnits::Record> records = UnlockedUnits::all();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_NE(records.front().state(), UnlockedUnits::State::RefusesLock);

    // Its answers back, the window's next step locks it and ends the record.
    sweep.device().frameLog().clear();
    sweep.unit->clock().advance(2.5);
    sweep.program->commandLoop().tick();
    sweep.settle();
    EXPECT_GE(locks(sweep), 1);
    EXPECT_TRUE(UnlockedUnits::all().empty());
}

const WritePath kSendsEndingWithALock[] = {
    {"p7v2_Send", "p7v2", false, typeId("12"), menuItem("mSendtosensor")},
    {"p61v0_Send", "p61v0", false, typeId("9"), menuItem("mSendtosensor")},
    {"p6v1_Send", "p6v1", false, typeId("9"), menuItem("mSendtosensor")},
    {"p8v1_Send", "p8v1", false, typeId("9"), menuItem("mSendtosensor")},
    {"p8v1_Send_Modbus", "p8v1", true, typeId("9"), menuItem("mSendtosensor")},
    {"p8v2_Send", "p8v2", false, typeId("9"), menuItem("mSendtosensor")},
    {"p8v2_Send_Modbus", "p8v2", true, typeId("9"), menuItem("mSendtosensor")},
    {"p8v1_LoadSend", "p8v1", false, typedAndSaved("txbID", "9", "mSavesettings"),
     loadAndSend("mLoadsettings")},
    {"m7310_Send", "m7310", false, nullptr, menuItem("mSendtosensor")},
    {"m7310_Send_Modbus", "m7310", true, nullptr, menuItem("mSendtosensor")},
};

INSTANTIATE_TEST_SUITE_P(Sends, LockOnlyTest, ::testing::ValuesIn(kSendsEndingWithALock),
                         [](const auto& info) { return std::string(info.param.name); });

QStringList keptUnits();

// A unit of the window's family whose serial number cannot be read is no
// unit the window knows: it gets no write and no command, and the Send
// fails.
TEST(UnitKnownTest, ATwinWhoseSerialNumberGoesUnreadGetsNothing) {
    for (const WritePath& path : kSendsEndingWithALock) {
        // Over the own protocol, without a file of its own to load.
        if (path.modbus || std::string(path.name).find("Load") != std::string::npos) continue;
        SCOPED_TRACE(path.name);
        const std::unique_ptr<emu::InProcessDevice> twin =
            emu::UnitOnVirtualCom::unitOf(path.family, false, 54321);
        // Every look reads the part byte first: the reads that follow it,
        // the serial number's, go unanswered.
        twin->frameLog().setObserver([&twin](const emu::FrameLogEntry& e) {
            if (isRequest(e) && e.note.rfind("read RAM 65 ", 0) == 0)
                twin->injectFault(emu::Fault{emu::FaultKind::NoReady}, 3);
        });
        Sweep sweep(path);
        sweep.begin();
        ASSERT_FALSE(HasFatalFailure());
        const Bytes before = twin->eeprom(0, twin->profile().eepromSize);
        sweep.unit->moveCableTo(twin.get());
        path.write(sweep);
        twin->frameLog().setObserver(nullptr);
        for (const emu::FrameLogEntry& e : twin->frameLog().entries())
            EXPECT_FALSE(isWriteOrCommand(e)) << "the twin is sent " << e.note;
        EXPECT_EQ(twin->eeprom(0, twin->profile().eepromSize), before);
        EXPECT_FALSE(sweep.messages().isEmpty()) << "the Send fails, and says so";
    }
}

// A check before a write is one read of the unit's identity: the part byte,
// then the serial number (the device link takes the EEPROM size its image
// holds); the start dialog's send to a central unit reads the unit once to
// know it, and looks once more before the send's first exchange.
TEST(UnitKnownTest, ACheckIsOneReadOfTheUnit) {
    struct Row {
        WritePath path;
        std::vector<std::string> before;  // the requests before the first write or command
    };
    const Row rows[] = {
        {{"p7v2_Send", "p7v2", false, typeId("12"), menuItem("mSendtosensor")},
         {"read RAM 65 x3", "read EEPROM 998 x4"}},
        {{"p8v1_Send", "p8v1", false, typeId("9"), menuItem("mSendtosensor")},
         {"read RAM 65 x1", "read EEPROM 8166 x3"}},
        {{"m7310_File", "m7310", false, fileForTheStartDialog(nullptr, nullptr, "m_SaveSettins"),
          sendFromTheStartDialog, nullptr, true},
         // The start dialog's own read of the part byte; the unit read into
         // the send's connection object; the look before the send's first
         // exchange; the file's network ID cells, read to be kept.
         {"read RAM 65 x3", "read RAM 65 x1", "read EEPROM 65513 x1", "read EEPROM 8166 x3",
          "read RAM 65 x1", "read EEPROM 8166 x3", "read EEPROM 7964 x1", "read EEPROM 7969 x1"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path.name);
        Sweep sweep(row.path);
        sweep.begin();
        ASSERT_FALSE(HasFatalFailure());
        sweep.device().frameLog().clear();
        row.path.write(sweep);
        const std::vector<std::string> requests = sweep.requests();
        const auto first = std::find_if(requests.begin(), requests.end(), [](const auto& r) {
            return r.rfind("write ", 0) == 0 || r.rfind("command ", 0) == 0;
        });
        EXPECT_EQ(std::vector<std::string>(requests.begin(), first), row.before);
    }
}

// On a line where every exchange is answered, a Send looks at the unit
// before its first write and once at its end, and never in between: no
// cable can move inside an unbroken run of answered exchanges. The M7310,
// which sends setting by setting with an unlock each, looks no more often
// than a unit that takes one unlock.
TEST(UnitKnownTest, ASendOnAnAnsweringLineLooksBeforeItsFirstWriteAndAtItsEndOnly) {
    std::vector<WritePath> sends(std::begin(kSendsEndingWithALock),
                                 std::end(kSendsEndingWithALock));
    sends.push_back({"p5v0_Send", "p5v0", false, typeId("9"), menuItem("mSendtosensor")});
    for (const WritePath& path : sends) {
        SCOPED_TRACE(path.name);
        Sweep sweep(path);
        sweep.begin();
        ASSERT_FALSE(HasFatalFailure());
        sweep.device().frameLog().clear();
        path.write(sweep);
        EXPECT_EQ(sweep.messages(), QStringList());
        const std::vector<std::string> r = sweep.requests();
        std::string all;
        for (const std::string& request : r) all += request + "\n";
        const auto isPartByte = [](const std::string& request) {
            return request.rfind("read RAM 65 ", 0) == 0;
        };
        const auto first = std::find_if(r.begin(), r.end(), [](const std::string& request) {
            return isWriteOrCommand(request);
        });
        const auto last = std::find_if(r.rbegin(), r.rend(), [](const std::string& request) {
                              return isWriteOrCommand(request);
                          }).base();
        ASSERT_TRUE(first != r.end()) << all;
        EXPECT_EQ(std::count_if(first, last, isPartByte), 0) << all;
        EXPECT_EQ(std::count_if(last, r.end(), isPartByte), 1) << all;
        EXPECT_LE(std::count_if(r.begin(), r.end(), isPartByte), 3) << all;
    }
}

// Each exchange of one of the M7310's dialogs is a step of its own: the
// cable moved between two of them, the second reaches no other unit.
TEST(UnitKnownTest, EachExchangeOfADialogLooksForTheUnit) {
    for (const bool modbus : {false, true}) {
        SCOPED_TRACE(modbus ? "Modbus" : "own protocol");
        const WritePath path{"m7310_ABC", "m7310", modbus, nullptr, nullptr};
        const std::unique_ptr<emu::InProcessDevice> other =
            emu::UnitOnVirtualCom::unitOf("m7310", modbus, 54321);
        Sweep sweep(path);
        sweep.begin();
        ASSERT_FALSE(HasFatalFailure());
        const Bytes before = other->eeprom(0, other->profile().eepromSize);
        sweep.dialog("m_ConfigureABC", "frmM7310ABC", [&](QDialog& d) {
            Sweep::type(d, "txtDays", QStringLiteral("5"));
            Sweep::click(d, "btnChangeInterval");
            sweep.unit->moveCableTo(other.get());
            Sweep::type(d, "txtDays", QStringLiteral("7"));
            Sweep::click(d, "btnChangeInterval");
        });
        for (const emu::FrameLogEntry& e : other->frameLog().entries())
            EXPECT_FALSE(isWriteOrCommand(e)) << "the other unit is sent " << e.note;
        EXPECT_EQ(other->eeprom(0, other->profile().eepromSize), before);
        EXPECT_EQ(sweep.messages().join('|').toStdString(),
                  "Another unit is connected: SN 15454321; start again from the start dialog");
    }
}

// The record of a unit is in the settings before its unlock goes out: a
// program killed while the unlock's answer is awaited knows the unit at its
// next start.
TEST(UnitKnownTest, TheUnitIsKeptBeforeItsUnlockGoesOut) {
    for (const WritePath& path : kSendsEndingWithALock) {
        SCOPED_TRACE(path.name);
        Sweep sweep(path);
        sweep.begin();
        ASSERT_FALSE(HasFatalFailure());
        std::optional<QStringList> keptAtTheUnlock;
        sweep.device().frameLog().setObserver([&](const emu::FrameLogEntry& e) {
            if (keptAtTheUnlock || !isRequest(e) || e.note != "command UnlockEEPROM") return;
            keptAtTheUnlock = keptUnits();
            // The unit takes it, and its answer is lost.
            sweep.unit->setAway(true);
        });
        path.write(sweep);
        sweep.device().frameLog().setObserver(nullptr);
        ASSERT_TRUE(keptAtTheUnlock.has_value()) << "no unlock went out";
        EXPECT_EQ(keptAtTheUnlock->size(), 1);
        EXPECT_EQ(keptUnits(), *keptAtTheUnlock);
    }
}

// A write stopped where it is known what the unit holds: the unit carries
// out the frame named and its answer is lost. The message says what reached
// the unit, in its own words for a unit that keeps what it is sent in RAM
// until it saves it.
struct ReachedCase {
    WritePath path;
    const char* frame;  // the frame's note in the unit's log, as it begins
    int nth;            // which of those frames (1: the first)
    const char* told;   // the message
};

void PrintTo(const ReachedCase& c, std::ostream* os) {
    *os << c.path.name;
}

class WhatReachedTheUnitTest : public ::testing::TestWithParam<ReachedCase> {};

TEST_P(WhatReachedTheUnitTest, IsWhatTheMessageSays) {
    const ReachedCase& c = GetParam();
    Sweep sweep(c.path);
    sweep.start();
    ASSERT_NE(sweep.window(), nullptr) << sweep.messages().join('|').toStdString();
    sweep.program->commandLoop().tick();
    if (c.path.prepare) c.path.prepare(sweep);
    sweep.dialogs().clear();
    int seen = 0;
    sweep.device().frameLog().setObserver([&](const emu::FrameLogEntry& e) {
        if (e.direction == emu::Direction::Received && e.note.rfind(c.frame, 0) == 0 &&
            ++seen == c.nth)
            sweep.unit->setAway(true);
    });
    c.path.write(sweep);
    sweep.device().frameLog().setObserver(nullptr);
    ASSERT_TRUE(sweep.unit->away()) << "the path ran out of frames";
    EXPECT_EQ(sweep.messages(), QStringList{QString::fromLatin1(c.told)});
}

// clang-format off
const ReachedCase kReached[] = {
    // frm6, nothing changed: the time-out counter reset before the unlock
    // is no setting.
    {{"p6v1_TimeOutCounter", "p6v1", false, nullptr, menuItem("mSendtosensor")}, "write RAM 358", 1,
     "Can't save to sensor\r\n\r\nNone of the settings reached the unit."},
    {{"p6v3_TimeOutCounter", "p6v3", false, nullptr, menuItem("mSendtosensor")}, "write RAM 358", 1,
     "Can't save to sensor\r\n\r\nNone of the settings reached the unit."},
    // frm6: every frame in, the copy into RAM in doubt.
    {{"p6v1_EEPROMtoRAM", "p6v1", false, nullptr, menuItem("mSendtosensor")}, "command EEPROMtoRAM", 1,
     "Can't save to RAM\r\n\r\nEvery setting reached the unit's EEPROM, but whether the unit took "
     "them into its RAM is not known: sending them again does that."},
    {{"p6v1_EEPROMtoRAM_Changed", "p6v1", false, typeId("9"), menuItem("mSendtosensor")}, "command EEPROMtoRAM", 1,
     "Can't save to RAM\r\n\r\nEvery setting reached the unit's EEPROM, but whether the unit took "
     "them into its RAM is not known: sending them again does that."},
    // Platform 5: the settings in RAM until the unit saves them.
    {{"p5v0_RAMtoEEPROM", "p5v0", false, nullptr, menuItem("mSendtosensor")}, "command RAMtoEEPROM", 1,
     "Can't save to EEPROM\r\n\r\nEvery setting reached the unit's RAM, but whether the unit saved "
     "them to its EEPROM is not known: until it has, a power cycle loses them. Sending them again "
     "saves them."},
    {{"p5v0_MiddleFrame", "p5v0", false, nullptr, menuItem("mSendtosensor")}, "write RAM", 10,
     "Can't save to sensor\r\n\r\nPart of the settings reached the unit: a Read shows what it "
     "holds. They are in its RAM only, and a power cycle loses them."},
    {{"p5v1_FirstFrame", "p5v1", false, nullptr, menuItem("mSendtosensor")}, "write RAM", 1,
     "Can't save to sensor\r\n\r\nPart of the settings may have reached the unit: a Read shows "
     "what it holds. Any that did are in its RAM only, and a power cycle loses them."},
    {{"p5v0_File", "p5v0", false, fileForTheStartDialog("txbID", "9", "mSavesettings"),
      sendFromTheStartDialog, nullptr, true},
     "command RAMtoEEPROM", 1,
     "Can't save to EEPROM\r\n\r\nEvery setting reached the unit's RAM, but whether the unit saved "
     "them to its EEPROM is not known: until it has, a power cycle loses them. Sending them again "
     "saves them."},
    // A calibration's single word holds all of it or none.
    {{"p5v3_TemperatureSave", "p5v3", false, nullptr, menuItem("CalTemp", "21")}, "command RAMtoEEPROM", 1,
     "The calibration was interrupted: the sensor's zero word now holds all of it, but whether "
     "the sensor saved it to its EEPROM is not known: until it has, a power cycle loses it. "
     "Calibrating again saves it."},
    {{"p5v3_TemperatureWord", "p5v3", false, nullptr, menuItem("CalTemp", "21")}, "write RAM", 1,
     "The calibration was interrupted: the sensor's zero word may hold all of it or none, and "
     "must be calibrated again."},
    {{"p7v2_CO2ZeroWord", "p7v2", false, nullptr, menuItem("mCalCO2zero")}, "write EEPROM", 1,
     "The calibration was interrupted: the sensor's zero word may hold all of it or none, and "
     "must be calibrated again.\r\n\r\nThe unit's EEPROM could not be locked again: it is locked "
     "once this message is closed, as soon as the unit answers."},
    {{"p61v0_TemperatureSave", "p61v0", false, nullptr, menuItem("mCalTemp", "23.5")}, "command EEPROMtoRAM", 1,
     "The calibration was interrupted: the sensor's temperature table now holds all of it, but "
     "whether the sensor took it into its RAM is not known: calibrating again does that."},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Writes, WhatReachedTheUnitTest, ::testing::ValuesIn(kReached),
                         [](const auto& info) { return std::string(info.param.path.name); });

// A unit still left unlocked when its window, or the program, is closed:
// the per-user settings keep it from the moment it may be unlocked, the
// technician is told once, naming the unit and its port, and the first
// window of another run that opens on it locks it.
struct ClosingCase {
    WritePath path;
    const char* unit;  // how the message names it, before its serial number
};

void PrintTo(const ClosingCase& c, std::ostream* os) {
    *os << c.path.name;
}

QStringList keptUnits() {
    QStringList keys;
    for (const auto& [key, value] : UserSettings::GetAllSettings(QStringLiteral("Unlocked")))
        keys << key;
    return keys;
}

class ClosingWhileUnlockedTest : public ::testing::TestWithParam<ClosingCase> {};

TEST_P(ClosingWhileUnlockedTest, IsKeptAtOnceToldOnceAndLockedByTheNextRun) {
    const WritePath& path = GetParam().path;
    Sweep sweep(path);
    sweep.startPrepared();
    ASSERT_FALSE(HasFatalFailure());
    // The unit takes the unlock and goes away for good.
    sweep.device().frameLog().setObserver([&](const emu::FrameLogEntry& e) {
        if (isWriteOrCommand(e)) sweep.unit->setAway(true);
    });
    path.write(sweep);
    sweep.device().frameLog().setObserver(nullptr);
    ASSERT_TRUE(sweep.unit->away());
    ASSERT_FALSE(sweep.device().eepromLocked());
    // Kept before anything is closed: a program killed now knows it next time.
    EXPECT_EQ(keptUnits().size(), 1) << keptUnits().join(' ').toStdString();

    // Closed: the window, and then the program from the start dialog.
    sweep.dialogs().clear();
    if (sweep.window()) sweep.exitWindow();
    QTest::mouseClick(sweep.startDialog().btnExit(), Qt::LeftButton);
    const QStringList told = sweep.messages().filter(QStringLiteral("unlocked"));
    ASSERT_EQ(told.size(), 1) << sweep.messages().join('|').toStdString();
    EXPECT_TRUE(told[0].startsWith(QLatin1String(GetParam().unit))) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains(QLatin1String(" on COM1 "))) << told[0].toStdString();
    EXPECT_TRUE(told[0].endsWith(
        QLatin1String("It is locked as soon as a window of this program opens on it again.")))
        << told[0].toStdString();
    EXPECT_EQ(keptUnits().size(), 1);

    // Another run of the program, with the unit back.
    sweep.program.reset();
    UnlockedUnits::clear();
    memlink::resetLibraryState();
    resetOlderLibraryState();
    sweep.program = std::make_unique<TuvoMain>(sweep.windows);
    sweep.program->listenSeconds = 0.05f;
    sweep.unit->setAway(false);
    sweep.device().frameLog().clear();
    sweep.dialogs().clear();
    sweep.start();
    ASSERT_NE(sweep.window(), nullptr) << sweep.messages().join('|').toStdString();
    sweep.program->commandLoop().tick();
    sweep.settle();
    const std::vector<std::string> r = sweep.requests();
    const auto command = std::find_if(r.begin(), r.end(), [](const std::string& q) {
        return q.rfind("command ", 0) == 0 || q.rfind("write ", 0) == 0;
    });
    ASSERT_NE(command, r.end());
    EXPECT_EQ(command->rfind("command LockEEPROM", 0), 0u) << *command;
    EXPECT_TRUE(sweep.device().eepromLocked());
    EXPECT_EQ(sweep.messages(), QStringList());
    EXPECT_EQ(keptUnits(), QStringList());
}

// clang-format off
const ClosingCase kClosing[] = {
    {{"OwnProtocol", "p7v2", false, typeId("12"), menuItem("mSendtosensor")}, "The platform-7 sensor SN "},
    {{"DeviceLink", "m7310", false, nullptr, menuItem("mSendtosensor")}, "The M7310 central unit SN "},
    {{"DeviceLink_Modbus", "m7310", true, nullptr, abcInterval}, "The M7310 central unit SN "},
    {{"OlderDeviceLink", "p8v1", false, typeId("9"), menuItem("mSendtosensor")}, "The platform-8 central unit SN "},
    {{"StartDialog", "p8v1", true, fileForTheStartDialog(nullptr, nullptr, "mSavesettings"), sendFromTheStartDialog, nullptr, true},
     "The platform-8 central unit SN "},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Layers, ClosingWhileUnlockedTest, ::testing::ValuesIn(kClosing),
                         [](const auto& info) { return std::string(info.param.path.name); });

// A program killed while a unit is unlocked: the settings hold the unit
// already, and the next run's window on it locks it.
TEST(KilledWhileUnlockedTest, TheNextRunLocksTheUnit) {
    const WritePath path{"p8v1_Send", "p8v1", false, typeId("9"), menuItem("mSendtosensor")};
    Sweep sweep(path);
    sweep.startPrepared();
    ASSERT_FALSE(HasFatalFailure());
    sweep.device().frameLog().setObserver([&](const emu::FrameLogEntry& e) {
        if (e.direction == emu::Direction::Received && e.note.rfind("write ", 0) == 0)
            sweep.unit->setAway(true);
    });
    path.write(sweep);
    sweep.device().frameLog().setObserver(nullptr);
    ASSERT_FALSE(sweep.device().eepromLocked());
    ASSERT_EQ(keptUnits().size(), 1);

    // Killed: nothing of the closing runs, nothing of this run's memory stays.
    sweep.program.release()->deleteLater();
    UnlockedUnits::clear();
    memlink::resetLibraryState();
    resetOlderLibraryState();
    sweep.program = std::make_unique<TuvoMain>(sweep.windows);
    sweep.program->listenSeconds = 0.05f;
    sweep.unit->setAway(false);
    sweep.dialogs().clear();
    sweep.start();
    ASSERT_NE(sweep.window(), nullptr) << sweep.messages().join('|').toStdString();
    sweep.program->commandLoop().tick();
    sweep.settle();
    EXPECT_TRUE(sweep.device().eepromLocked());
    EXPECT_EQ(keptUnits(), QStringList());
    EXPECT_EQ(sweep.messages(), QStringList());
}

// What the closing does and says about a unit still unlocked: one more
// look while the unit may answer, and words for what it found. Only what
// this run made is told and rewritten: another run's record stays as that
// run left it. Settings that cannot take the record make every promise of a
// lock one for this run only, and say why. A window opened afterwards from
// the start dialog's Simulation sends nothing to the port, and the next live
// window on the unit locks it.
struct ClosingLook {
    const char* name;
    const char* family;
    bool modbus;
    // Where the unit is when the window closes.
    enum class Unit {
        BackWhileTheFailureShows,
        StillAway,
        RefusingTheLock,
        LockedByAnotherRun
    } unit;
    // How the technician closes: Exit queued behind the write, or after it.
    bool exitDuringTheWrite;
    const char* told;  // the closing's words for the unit; null: nothing
    // What keeps the settings from taking the record from the write on, and
    // why, in the program's words.
    enum class Store { Writable, ReadOnlyFolder, FileIsAFolder, DiskFull } store = Store::Writable;
    const char* why = nullptr;
    // Another run's record of another unit, as that run wrote it.
    const char* otherRunsValue = nullptr;
    // The Simulation entry the start dialog opens after the closing.
    const char* thenSimulation = nullptr;
};

void PrintTo(const ClosingLook& c, std::ostream* os) {
    *os << c.name;
}

class ClosingLookTest : public ::testing::TestWithParam<ClosingLook> {};

TEST_P(ClosingLookTest, LooksOnceMoreAndSaysWhatItFound) {
    const ClosingLook& c = GetParam();
    const WritePath path{c.name, c.family, c.modbus, typeId("9"), menuItem("mSendtosensor")};
    Sweep sweep(path);
    sweep.startPrepared();
    ASSERT_FALSE(HasFatalFailure());
    if (c.unit == ClosingLook::Unit::RefusingTheLock) {
        emu::DeviceProfile profile = sweep.device().profile();
        profile.guards.lockEeprom = 0x11;
        profile.confirmations.lockEeprom = 0x11;
        sweep.unit->setProfile(profile);
    }
    const QString otherRunsKey =
        QStringLiteral("%1-12121")
            .arg(identityOf(sweep.device(), emu::findDeviceFamily(c.family)->platform).part);
    if (c.otherRunsValue)
        UserSettings::SaveSetting(QStringLiteral("Unlocked"), otherRunsKey,
                                  QLatin1String(c.otherRunsValue));

    // The settings stop taking writes.
    const QString folder = sweep.sandbox.path(QStringLiteral("settings"));
    const QString file =
        folder + QLatin1Char('/') + UserSettings::applicationName() + QStringLiteral(".ini");
    std::optional<ReadOnlyFolder> readOnly;
    std::optional<filelimit::Scoped> diskFull;
    switch (c.store) {
        case ClosingLook::Store::Writable:
            break;
        case ClosingLook::Store::ReadOnlyFolder:
            readOnly.emplace(folder);
            if (!readOnly->held()) GTEST_SKIP() << "the file system lets root write any folder";
            break;
        case ClosingLook::Store::FileIsAFolder:
            ASSERT_TRUE(QFile::remove(file));
            ASSERT_TRUE(QDir().mkpath(file));
            break;
        case ClosingLook::Store::DiskFull:
            diskFull.emplace(QFileInfo(file).size());
            break;
    }
    const QString onlyThisRun =
        c.why ? UnkeptRecordClause(SettingsFailure{file, QLatin1String(c.why)}.text()) +
                    QLatin1Char('.')
              : QString();

    // The unit stops at the send's first write, its unlock taken.
    bool exitAsked = false;
    sweep.device().frameLog().setObserver([&](const emu::FrameLogEntry& e) {
        if (e.direction != emu::Direction::Received || e.note.rfind("write ", 0) != 0) return;
        sweep.unit->setAway(true);
        if (c.exitDuringTheWrite && !exitAsked) {
            exitAsked = true;
            QTimer::singleShot(0, [&sweep] {
                sweep.window()->findChild<QAction*>(QStringLiteral("mExit"))->trigger();
            });
        }
    });
    // While the write's failure shows.
    sweep.dialogs().whileAsked = [&](const ScriptedDialogs::Question& q) {
        if (q.kind != ScriptedDialogs::Question::Kind::Message || !sweep.unit->away()) return;
        if (c.unit == ClosingLook::Unit::BackWhileTheFailureShows ||
            c.unit == ClosingLook::Unit::RefusingTheLock)
            sweep.unit->setAway(false);
        if (c.unit == ClosingLook::Unit::LockedByAnotherRun) {
            for (const QString& key : keptUnits())
                if (key != otherRunsKey)
                    UserSettings::DeleteSetting(QStringLiteral("Unlocked"), key);
        }
    };
    path.write(sweep);
    sweep.device().frameLog().setObserver(nullptr);
    // What the failure says promises no more than the settings keep.
    const QStringList failure = sweep.messages();
    ASSERT_FALSE(failure.isEmpty());
    EXPECT_TRUE(failure[0].endsWith(c.why ? onlyThisRun : QStringLiteral(" answers.")))
        << failure[0].toStdString();
    // Nothing of the unit reached the settings file.
    UnlockedUnits::Record written;
    written.unit = identityOf(sweep.device(), emu::findDeviceFamily(c.family)->platform);
    const QString unitsKey = UnitsLeftUnlocked::settingsKey(written);
    const auto fileHoldsTheUnit = [&] {
        QFile settings(file);
        return settings.open(QIODevice::ReadOnly) &&
               settings.readAll().contains((unitsKey + QLatin1Char('=')).toLatin1());
    };
    EXPECT_FALSE(c.why && fileHoldsTheUnit());
    if (!c.exitDuringTheWrite && sweep.window()) sweep.exitWindow();
    ASSERT_TRUE(QTest::qWaitFor([&sweep] { return !sweep.window(); }, 20000));
    sweep.settle();
    sweep.dialogs().whileAsked = nullptr;

    const QStringList told = sweep.messages().filter(QStringLiteral(" unlocked: "));
    if (!c.told) {
        EXPECT_EQ(told, QStringList());
    } else {
        ASSERT_EQ(told.size(), 1) << sweep.messages().join('|').toStdString();
        EXPECT_TRUE(told[0].contains(QLatin1String(c.told))) << told[0].toStdString();
        EXPECT_TRUE(c.why ? told[0].endsWith(onlyThisRun)
                          : !told[0].contains(QLatin1String("only while")))
            << told[0].toStdString();
        EXPECT_FALSE(told[0].contains(QLatin1String("12121"))) << "another run's unit";
    }
    const bool locked = c.unit == ClosingLook::Unit::BackWhileTheFailureShows;
    EXPECT_EQ(sweep.device().eepromLocked(), locked);
    EXPECT_FALSE(c.why && fileHoldsTheUnit());
    diskFull.reset();
    readOnly.reset();
    if (c.why) return;
    QStringList kept = keptUnits();
    if (c.otherRunsValue) {
        EXPECT_EQ(UserSettings::GetSetting(QStringLiteral("Unlocked"), otherRunsKey),
                  QLatin1String(c.otherRunsValue))
            << "another run's record is that run's to tell";
        kept.removeAll(otherRunsKey);
    }
    EXPECT_EQ(kept.isEmpty(), locked || c.unit == ClosingLook::Unit::LockedByAnotherRun)
        << kept.join(' ').toStdString();

    if (!c.thenSimulation) return;
    // Simulation, the same window object, with the unit answering again.
    sweep.program->showSimDialog = [&c](frmSim& sim) {
        sim.cmbTypeOfS()->setCurrentIndex(
            sim.cmbTypeOfS()->findText(QLatin1String(c.thenSimulation)));
    };
    sweep.unit->setAway(false);
    sweep.device().frameLog().clear();
    sweep.dialogs().clear();
    sweep.startDialog().optStartMode(2)->click();
    sweep.clickStart();
    ASSERT_NE(sweep.window(), nullptr) << sweep.messages().join('|').toStdString();
    EXPECT_TRUE(sweep.window()->isSimulated());
    for (int step = 0; step < 3; ++step) {
        sweep.program->commandLoop().tick();
        sweep.settle();
    }
    EXPECT_TRUE(sweep.device().frameLog().entries().empty()) << sweep.device().frameLog().dump();
    EXPECT_FALSE(sweep.device().eepromLocked());
    EXPECT_EQ(keptUnits().size(), 1);
    sweep.exitWindow();

    // The next live window on the unit locks it, as the closing promised.
    sweep.startDialog().optStartMode(0)->click();
    sweep.clickStart();
    ASSERT_NE(sweep.window(), nullptr) << sweep.messages().join('|').toStdString();
    sweep.program->commandLoop().tick();
    sweep.settle();
    EXPECT_TRUE(sweep.device().eepromLocked());
    EXPECT_EQ(keptUnits(), QStringList());
    EXPECT_EQ(sweep.messages(), QStringList());
}

// clang-format off
const ClosingLook kLooks[] = {
    {"BackWhileTheFailureShows_ExitDuringTheSend", "p7v2", false, ClosingLook::Unit::BackWhileTheFailureShows, true, nullptr},
    {"BackWhileTheFailureShows_ExitDuringTheSend_OlderLink", "p8v1", false, ClosingLook::Unit::BackWhileTheFailureShows, true, nullptr},
    {"BackWhileTheFailureShows_Modbus", "p8v1", true, ClosingLook::Unit::BackWhileTheFailureShows, false, nullptr},
    {"StillAway", "p7v2", false, ClosingLook::Unit::StillAway, false, "it has not answered since a write to it stopped"},
    {"StillAway_ExitDuringTheSend", "p8v1", false, ClosingLook::Unit::StillAway, true, "it has not answered since a write to it stopped"},
    {"RefusingTheLock", "p7v2", false, ClosingLook::Unit::RefusingTheLock, false, "is still unlocked: it refuses the lock"},
    {"LockedByAnotherRun", "p8v1", false, ClosingLook::Unit::LockedByAnotherRun, false, nullptr},
    // The settings cannot take the record.
    {"StillAway_SettingsFolderReadOnly", "p7v2", false, ClosingLook::Unit::StillAway, false, "it has not answered since a write to it stopped",
     ClosingLook::Store::ReadOnlyFolder, "its folder is read-only"},
    {"StillAway_SettingsFileAFolder_ExitDuringTheSend", "p8v1", false, ClosingLook::Unit::StillAway, true, "it has not answered since a write to it stopped",
     ClosingLook::Store::FileIsAFolder, "a folder stands in its place"},
    {"RefusingTheLock_DiskFull", "p7v2", false, ClosingLook::Unit::RefusingTheLock, false, "is still unlocked: it refuses the lock",
     ClosingLook::Store::DiskFull, "the disk took no more of it: it may be full"},
    {"BackWhileTheFailureShows_DiskFull_Modbus", "p8v1", true, ClosingLook::Unit::BackWhileTheFailureShows, false, nullptr,
     ClosingLook::Store::DiskFull, "the disk took no more of it: it may be full"},
    // Another run's record beside this run's: one in the middle of its send,
    // one its failed send left.
    {"StillAway_AnotherRunMidSend", "p7v2", false, ClosingLook::Unit::StillAway, false, "it has not answered since a write to it stopped",
     ClosingLook::Store::Writable, nullptr, "own COM1 single 0 0 maybe untold"},
    {"BackWhileTheFailureShows_AnotherRunsFailedSend", "p8v1", false, ClosingLook::Unit::BackWhileTheFailureShows, false, nullptr,
     ClosingLook::Store::Writable, nullptr, "link2 COM2 single 0 0 unlocked untold"},
    {"LockedByAnotherRun_AnotherRunsFailedSend", "p8v1", false, ClosingLook::Unit::LockedByAnotherRun, false, nullptr,
     ClosingLook::Store::Writable, nullptr, "link2 COM1 single 0 0 unlocked untold"},
    // The same window object opened from Simulation afterwards.
    {"StillAway_ThenSimulation", "p61v0", false, ClosingLook::Unit::StillAway, false, "it has not answered since a write to it stopped",
     ClosingLook::Store::Writable, nullptr, nullptr, "CO2-O2 monitor, platform 61 variant 0"},
    {"StillAway_ThenSimulationOfAnotherPlatform", "p7v2", false, ClosingLook::Unit::StillAway, false, "it has not answered since a write to it stopped",
     ClosingLook::Store::Writable, nullptr, nullptr, "CO2 monitor, platform 61 variant 1"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Units, ClosingLookTest, ::testing::ValuesIn(kLooks),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- A record's whole life, one table ----
//
// A record another run left in the settings (or is writing now, its unit
// in the middle of a send), the unit now on the port, and what the
// technician does: the window opens as it would without the record, the
// lock reaches the unit the record names and no other, in the protocol it
// answers in, and the settings hold the record until that unit is locked.
// At the closing this run tells of the record only when its window looked
// for the unit, and leaves it as the other run wrote it otherwise.

enum class OnThePort { TheUnit, SameFamilyOtherSerial, AnotherFamily, Nothing, TheUnitRefusing };
enum class Start { Live, Network, Simulation };

struct LifeCase {
    const char* name;
    const char* family;  // the unit the record names
    bool modbus;         // what it speaks now, and the start dialog chooses
    OnThePort onThePort;
    Start start = Start::Live;
    const char* otherFamily = nullptr;  // for AnotherFamily
    // A record as another version, or a hand, left it; null: the one this
    // version writes for the unit. "%1" and "%2" in a key stand for the
    // unit's part byte and serial number.
    const char* key = nullptr;
    const char* value = nullptr;
};

void PrintTo(const LifeCase& c, std::ostream* os) {
    *os << c.name;
}

int lockFrames(const emu::InProcessDevice& device) {
    int n = 0;
    for (const emu::FrameLogEntry& e : device.frameLog().entries())
        if (e.direction == emu::Direction::Received && e.note.rfind("command LockEEPROM", 0) == 0)
            ++n;
    return n;
}

class RecordLifeTest : public ::testing::TestWithParam<LifeCase> {};

TEST_P(RecordLifeTest, TheLockReachesTheNamedUnitOnlyAndTheWindowOpensAsItWould) {
    const LifeCase& c = GetParam();
    // Made first: making a central unit resets the device link's state.
    std::unique_ptr<emu::InProcessDevice> other;
    if (c.onThePort == OnThePort::SameFamilyOtherSerial)
        other = emu::UnitOnVirtualCom::unitOf(c.family, c.modbus, 54321);
    if (c.onThePort == OnThePort::AnotherFamily)
        other = emu::UnitOnVirtualCom::unitOf(c.otherFamily, c.modbus);
    const WritePath path{c.name, c.family, c.modbus, nullptr, nullptr};
    Sweep sweep(path);
    const emu::DeviceFamily* family = emu::findDeviceFamily(c.family);
    ASSERT_NE(family, nullptr);
    emu::InProcessDevice& named = sweep.unit->device();
    const UnitIdentity unit = identityOf(named, family->platform);

    // Another run left the unit unlocked, and has told nobody yet.
    UnlockedUnits::Record record;
    record.unit = unit;
    record.place.layer = family->platform == 8   ? UnlockedUnits::Place::Layer::OlderLink
                         : family->platform == 9 ? UnlockedUnits::Place::Layer::Link
                                                 : UnlockedUnits::Place::Layer::Own;
    record.place.port = 1;
    record.acknowledged = true;
    record.told = false;
    QString key = c.key ? QLatin1String(c.key) : UnitsLeftUnlocked::settingsKey(record);
    if (key.contains(QLatin1Char('%'))) key = key.arg(unit.part).arg(*unit.serial);
    const QString value =
        c.value ? QLatin1String(c.value) : UnitsLeftUnlocked::settingsValue(record);
    UserSettings::SaveSetting(QStringLiteral("Unlocked"), key, value);
    named.setEepromLocked(false);
    const bool recordNamesIt = !c.key;

    const char* windowFamily = c.family;
    switch (c.onThePort) {
        case OnThePort::TheUnit:
            break;
        case OnThePort::SameFamilyOtherSerial:
            ASSERT_NE(unit.serial, 54321u);
            sweep.unit->moveCableTo(other.get());
            break;
        case OnThePort::AnotherFamily:
            sweep.unit->moveCableTo(other.get());
            windowFamily = c.otherFamily;
            break;
        case OnThePort::Nothing:
            sweep.unit->setAway(true);
            break;
        case OnThePort::TheUnitRefusing: {
            emu::DeviceProfile profile = named.profile();
            profile.guards.lockEeprom = 0x11;
            profile.confirmations.lockEeprom = 0x11;
            sweep.unit->setProfile(profile);
            break;
        }
    }
    emu::InProcessDevice& onLine = other ? *other : named;
    sweep.program = std::make_unique<TuvoMain>(sweep.windows);
    sweep.program->listenSeconds = 0.05f;
    sweep.program->showSimDialog = [](frmSim& sim) { sim.cmbTypeOfS()->setCurrentIndex(0); };

    // The technician starts.
    sweep.program->Main();
    frmComSet& dialog = sweep.startDialog();
    dialog.txbComPort()->setText(QStringLiteral("1"));
    dialog.optComProt(c.modbus ? 1 : 0)->click();
    switch (c.start) {
        case Start::Live:
            dialog.optStartMode(0)->click();
            break;
        case Start::Network: {
            // The unit answers its network ID, as on a bus.
            emu::DeviceProfile profile = onLine.profile();
            profile.busAddress = 1;
            sweep.unit->setProfile(profile);
            dialog.optStartMode(1)->click();
            dialog.txbID()->setText(QStringLiteral("1"));
            break;
        }
        case Start::Simulation:
            dialog.optStartMode(2)->click();
            break;
    }
    sweep.clickStart();
    if (sweep.window()) {
        sweep.program->commandLoop().tick();
        sweep.settle();
    }

    // The window opens as it would without the record.
    if (c.onThePort == OnThePort::Nothing && c.start != Start::Simulation) {
        EXPECT_EQ(sweep.window(), nullptr);
    } else {
        ASSERT_NE(sweep.window(), nullptr) << sweep.messages().join('|').toStdString();
        if (c.start != Start::Simulation) {
            EXPECT_EQ(sweep.window()->objectName(),
                      QLatin1String(emu::findDeviceFamily(windowFamily)->window));
        }
    }
    // The lock goes to the unit the record names, once (a few times to one
    // that refuses it), and to no other.
    const bool refusing = c.onThePort == OnThePort::TheUnitRefusing;
    const bool locks = recordNamesIt && c.start != Start::Simulation &&
                       (c.onThePort == OnThePort::TheUnit || refusing);
    EXPECT_EQ(lockFrames(onLine), locks ? (refusing ? 3 : 1) : 0) << onLine.frameLog().dump();
    if (&onLine != &named) {
        EXPECT_EQ(lockFrames(named), 0);
    }
    if (c.start == Start::Simulation) {
        EXPECT_TRUE(onLine.frameLog().entries().empty());
    }
    const bool locked = locks && c.onThePort == OnThePort::TheUnit;
    EXPECT_EQ(named.eepromLocked(), locked);
    // The settings hold the record until its unit is locked; what this
    // version does not write is gone.
    const QString after = UserSettings::GetSetting(QStringLiteral("Unlocked"), key);
    EXPECT_EQ(after.isEmpty(), locked || !recordNamesIt) << after.toStdString();
    if (refusing) {
        EXPECT_TRUE(after.contains(QLatin1String(" refuses "))) << after.toStdString();
    }

    // What the technician is told: nothing but that the unit refuses the
    // lock, and the start's own failure where nothing answers.
    QStringList expected;
    if (c.onThePort == OnThePort::TheUnitRefusing) expected << UnitRefusesLockText();
    QStringList told = sweep.messages();
    if (c.onThePort == OnThePort::Nothing && c.start != Start::Simulation) {
        ASSERT_FALSE(told.isEmpty());
        told.removeFirst();
    }
    EXPECT_EQ(told, expected);

    // Closed: the window, then the program. The record is this run's to
    // tell only where its window looked for the unit (one that refuses the
    // lock); else it stays as the other run wrote it.
    sweep.dialogs().clear();
    if (sweep.window()) sweep.exitWindow();
    QTest::mouseClick(sweep.startDialog().btnExit(), Qt::LeftButton);
    const QStringList closing = sweep.messages().filter(QStringLiteral(" unlocked: "));
    if (refusing) {
        ASSERT_EQ(closing.size(), 1) << sweep.messages().join('|').toStdString();
        EXPECT_TRUE(closing[0].contains(QLatin1String("is still unlocked: it refuses the lock")))
            << closing[0].toStdString();
    } else {
        EXPECT_EQ(closing, QStringList());
    }
    const bool stands = recordNamesIt && !locked;
    EXPECT_EQ(keptUnits(), stands ? QStringList{key} : QStringList());
    if (stands && !refusing) {
        EXPECT_EQ(UserSettings::GetSetting(QStringLiteral("Unlocked"), key), value);
    }
}

// clang-format off
const LifeCase kLives[] = {
    // Left by the program's own protocol (a sensor).
    {"Own_TheUnit", "p7v2", false, OnThePort::TheUnit},
    {"Own_SameFamilyOtherSerial", "p7v2", false, OnThePort::SameFamilyOtherSerial},
    {"Own_AnotherFamily", "p7v2", false, OnThePort::AnotherFamily, Start::Live, "p61v0"},
    {"Own_APlatform5UnitInItsPlace", "p7v2", false, OnThePort::AnotherFamily, Start::Live, "p5v0"},
    {"Own_Nothing", "p7v2", false, OnThePort::Nothing},
    {"Own_TheUnitRefusing", "p7v2", false, OnThePort::TheUnitRefusing},
    {"Own_Simulation", "p7v2", false, OnThePort::TheUnit, Start::Simulation},
    // Left by the device link (the M7310), in either protocol, found in the
    // one it speaks now.
    {"Link_TheUnit", "m7310", false, OnThePort::TheUnit},
    {"Link_TheUnitNowOverModbus", "m7310", true, OnThePort::TheUnit},
    {"Link_Network_Modbus", "m7310", true, OnThePort::TheUnit, Start::Network},
    {"Link_SameFamilyOtherSerial_Modbus", "m7310", true, OnThePort::SameFamilyOtherSerial},
    {"Link_AnotherFamily_Modbus", "m7310", true, OnThePort::AnotherFamily, Start::Live, "p8v1"},
    {"Link_Nothing_Modbus", "m7310", true, OnThePort::Nothing},
    {"Link_TheUnitRefusing_Modbus", "m7310", true, OnThePort::TheUnitRefusing},
    // Left by the older device link (a platform-8 unit).
    {"OlderLink_TheUnit", "p8v1", false, OnThePort::TheUnit},
    {"OlderLink_TheUnit_Modbus", "p8v1", true, OnThePort::TheUnit},
    {"OlderLink_AnotherFamily", "p8v1", false, OnThePort::AnotherFamily, Start::Live, "p5v0"},
    {"OlderLink_TheUnitRefusing", "p8v1", false, OnThePort::TheUnitRefusing},
    {"OlderLink_Simulation", "p8v1", true, OnThePort::TheUnit, Start::Simulation},
    // What this version never writes.
    {"AnOlderVersionsRecord", "p7v2", false, OnThePort::TheUnit, Start::Live, nullptr, "COM1", "own 30 0 0 VoBus 2 184"},
    {"AValueNeverWritten", "m7310", true, OnThePort::TheUnit, Start::Live, nullptr, "COM1", "own 30 0 0 ModBus 0 184"},
    {"AnEmptyValue", "p7v2", false, OnThePort::TheUnit, Start::Live, nullptr, "COM1", ""},
    {"Garbage", "p8v1", false, OnThePort::TheUnit, Start::Live, nullptr, "168-x", "link2 COM1"},
    {"ASerialNumberWithALeadingZero", "p7v2", false, OnThePort::TheUnit, Start::Live, nullptr, "%1-0%2"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Records, RecordLifeTest, ::testing::ValuesIn(kLives),
                         [](const auto& info) { return std::string(info.param.name); });

// The cable moves to a unit of the same family with another serial number
// right after the first one acknowledged a send's unlock: the second unit,
// which answers the look right after the unlock and so may have taken it,
// gets one lock, which leaves a locked unit as it was, and none on the first
// one's account; the first one, back on the cable, is locked by the window's
// next step.
struct CableMove {
    const char* name;
    const char* family;
    bool modbus;
};

void PrintTo(const CableMove& c, std::ostream* os) {
    *os << c.name;
}

class CableMovedAfterTheUnlockTest : public ::testing::TestWithParam<CableMove> {
protected:
};

TEST_P(CableMovedAfterTheUnlockTest, TheOtherUnitGetsNoLockAndTheFirstIsLockedWhenBack) {
    const CableMove& c = GetParam();
    // Made first: making a central unit resets the device link's state.
    const std::unique_ptr<emu::InProcessDevice> second =
        emu::UnitOnVirtualCom::unitOf(c.family, c.modbus, kOtherSerial);
    const WritePath path{c.name, c.family, c.modbus, typeId("9"), menuItem("mSendtosensor")};
    Sweep sweep(path);
    sweep.startPrepared();
    ASSERT_FALSE(HasFatalFailure());
    emu::InProcessDevice& first = sweep.unit->device();
    ASSERT_NE(identityOf(first, emu::findDeviceFamily(c.family)->platform).serial, kOtherSerial);
    bool unlockSeen = false;
    bool moved = false;
    first.frameLog().setObserver([&](const emu::FrameLogEntry& e) {
        if (e.direction == emu::Direction::Received && e.note.rfind("command UnlockEEPROM", 0) == 0)
            unlockSeen = true;
        else if (unlockSeen && !moved && e.direction == emu::Direction::Sent) {
            moved = true;
            sweep.unit->moveCableTo(second.get());
        }
    });
    path.write(sweep);
    first.frameLog().setObserver(nullptr);
    ASSERT_TRUE(moved) << "the send took no unlock";
    EXPECT_FALSE(first.eepromLocked());
    const int locksAfterTheUnlock = lockFrames(*second);
    EXPECT_LE(locksAfterTheUnlock, 1) << second->frameLog().dump();
    EXPECT_TRUE(second->eepromLocked()) << "the second unit was never unlocked";
    ASSERT_EQ(keptUnits().size(), 1);

    // The window's steps while the other unit answers: no lock for it.
    sweep.dialogs().clear();
    sweep.program->commandLoop().tick();
    sweep.settle();
    EXPECT_EQ(lockFrames(*second), locksAfterTheUnlock);
    EXPECT_EQ(keptUnits().size(), 1);

    // The first unit back on the cable: the next step locks it.
    sweep.unit->moveCableTo(nullptr);
    first.frameLog().clear();
    sweep.program->commandLoop().tick();
    sweep.settle();
    EXPECT_EQ(lockFrames(first), 1) << first.frameLog().dump();
    EXPECT_TRUE(first.eepromLocked());
    EXPECT_EQ(keptUnits(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Windows, CableMovedAfterTheUnlockTest,
                         ::testing::Values(CableMove{"p61v0", "p61v0", false},
                                           CableMove{"p7v2", "p7v2", false},
                                           CableMove{"p8v1", "p8v1", false},
                                           CableMove{"p8v1_Modbus", "p8v1", true},
                                           CableMove{"m7310_Modbus", "m7310", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// What the per-user settings keep of a unit, read back: a key or value this
// version does not write (an older version's, a hand edit) is no record.
struct SettingsCase {
    const char* name;
    const char* key;
    const char* value;
    bool record;
};

void PrintTo(const SettingsCase& c, std::ostream* os) {
    *os << c.name;
}

class UnitsInTheSettingsTest : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(UnitsInTheSettingsTest, AreReadBackAsWrittenAndNothingElse) {
    const auto record = UnitsLeftUnlocked::fromSettings(QLatin1String(GetParam().key),
                                                        QLatin1String(GetParam().value));
    ASSERT_EQ(record.has_value(), GetParam().record);
    if (!record) return;
    EXPECT_EQ(UnitsLeftUnlocked::settingsKey(*record), QLatin1String(GetParam().key));
    EXPECT_EQ(UnitsLeftUnlocked::settingsValue(*record), QLatin1String(GetParam().value));
}

INSTANTIATE_TEST_SUITE_P(
    Values, UnitsInTheSettingsTest,
    ::testing::Values(
        SettingsCase{"OneOfTheOwnProtocol", "184-12345", "own COM1 single 0 0 unlocked told", true},
        SettingsCase{"ANetworkUnitOfTheOlderLink", "168-654321", "link2 COM2 5 2 3 maybe untold",
                     true},
        SettingsCase{"ARefusingUnit", "154-1", "link COM8 single 0 0 refuses told", true},
        SettingsCase{"AUnitThatMayNotHaveTakenItsLock", "184-12345",
                     "own COM1 single 0 0 unsure untold", true},
        SettingsCase{"AnOlderVersionsKey", "COM1", "own 30 0 0 VoBus 2 184", false},
        SettingsCase{"APortPastEight", "184-12345", "own COM9 single 0 0 unlocked told", false},
        SettingsCase{"APortFarPastTheTable", "184-12345", "own COM99 single 0 0 unlocked told",
                     false},
        SettingsCase{"PortZero", "184-12345", "own COM0 single 0 0 unlocked told", false},
        SettingsCase{"APortWithALeadingZero", "184-12345", "own COM01 single 0 0 unlocked told",
                     false},
        SettingsCase{"TheHighestBusId", "184-12345", "own COM1 29 0 0 unlocked told", true},
        SettingsCase{"AnIdPastTheNetwork", "184-12345", "own COM1 30 0 0 unlocked told", false},
        SettingsCase{"AnIdWithALeadingZero", "184-12345", "own COM1 05 0 0 unlocked told", false},
        SettingsCase{"ASerialNumberWithALeadingZero", "184-077881",
                     "own COM1 single 0 0 unlocked told", false},
        SettingsCase{"APartByteWithALeadingZero", "084-12345", "own COM1 single 0 0 unlocked told",
                     false},
        SettingsCase{"APositionWithALeadingZero", "168-654321", "link2 COM2 5 02 3 maybe untold",
                     false},
        SettingsCase{"APartPastAByte", "300-12345", "own COM1 single 0 0 unlocked told", false},
        SettingsCase{"AKeyWithoutSerial", "184-", "own COM1 single 0 0 unlocked told", false},
        SettingsCase{"AnUnknownLayer", "184-12345", "other COM1 single 0 0 unlocked told", false},
        SettingsCase{"AnUnknownState", "184-12345", "own COM1 single 0 0 locked told", false},
        SettingsCase{"Empty", "184-12345", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

// A poll with the cable moved to a unit of another family before it, or
// right after any of its requests: the window shows nothing of the other
// unit, only its own unit's values, and from the poll whose part byte the
// other unit answers on, the line at the window's foot names it. The poll
// reads the part byte once, after the values.
struct PolledWindow {
    WritePath window;  // the family and protocol; no path
    const char* other;
};

void PrintTo(const PolledWindow& w, std::ostream* os) {
    *os << w.window.name;
}

class PollOfAnotherUnitTest : public ::testing::TestWithParam<PolledWindow> {
protected:
    // What the window's text boxes show.
    static QStringList shown(const Sweep& sweep) {
        QStringList texts;
        for (const QLineEdit* box : sweep.window()->findChildren<QLineEdit*>())
            texts << box->objectName() + QLatin1Char('=') + box->text();
        return texts;
    }
    static bool readsThePartByte(const std::string& request) {
        return request.rfind("read RAM 65 x", 0) == 0;
    }
    void start(Sweep& sweep) {
        sweep.start();
        ASSERT_NE(sweep.window(), nullptr) << sweep.messages().join('|').toStdString();
        // The first poll after going live is skipped; the second shows the
        // unit's values.
        poll(sweep);
        poll(sweep);
        ASSERT_TRUE(sweep.messages().isEmpty()) << sweep.messages().join('|').toStdString();
    }
    static void poll(Sweep& sweep) {
        sweep.program->commandLoop().tick();
        sweep.settle();
    }
};

TEST_P(PollOfAnotherUnitTest, ShowsNothingOfIt) {
    const PolledWindow& w = GetParam();
    int requests = 0;
    QStringList own;
    {
        Sweep sweep(w.window);
        start(sweep);
        ASSERT_FALSE(HasFatalFailure());
        own = shown(sweep);
        sweep.device().frameLog().clear();
        poll(sweep);
        const std::vector<std::string> polled = sweep.requests();
        requests = static_cast<int>(polled.size());
        ASSERT_GT(requests, 1);
        EXPECT_EQ(std::count_if(polled.begin(), polled.end(), readsThePartByte), 1);
        EXPECT_TRUE(readsThePartByte(polled.back())) << "the part byte is read last";
        EXPECT_EQ(shown(sweep), own) << "the unit's values stay as they are";
    }
    // -1: before the poll.
    for (int movedAfter = -1; movedAfter < requests; ++movedAfter) {
        SCOPED_TRACE("cable moved after request " + std::to_string(movedAfter + 1) + " of " +
                     std::to_string(requests));
        const std::unique_ptr<emu::InProcessDevice> unit =
            emu::UnitOnVirtualCom::unitOf(w.other, w.window.modbus);
        Sweep sweep(w.window);
        start(sweep);
        ASSERT_FALSE(HasFatalFailure());
        int seen = 0;
        sweep.device().frameLog().clear();
        if (movedAfter < 0) sweep.unit->moveCableTo(unit.get());
        sweep.device().frameLog().setObserver([&](const emu::FrameLogEntry& e) {
            if (isRequest(e) && seen++ == movedAfter) sweep.unit->moveCableTo(unit.get());
        });
        poll(sweep);
        sweep.device().frameLog().setObserver(nullptr);
        EXPECT_EQ(shown(sweep), own);
        // The next poll meets the other unit whole.
        poll(sweep);
        EXPECT_EQ(shown(sweep), own);
        EXPECT_TRUE(sweep.window()->AnotherUnitShown());
        EXPECT_TRUE(sweep.messages().isEmpty()) << sweep.messages().join('|').toStdString();
    }
}

// clang-format off
const PolledWindow kPolled[] = {
    {{"frm5", "p5v0", false, nullptr, nullptr}, "p61v0"},
    {{"frm5Chart", "p5v1", false, nullptr, nullptr}, "p61v0"},
    {{"frm6", "p6v1", false, nullptr, nullptr}, "p61v0"},
    {{"frm61_Platform61", "p61v0", false, nullptr, nullptr}, "p7v1"},
    {{"frm61_Platform61Variant1", "p61v1", false, nullptr, nullptr}, "p7v1"},
    {{"frm61_Platform7", "p7v2", false, nullptr, nullptr}, "p61v0"},
    {{"frm8Chart", "p8v1", false, nullptr, nullptr}, "m7310"},
    {{"frm8Chart_Modbus", "p8v1", true, nullptr, nullptr}, "m7310"},
    {{"frm8_2Chart", "p8v2", false, nullptr, nullptr}, "m7310"},
    {{"frmM7310Chart", "m7310", false, nullptr, nullptr}, "p8v1"},
    {{"frmM7310Chart_Modbus", "m7310", true, nullptr, nullptr}, "p8v1"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Windows, PollOfAnotherUnitTest, ::testing::ValuesIn(kPolled),
                         [](const auto& info) { return std::string(info.param.window.name); });

// A direct change of the VAV output (a limit's step button, or a limit typed
// and Enter) refused because another unit answers, at the start or right
// before its write: the limit box shows again what it showed, so that a
// later Send to the window's own unit writes nothing of it.
TEST(RefusedVavChangeTest, LeavesTheLimitBoxesAsTheyWere) {
    static const WritePath vav{"p6v1_Vav", "p6v1", false, nullptr, nullptr};
    for (const bool beforeTheWrite : {false, true}) {
        SCOPED_TRACE(beforeTheWrite ? "moved during the check" : "moved before");
        const std::unique_ptr<emu::InProcessDevice> other =
            emu::UnitOnVirtualCom::unitOf("p6v1", false, 54321);
        Sweep sweep(vav);
        sweep.start();
        SensorWindow* window = sweep.window();
        ASSERT_NE(window, nullptr) << sweep.messages().join('|').toStdString();
        sweep.program->commandLoop().tick();
        auto* minimum = window->findChild<QLineEdit*>(QStringLiteral("txbUseMin"));
        auto* maximum = window->findChild<QLineEdit*>(QStringLiteral("txbUseMax"));
        auto* minimumUp = window->findChild<QPushButton*>(QStringLiteral("Command1"));
        ASSERT_TRUE(minimum && maximum && minimumUp);
        const QString minimumShown = minimum->text();
        const QString maximumShown = maximum->text();
        const Bytes eeprom = sweep.device().eeprom(0, sweep.device().profile().eepromSize);

        const auto refused = [&](const std::function<void()>& change) {
            sweep.unit->moveCableTo(nullptr);
            sweep.dialogs().clear();
            bool moved = false;
            if (!beforeTheWrite) {
                sweep.unit->moveCableTo(other.get());
                moved = true;
            }
            sweep.device().frameLog().setObserver([&](const emu::FrameLogEntry& e) {
                if (moved || !isRequest(e) || e.note != "read RAM 65 x3") return;
                moved = true;
                sweep.unit->moveCableTo(other.get());
            });
            change();
            sweep.settle();
            sweep.device().frameLog().setObserver(nullptr);
            EXPECT_TRUE(moved);
            EXPECT_EQ(sweep.messages().join('|').toStdString(),
                      "Another unit is connected: SN 22254321; start again from the start "
                      "dialog");
        };
        refused([&] { QTest::mouseClick(minimumUp, Qt::LeftButton); });
        EXPECT_EQ(minimum->text(), minimumShown);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        refused([&] {
            maximum->setFocus();
            maximum->selectAll();
            QTest::keyClicks(maximum, QStringLiteral("90"));
            QTest::keyClick(maximum, Qt::Key_Return);
        });
        EXPECT_EQ(maximum->text(), maximumShown);
        for (const emu::FrameLogEntry& e : other->frameLog().entries())
            EXPECT_FALSE(isWriteOrCommand(e)) << "the other unit is sent " << e.note;

        sweep.unit->moveCableTo(nullptr);
        sweep.dialogs().clear();
        sweep.menu("mSendtosensor");
        EXPECT_EQ(sweep.messages(), QStringList());
        EXPECT_EQ(sweep.device().eeprom(0, sweep.device().profile().eepromSize), eeprom);
    }
}

}  // namespace
