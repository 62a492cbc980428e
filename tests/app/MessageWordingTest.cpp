// What the boxes say of what reached which unit, on the whole program on
// virtual time (tests/app/WritePaths.h): an M7310 change or TEMP 2
// calibration whose every write the unit acknowledged before the cable
// moved; a frame that the unit switched in with no break in the line got
// and refused; the M7310 dialogs' word that a change is made, naming the
// unit; and the lock promised "as soon as the unit answers" while the
// window's "No sensor detected" message is open.

#include <QMetaObject>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DeviceFamily.h"
#include "WritePaths.h"
#include "common/UnlockedUnits.h"
#include "ventora/engine/WriteOutcome.h"

using namespace ventora;
using namespace write_paths;

namespace {

bool startsWith(const std::string& text, const char* start) {
    return text.rfind(start, 0) == 0;
}

// The serial number of the family's unit with this number, as the boxes
// name it.
QString serialOf(const WritePath& path, int serial) {
    return UnitIdentity{static_cast<uint8_t>(emu::findDeviceFamily(path.family)->part),
                        static_cast<uint32_t>(serial)}
        .serialText();
}

// The requests of the path run to its end with the unit answering, and
// what the unit's EEPROM holds then.
struct Clean {
    std::vector<std::string> requests;
    Bytes eeprom;
};
Clean cleanRun(const WritePath& path) {
    Sweep sweep(path);
    sweep.begin();
    sweep.device().frameLog().clear();
    path.write(sweep);
    return {sweep.requests(), sweep.device().eeprom(0, sweep.device().profile().eepromSize)};
}

// The index of the request `back` writes before the path's last one (0: the
// last write).
std::size_t writeBeforeTheLast(const std::vector<std::string>& requests, int back) {
    std::size_t found = requests.size();
    int left = back;
    for (std::size_t i = requests.size(); i-- > 0;) {
        if (!startsWith(requests[i], "write ")) continue;
        found = i;
        if (left-- == 0) break;
    }
    return found;
}

// ---- Every write acknowledged, then the cable moved ----
//
// A person moves the cable to another unit right after the unit answered
// the last write of an M7310 change or TEMP 2 calibration, after its
// read-back, or after its lock: every frame that wrote the change was
// acknowledged, and the box says the unit holds all of it. Moved after the
// write before, the change is half made, and the box says part of it
// reached the unit.

struct ChangeRow {
    const char* path;
    // What the box says when every write was acknowledged, and when part
    // of them was.
    const char* whole;
    const char* part;
};

class WholeChangeTest : public ::testing::TestWithParam<ChangeRow> {};

TEST_P(WholeChangeTest, TheBoxSaysWhatTheUnitAcknowledged) {
    const WritePath& path = writePath(GetParam().path);
    const Clean clean = cleanRun(path);
    ASSERT_FALSE(HasFatalFailure());
    const std::size_t last = writeBeforeTheLast(clean.requests, 0);
    const std::size_t before = writeBeforeTheLast(clean.requests, 1);
    ASSERT_LT(before, last) << "a change of one write";
    ASSERT_TRUE(startsWith(clean.requests[last + 1], "read ")) << clean.requests[last + 1];
    ASSERT_TRUE(startsWith(clean.requests[last + 2], "command LockEEPROM"))
        << clean.requests[last + 2];

    struct Landing {
        std::size_t request;  // the cable moves right after its answer
        bool whole;
    };
    const Landing landings[] = {{last, true}, {last + 1, true}, {last + 2, true}, {before, false}};
    for (const Landing& landing : landings) {
        SCOPED_TRACE("moved after the answer to " + clean.requests[landing.request] + " (#" +
                     std::to_string(landing.request) + ")");
        const std::unique_ptr<emu::InProcessDevice> other =
            emu::UnitOnVirtualCom::unitOf(path.family, path.modbus, kOtherSerial);
        const Bytes othersEeprom = other->eeprom(0, other->profile().eepromSize);
        Sweep sweep(path);
        sweep.begin();
        ASSERT_FALSE(HasFatalFailure());
        sweep.dialogsExpected = false;
        std::size_t answers = 0;
        sweep.device().frameLog().clear();
        sweep.device().frameLog().setObserver([&](const emu::FrameLogEntry& e) {
            if (e.direction == emu::Direction::Sent && !isReady(e) && answers++ == landing.request)
                sweep.unit->moveCableByHand(other.get(), emu::UnitOnVirtualCom::kHandGap, true);
        });
        path.write(sweep);
        sweep.device().frameLog().setObserver(nullptr);
        ASSERT_GT(answers, landing.request) << "the cable never moved";
        EXPECT_EQ(other->eeprom(0, other->profile().eepromSize), othersEeprom);

        const QString told = sweep.messages().join(QStringLiteral("|"));
        const QString whole = QString::fromLatin1(GetParam().whole);
        const QString part = QString::fromLatin1(GetParam().part);
        if (landing.whole) {
            // What the box says is so: the unit holds the whole change.
            EXPECT_EQ(sweep.device().eeprom(0, sweep.device().profile().eepromSize), clean.eeprom);
            EXPECT_TRUE(told.contains(whole)) << told.toStdString();
            EXPECT_FALSE(told.contains(part)) << told.toStdString();
        } else {
            EXPECT_TRUE(told.contains(part)) << told.toStdString();
            EXPECT_FALSE(told.contains(whole)) << told.toStdString();
        }
        EXPECT_TRUE(told.contains(QStringLiteral("Another unit is connected: SN ") +
                                  serialOf(path, kOtherSerial)))
            << told.toStdString();
    }
}

const char kDialogWhole[] = "The whole change reached it.";
const char kDialogPart[] = "Part of the change reached it";
const char kTableWhole[] = "the TEMP 2 table now holds all of the new calibration.";
const char kTablePart[] = "the TEMP 2 table now holds part of the new calibration";

// clang-format off
const ChangeRow kChangeRows[] = {
    {"m7310_TemperatureFormat", kDialogWhole, kDialogPart},
    {"m7310_DisplaySequence_Modbus", kDialogWhole, kDialogPart},
    {"m7310_LoggerValues_Modbus", kDialogWhole, kDialogPart},
    {"m7310_Temp2", kTableWhole, kTablePart},
    {"m7310_Temp2_Modbus", kTableWhole, kTablePart},
};
// clang-format on

struct ChangeRowName {
    std::string operator()(const ::testing::TestParamInfo<ChangeRow>& info) const {
        return info.param.path;
    }
};

INSTANTIATE_TEST_SUITE_P(Changes, WholeChangeTest, ::testing::ValuesIn(kChangeRows),
                         ChangeRowName());

// ---- A frame the unit switched in refused ----
//
// The cable moved in no time at all right after the unit took the step's
// unlock: the next write goes to the other unit, whose EEPROM is locked, and
// it refuses it. The look right after that refusal finds the other unit:
// the refusal was its answer, and the box says that unit got a frame of the
// step, refused it and holds nothing of it. A person's move at the same
// frame leaves the line dead first: nothing of the step reaches the other
// unit, and the box says so.

// The M7310's File > Load settings of a file saved from the unit.
const WritePath kM7310Load{"m7310_Load", "m7310", false,
                           [](Sweep& s) { s.save("m_SaveSettins", "typed.set"); },
                           [](Sweep& s) {
                               s.dialogs().choose(s.file("typed.set"));
                               s.menu("m_LoadSettings");
                           }};

struct RefusalRow {
    const char* path;
    double gap;  // of the move: 0 for a switch with no break in the line
};

class RefusedFrameTest : public ::testing::TestWithParam<RefusalRow> {};

TEST_P(RefusedFrameTest, TheBoxSaysWhetherTheOtherUnitGotAFrame) {
    const std::string name = GetParam().path;
    const WritePath& path = name == kM7310Load.name ? kM7310Load : writePath(name);
    const bool instant = GetParam().gap == 0.0;
    const Clean clean = cleanRun(path);
    ASSERT_FALSE(HasFatalFailure());
    const auto unlock =
        std::find_if(clean.requests.begin(), clean.requests.end(),
                     [](const std::string& r) { return startsWith(r, "command UnlockEEPROM"); });
    ASSERT_NE(unlock, clean.requests.end());
    ASSERT_TRUE(startsWith(*(unlock + 1), "write ")) << *(unlock + 1);
    const auto at = static_cast<std::size_t>(unlock - clean.requests.begin());

    const std::unique_ptr<emu::InProcessDevice> other =
        emu::UnitOnVirtualCom::unitOf(path.family, path.modbus, kOtherSerial);
    const Bytes othersEeprom = other->eeprom(0, other->profile().eepromSize);
    Sweep sweep(path);
    sweep.begin();
    ASSERT_FALSE(HasFatalFailure());
    std::size_t requests = 0;
    sweep.device().frameLog().clear();
    sweep.device().frameLog().setObserver([&](const emu::FrameLogEntry& e) {
        if (isRequest(e) && requests++ == at)
            sweep.unit->moveCableByHand(other.get(), GetParam().gap);
    });
    path.write(sweep);
    sweep.device().frameLog().setObserver(nullptr);
    ASSERT_GT(requests, at) << "the cable never moved";

    // What the other unit got: a write it refused, or nothing at all.
    std::vector<std::string> taken;
    for (const emu::FrameLogEntry& e : other->frameLog().entries())
        if (isWriteOrCommand(e)) taken.push_back(e.note);
    if (instant) {
        ASSERT_EQ(taken.size(), 1u) << other->frameLog().dump();
        EXPECT_EQ(taken.front(), *(unlock + 1) + ", refused: locked");
    } else {
        EXPECT_EQ(taken, std::vector<std::string>()) << other->frameLog().dump();
    }
    EXPECT_EQ(other->eeprom(0, other->profile().eepromSize), othersEeprom);

    const QString serial = serialOf(path, kOtherSerial);
    const QString got = QStringLiteral(
                            "A frame of it reached SN %1, which refused it and holds "
                            "nothing of it.")
                            .arg(serial);
    const QString nothing = QStringLiteral("Nothing of it reached SN %1.").arg(serial);
    const QString told = sweep.messages().join(QStringLiteral("|"));
    EXPECT_TRUE(told.contains(QStringLiteral("Another unit is connected: SN ") + serial))
        << told.toStdString();
    EXPECT_EQ(told.contains(got), instant) << told.toStdString();
    EXPECT_EQ(told.contains(nothing), !instant) << told.toStdString();
}

// clang-format off
const RefusalRow kRefusalRows[] = {
    {"p7v2_Send", 0.0},
    {"p7v2_Send", emu::UnitOnVirtualCom::kHandGap},
    {"m7310_Send_Modbus", 0.0},
    {"m7310_Load", 0.0},
    {"m7310_Load", emu::UnitOnVirtualCom::kHandGap},
};
// clang-format on

struct RefusalRowName {
    std::string operator()(const ::testing::TestParamInfo<RefusalRow>& info) const {
        return std::string(info.param.path) + (info.param.gap == 0.0 ? "_NoBreak" : "_ByHand");
    }
};

INSTANTIATE_TEST_SUITE_P(Moves, RefusedFrameTest, ::testing::ValuesIn(kRefusalRows),
                         RefusalRowName());

// ---- A change made names the unit ----
//
// The M7310's dialogs say that a change is made in the unit the window was
// opened on, by its serial number, whatever number that unit has.

struct DoneRow {
    const char* path;
    const char* done;  // %1: the unit's serial number
};

class ChangeMadeTest : public ::testing::TestWithParam<DoneRow> {};

TEST_P(ChangeMadeTest, NamesTheUnit) {
    const WritePath& path = writePath(GetParam().path);
    constexpr int kSerial = 67890;
    Sweep sweep(path, kSerial);
    sweep.begin();
    ASSERT_FALSE(HasFatalFailure());
    path.write(sweep);
    EXPECT_EQ(sweep.messages(),
              QStringList{QString::fromLatin1(GetParam().done).arg(serialOf(path, kSerial))});
}

// clang-format off
const DoneRow kDoneRows[] = {
    {"m7310_TemperatureFormat", "Temperature format changed in the unit SN %1"},
    {"m7310_DisplaySequence_Modbus", "Display sequence changed in the unit SN %1"},
    {"m7310_LoggerValues_Modbus", "Logger values changed in the unit SN %1"},
    {"m7310_LoggerPeriod", "Log interval changed in the unit SN %1"},
    {"m7310_NetworkId",
     "Sensor ID changed in the unit SN %1\r\n\r\nSensor must be restarted for changes to take "
     "effect"},
};
// clang-format on

struct DoneRowName {
    std::string operator()(const ::testing::TestParamInfo<DoneRow>& info) const {
        return info.param.path;
    }
};

INSTANTIATE_TEST_SUITE_P(Dialogs, ChangeMadeTest, ::testing::ValuesIn(kDoneRows), DoneRowName());

// ---- The lock promised while "No sensor detected" is open ----
//
// A Send's answer is lost and the unit stays away: the Send fails with the
// unit's EEPROM unlocked, and its message promises the lock "as soon as the
// unit answers". The next poll finds no unit and the window says "No sensor
// detected"; while that message is open the unit answers again. The lock
// goes out then, not once the technician has closed the message: the
// window keeps looking for its unit while the message is up.

class LockWhileAskedTest : public ::testing::TestWithParam<const char*> {};

TEST_P(LockWhileAskedTest, TheLockGoesOutWhileTheMessageIsOpen) {
    const WritePath& path = writePath(GetParam());
    Sweep sweep(path);
    sweep.begin();
    ASSERT_FALSE(HasFatalFailure());
    sweep.device().frameLog().setObserver([&](const emu::FrameLogEntry& e) {
        if (isRequest(e) && startsWith(e.note, "write ")) sweep.unit->setAway(true);
    });
    path.write(sweep);
    sweep.device().frameLog().setObserver(nullptr);
    ASSERT_TRUE(sweep.unit->away());
    ASSERT_FALSE(sweep.device().eepromLocked());
    ASSERT_TRUE(sweep.messages().join('|').contains(LeftUnlockedText()))
        << sweep.messages().join('|').toStdString();

    sweep.dialogs().clear();
    sweep.unit->clock().advance(15.0);
    bool asked = false;
    bool lockedWhileAsked = false;
    std::vector<std::string> whileAsked;
    sweep.dialogs().whileAsked = [&](const ScriptedDialogs::Question& q) {
        if (q.prompt != QLatin1String(CommandLoop::NoSensorText)) return;
        asked = true;
        // The technician leaves the message open; the unit answers again,
        // and the window's next look at the line while the message is up
        // finds it.
        sweep.unit->setAway(false);
        sweep.device().frameLog().clear();
        QList<QTimer*> timers = sweep.program->commandLoop().findChildren<QTimer*>();
        if (sweep.program->currentWindow())
            timers += sweep.program->currentWindow()->findChildren<QTimer*>();
        for (QTimer* timer : timers)
            if (timer->objectName() == QLatin1String(CommandLoop::LockWhileAskedTimer) &&
                timer->isActive())
                QMetaObject::invokeMethod(timer, "timeout");
        lockedWhileAsked = sweep.device().eepromLocked();
        whileAsked = sweep.requests();
    };
    sweep.program->commandLoop().tick();
    sweep.settle();
    sweep.dialogs().whileAsked = nullptr;
    ASSERT_TRUE(asked) << sweep.messages().join('|').toStdString();
    EXPECT_TRUE(lockedWhileAsked) << sweep.device().frameLog().dump();
    // Who answers is read first; nothing but the lock is sent to it.
    ASSERT_FALSE(whileAsked.empty());
    EXPECT_TRUE(startsWith(whileAsked.back(), "command LockEEPROM")) << whileAsked.back();
    for (std::size_t i = 0; i + 1 < whileAsked.size(); ++i)
        EXPECT_TRUE(startsWith(whileAsked[i], "read ")) << whileAsked[i];
    EXPECT_EQ(UnlockedUnits::all().size(), 0u);
    EXPECT_EQ(sweep.messages(), QStringList{QString::fromLatin1(CommandLoop::NoSensorText)});
}

INSTANTIATE_TEST_SUITE_P(Windows, LockWhileAskedTest,
                         ::testing::Values("p7v2_Send", "p8v1_Send", "m7310_Send"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

}  // namespace
