/*
 * Drives the communication setup dialog through its controls and checks what it shows, which keys
 * it writes to the "Start" section of the settings store, and what it reports. Each test builds
 * its own frmComSet, or starts the program with program->Main() and reaches the dialog through
 * dialog(). It then reads back through stored(), a QSettings reread of the ini file, or the
 * messages() the program said. The parameterized suites cover a damaged settings file, a file the
 * program may not open, and the ID typed for a network sensor under each protocol. The fixture
 * supplies folder, messages(), program, dialog(), ended and dialogs.
 */
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <functional>
#include <ostream>
#include <random>

#include "AppTestSupport.h"
#include "UnreadableFile.h"
#include "platform/UserSettings.h"
#include "ventora/engine/MemoryImages.h"

using namespace ventora;

namespace {

class frmComSetTest : public AppTest {
protected:
    // Reads a key of the "Start" section; "<absent>" stands for a key never written, so a test can
    // tell it apart from one saved as an empty text.
    static QString stored(const char* key) {
        return UserSettings::GetSetting(QStringLiteral("Start"), QString::fromLatin1(key),
                                        QStringLiteral("<absent>"));
    }
};

TEST_F(frmComSetTest, AStoreWithoutKeysGivesTheDefaults) {
    frmComSet d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Communication setup"));
    EXPECT_EQ(d.Label1()->text(), QStringLiteral("Ventora Safety System"));
    EXPECT_EQ(d.Label2()->text(), QStringLiteral("Version 2.1.0"));
    EXPECT_EQ(d.txbComPort()->text(), QStringLiteral("1"));
    // With no StartMode key stored, startMode() reports -1 rather than the first option.
    EXPECT_EQ(d.startMode(), -1);
    EXPECT_TRUE(d.txbID()->text().isEmpty());
    EXPECT_FALSE(d.dontShow());
    EXPECT_EQ(d.protocol(), 0);
    EXPECT_EQ(d.btnStartTuvo()->text(), QStringLiteral("Start Tuvo"));
    EXPECT_EQ(d.cmdSendFile()->text(), QStringLiteral("Send file to sensor"));
}

TEST_F(frmComSetTest, TheStartKeysSurviveARestart) {
    {
        // The inner block destroys the first dialog before the store is read, so the second dialog
        // can only learn the values from the store.
        frmComSet d;
        d.show();
        d.txbComPort()->setText(QStringLiteral("3"));
        QTest::mouseClick(d.optStartMode(1), Qt::LeftButton);
        d.txbID()->setText(QStringLiteral("12"));
        QTest::mouseClick(d.optComProt(1), Qt::LeftButton);
        d.cbxDontShow()->setChecked(true);
        QTest::mouseClick(d.btnStartTuvo(), Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
    }
    EXPECT_EQ(stored("Com"), QStringLiteral("3"));
    // The start mode is stored as three True/False flags, one per option, while the protocol is
    // stored as its name and "Dont" as 1.
    EXPECT_EQ(stored("StartMode0"), QStringLiteral("False"));
    EXPECT_EQ(stored("StartMode1"), QStringLiteral("True"));
    EXPECT_EQ(stored("StartMode2"), QStringLiteral("False"));
    EXPECT_EQ(stored("ID"), QStringLiteral("12"));
    EXPECT_EQ(stored("Dont"), QStringLiteral("1"));
    EXPECT_EQ(stored("Prot"), QStringLiteral("ModBus"));

    frmComSet again;
    EXPECT_EQ(again.txbComPort()->text(), QStringLiteral("3"));
    EXPECT_EQ(again.startMode(), 1);
    EXPECT_FALSE(again.txbID()->isHidden());
    EXPECT_EQ(again.txbID()->text(), QStringLiteral("12"));
    EXPECT_TRUE(again.dontShow());
    EXPECT_EQ(again.protocol(), 1);
}

TEST_F(frmComSetTest, SimulationIsNeverTheRememberedStartMode) {
    // A stored True for the third option still gives start mode 0 on the next opening.
    UserSettings::SaveSetting(QStringLiteral("Start"), QStringLiteral("StartMode2"),
                              QStringLiteral("True"));
    frmComSet d;
    EXPECT_EQ(d.startMode(), 0);
}

// Twips as the dialog places its controls.
int twips(int pixels) {
    // Fifteen twips to a pixel: a y of 62 pixels is 930 twips and 72 pixels is 1080, so showing
    // the ID box moves the third option down 10 pixels.
    return pixels * 15;
}

// No two visible controls of the dialog share a pixel.
void expectNoOverlaps(const frmComSet& d) {
    // Only direct children are compared; hidden ones are skipped because the hidden ID box and its
    // label may lie under controls that are shown.
    const QList<QWidget*> controls = d.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (qsizetype i = 0; i < controls.size(); ++i)
        for (qsizetype j = i + 1; j < controls.size(); ++j) {
            if (!controls[i]->isVisible() || !controls[j]->isVisible()) continue;
            EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry()))
                << controls[i]->objectName().toStdString() << " and "
                << controls[j]->objectName().toStdString();
        }
}

TEST_F(frmComSetTest, TheIdBoxShowsOnlyForANetworkSensor) {
    frmComSet d;
    d.show();
    EXPECT_EQ(twips(d.optStartMode(2)->y()), 930);
    expectNoOverlaps(d);
    // Picking the network start shows the ID box and its label, and the option below moves down
    // 150 twips to make room; going back to the first option moves it back.
    QTest::mouseClick(d.optStartMode(1), Qt::LeftButton);
    EXPECT_TRUE(d.txbID()->isVisible());
    EXPECT_TRUE(d.lblID()->isVisible());
    EXPECT_EQ(twips(d.optStartMode(2)->y()), 1080);
    expectNoOverlaps(d);
    QTest::mouseClick(d.optStartMode(0), Qt::LeftButton);
    EXPECT_FALSE(d.txbID()->isVisible());
    EXPECT_EQ(twips(d.optStartMode(2)->y()), 930);
}

// Exit, Escape and the close box each save, hide the dialog and end the
// program, however often the dialog comes back.
TEST_F(frmComSetTest, EveryWayOutHidesTheDialogEachTime) {
    frmComSet d;
    int exits = 0;
    // Counts each exitRequested signal, so that every way out can be checked for ending the
    // program.
    QObject::connect(&d, &frmComSet::exitRequested, [&] { ++exits; });
    const struct {
        const char* name;
        std::function<void()> leave;
    } ways[] = {
        {"Exit", [&] { QTest::mouseClick(d.btnExit(), Qt::LeftButton); }},
        {"Escape", [&] { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"close box", [&] { d.windowHandle()->close(); }},
    };
    int expected = 0;
    // Two rounds of the three ways show the dialog again after each exit: six exits in all.
    for (int round = 0; round < 2; ++round)
        for (const auto& way : ways) {
            SCOPED_TRACE(way.name);
            d.show();
            ASSERT_TRUE(d.isVisible());
            // Each pass types a new port, 1 to 6, so the stored Com proves that this very exit
            // saved it, not an earlier one.
            d.txbComPort()->setText(QString::number(++expected));
            way.leave();
            EXPECT_FALSE(d.isVisible());
            EXPECT_EQ(exits, expected);
            EXPECT_EQ(stored("Com"), QString::number(expected));
        }
    // None of the six exits may report anything.
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(frmComSetTest, AStoreThatCannotBeWrittenIsReportedOnce) {
    // A file where the settings folder should be: not writable, even for root.
    const QString blocked = folder.filePath(QStringLiteral("blocked"));
    QFile file(blocked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    UserSettings::setStorageFolder(blocked);
    frmComSet d;
    d.show();
    QTest::mouseClick(d.btnStartTuvo(), Qt::LeftButton);
    // A failed save does not stop the start: the dialog still hides.
    EXPECT_FALSE(d.isVisible()) << "the start goes on";
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(
        messages()[0].startsWith(QStringLiteral("The settings could not be saved: ") + blocked))
        << messages()[0].toStdString();
    d.show();
    QTest::mouseClick(d.btnStartTuvo(), Qt::LeftButton);
    d.show();
    QTest::mouseClick(d.btnExit(), Qt::LeftButton);
    // Two more failing saves, one by Start and one by Exit, add no second message.
    EXPECT_EQ(messages().size(), 1);

    // Once the store takes the settings again, a new failure is news.
    UserSettings::setStorageFolder(folder.filePath(QStringLiteral("settings")));
    d.show();
    QTest::mouseClick(d.btnStartTuvo(), Qt::LeftButton);
    // A save that succeeds says nothing, and it resets the once-only rule.
    EXPECT_EQ(messages().size(), 1);
    UserSettings::setStorageFolder(blocked);
    d.show();
    QTest::mouseClick(d.btnStartTuvo(), Qt::LeftButton);
    // The first failure after that success is reported again, making two messages.
    EXPECT_EQ(messages().size(), 2);
}

// A settings file of random bytes is written anew at the Start; the trouble
// is that what it held could not be read, and that is what is said.
TEST_F(frmComSetTest, AFileThatHoldsNoSettingsIsReportedAsUnreadable) {
    const QString settings = folder.filePath(QStringLiteral("settings"));
    ASSERT_TRUE(QDir().mkpath(settings));
    const QString file =
        settings + QLatin1Char('/') + UserSettings::applicationName() + QStringLiteral(".ini");
    QFile garbage(file);
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    QByteArray bytes;
    // A fixed, repeatable run of 3000 bytes that does not form a settings file.
    for (int i = 0; i < 3000; ++i) bytes.append(static_cast<char>((i * 7919 + 13) % 256));
    garbage.write(bytes);
    garbage.close();

    frmComSet d;
    d.show();
    d.txbComPort()->setText(QStringLiteral("3"));
    QTest::mouseClick(d.btnStartTuvo(), Qt::LeftButton);
    EXPECT_FALSE(d.isVisible()) << "the start goes on";
    EXPECT_EQ(messages(),
              QStringList{QStringLiteral("The settings could not be read: %1 is not in the form "
                                         "of a settings file, and what of it could not be read "
                                         "is lost.")
                              .arg(file)});
    // The port typed before Start is written although the old content could not be read.
    EXPECT_EQ(stored("Com"), QStringLiteral("3"));
    d.show();
    QTest::mouseClick(d.btnStartTuvo(), Qt::LeftButton);
    // The first Start rewrote the file, so the second Start finds nothing to report.
    EXPECT_EQ(messages().size(), 1) << "it is readable again";
}

// What a settings file holds that is no settings, as the program finds it
// at its start: the settings it held before (kept) and after it.
struct DamagedStore {
    // The case's name, as printed by PrintTo and used for the test's name.
    const char* name;
    // Settings text that comes before the random bytes; empty when there are none.
    QByteArray before;
    // Random bytes: a fixed run, the same from run to run.
    unsigned seed;
    // Text that follows the random bytes.
    QByteArray after;
};

// Gives gtest the case's name instead of a dump of the struct's bytes.
void PrintTo(const DamagedStore& d, std::ostream* os) {
    *os << d.name;
}

class DamagedStoreTest : public frmComSetTest,
                         public ::testing::WithParamInterface<DamagedStore> {};

// The program says so as it starts, before the technician does anything,
// and once; the file written back holds the settings and nothing of the
// bytes: a section and a key of printable text on every line, as the
// program writes them, and the settings it held before the damage.
TEST_P(DamagedStoreTest, IsSaidAtTheStartAndOnlySettingsAreWrittenBack) {
    const DamagedStore& d = GetParam();
    const QString settings = folder.filePath(QStringLiteral("settings"));
    ASSERT_TRUE(QDir().mkpath(settings));
    const QString file =
        settings + QLatin1Char('/') + UserSettings::applicationName() + QStringLiteral(".ini");
    QFile damaged(file);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    QByteArray bytes = d.before;
    // A fixed seed makes std::mt19937 give the same 4000 bytes each run; only the low byte of each
    // draw is kept.
    std::mt19937 random(d.seed);
    for (int i = 0; i < 4000; ++i) bytes.append(static_cast<char>(random() & 0xFF));
    damaged.write(bytes + d.after);
    damaged.close();

    // The message must already be there after Main() alone, before any click on the dialog.
    program->Main();
    const QString said = QStringLiteral(
                             "The settings could not be read: %1 is not in the form of a settings "
                             "file, and what of it could not be read is lost.")
                             .arg(file);
    EXPECT_EQ(messages(), QStringList{said});
    ASSERT_TRUE(dialog().isVisible());
    dialog().txbComPort()->setText(QStringLiteral("3"));
    QTest::mouseClick(dialog().btnExit(), Qt::LeftButton);
    EXPECT_TRUE(ended);
    // Exit's save succeeds, so it adds no message to the one from the start.
    EXPECT_EQ(messages(), QStringList{said});

    ASSERT_TRUE(damaged.open(QIODevice::ReadOnly));
    const QByteArray written = damaged.readAll();
    // Each written line must be a section header, a key=value pair of printable ASCII, or empty;
    // one stray byte from the damage fails it.
    static const QRegularExpression line(
        QStringLiteral("^(\\[[A-Za-z0-9_.-]+\\]|[A-Za-z0-9_.-]+=[ -~]*|)$"));
    for (const QByteArray& text : written.split('\n'))
        EXPECT_TRUE(line.match(QString::fromLatin1(text)).hasMatch()) << text.toStdString();
    // No key may land outside a named section, which QSettings would write under [General].
    EXPECT_FALSE(written.contains("[General]")) << written.toStdString();
    QSettings reread(file, QSettings::IniFormat);
    EXPECT_EQ(reread.value(QStringLiteral("Start/Com")).toString(), QStringLiteral("3"));
    // Only cases with text before the damage can check that its setting survived the rewrite.
    if (!d.before.isEmpty()) {
        EXPECT_EQ(reread.value(QStringLiteral("Ports/COM2")).toString(),
                  QStringLiteral("/dev/ttyUSB4"));
    }
    // A reread of the written file must parse without a QSettings error.
    EXPECT_EQ(reread.status(), QSettings::NoError);
}

// Three cases: random bytes alone, settings before them, and random bytes with settings on both
// sides.
INSTANTIATE_TEST_SUITE_P(
    Stores, DamagedStoreTest,
    ::testing::Values(DamagedStore{"RandomBytes", {}, 67, {}},
                      DamagedStore{
                          "SettingsThenRandomBytes", "[Ports]\nCOM2=/dev/ttyUSB4\n", 5, {}},
                      DamagedStore{"RandomBytesAmidSettings", "[Ports]\nCOM2=/dev/ttyUSB4\n", 11,
                                   "\n[Device]\nGuardLockEEPROM=0xA5\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A settings file the program may not open is said as it starts, before
// the technician does anything, with why; the start dialog shows the
// defaults, and Exit says its write is refused for the same reason. The file
// keeps what it held.
struct RefusedStore {
    // The case's name, printed by PrintTo and used for the test's name.
    const char* name;
    // How UnreadableFile bars the program from the file.
    UnreadableFile::Way way;
    // "%1": the file's owner.
    const char* why;
};

void PrintTo(const RefusedStore& r, std::ostream* os) {
    *os << r.name;
}

class RefusedStoreTest : public frmComSetTest,
                         public ::testing::WithParamInterface<RefusedStore> {};

TEST_P(RefusedStoreTest, IsSaidAtTheStartAndAgainWhenExitCannotSave) {
    const RefusedStore& r = GetParam();
    const QString settings = folder.filePath(QStringLiteral("settings"));
    ASSERT_TRUE(QDir().mkpath(settings));
    const QString file =
        settings + QLatin1Char('/') + UserSettings::applicationName() + QStringLiteral(".ini");
    QFile held(file);
    ASSERT_TRUE(held.open(QIODevice::WriteOnly));
    // The file holds Com=3, so a dialog that shows port 1 proves the defaults were used, and a
    // later reread of 3 proves the file was not overwritten.
    held.write("[Start]\nCom=3\n");
    held.close();
    {
        UnreadableFile unreadable(file, r.way);
        // Skips the case when its kind of refusal could not be set up here; notMade() holds why.
        if (!unreadable.notMade().isEmpty()) GTEST_SKIP() << unreadable.notMade().toStdString();
        // Only the other-owner case has a %1; the other texts are used unchanged.
        const QString why =
            QString::fromLatin1(r.why).replace(QStringLiteral("%1"), unreadable.owner());
        program->Main();
        const QString read = QStringLiteral(
                                 "The settings could not be read: %1 cannot be read (%2); the "
                                 "program uses the default settings.")
                                 .arg(file, why);
        EXPECT_EQ(messages(), QStringList{read});
        ASSERT_TRUE(dialog().isVisible());
        // The default port, not the 3 that the file holds.
        EXPECT_EQ(dialog().txbComPort()->text(), QStringLiteral("1"));
        QTest::mouseClick(dialog().btnExit(), Qt::LeftButton);
        EXPECT_TRUE(ended);
        // Exit adds its own message after the one from the start, for the same reason.
        EXPECT_EQ(messages(),
                  (QStringList{read, QStringLiteral("The settings could not be saved: %1 cannot "
                                                    "be written (%2).")
                                         .arg(file, why)}));
    }
    // The reread runs after the UnreadableFile has gone out of scope at the end of the block.
    QSettings reread(file, QSettings::IniFormat);
    EXPECT_EQ(reread.value(QStringLiteral("Start/Com")).toString(), QStringLiteral("3"));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, RefusedStoreTest,
    ::testing::Values(RefusedStore{"NoPermission", UnreadableFile::Way::NoPermission,
                                   "you may neither read nor write it"},
                      RefusedStore{"AnotherUsersFile", UnreadableFile::Way::AnotherUsersFile,
                                   "it belongs to %1, and you may neither read nor write it"},
                      RefusedStore{"AFolderInItsPlace", UnreadableFile::Way::FolderInItsPlace,
                                   "a folder stands in its place"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(frmComSetTest, HelpWithoutAViewerSaysSoAndNamesThePage) {
    const QByteArray path = qgetenv("PATH");
    QTemporaryDir empty;
    // An empty PATH and no BROWSER or DEFAULT_BROWSER leave no viewer to be found.
    qputenv("PATH", empty.path().toLocal8Bit());
    qunsetenv("BROWSER");
    qunsetenv("DEFAULT_BROWSER");
    frmComSet d;
    d.show();
    QTest::mouseClick(d.btnHelp(), Qt::LeftButton);
    // PATH is restored right after the click and before any assertion, so that a failing ASSERT
    // cannot leave it empty.
    qputenv("PATH", path);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].startsWith(QStringLiteral("No viewer could be started")));
    // The message names the help page in the program's folder, with native separators.
    EXPECT_TRUE(messages()[0].contains(QDir::toNativeSeparators(
        QDir(programFolder()).filePath(QStringLiteral("helpComSet.html")))))
        << messages()[0].toStdString();
}

// A text typed into the ID box of a network start over a protocol, and the
// ID it starts with (-1: refused).
struct TypedId {
    // The case's name, printed by PrintTo and used for the test's name.
    const char* name;
    int protocol;  // 0 VoBus, 1 ModBus
    // The exact text put into the ID box.
    const char* typed;
    // The ID the start should hand on, or -1 when the start must be refused.
    int id;
};

void PrintTo(const TypedId& t, std::ostream* os) {
    *os << t.name;
}

class BusIdTest : public frmComSetTest, public ::testing::WithParamInterface<TypedId> {};

// One rule for an ID: a whole number from the protocol's lowest ID to 29. An
// empty box would address station 0, a foreign one nothing at all, a
// fraction a station not typed, and ModBus's 0 every unit at once, answered
// by none.
TEST_P(BusIdTest, ANetworkStartTakesOnlyAWholeIdOfItsProtocol) {
    const TypedId& t = GetParam();
    frmComSet d;
    d.show();
    bool started = false;
    QObject::connect(&d, &frmComSet::started, [&] { started = true; });
    // The protocol is picked before the network start, and the ID is typed last, just before
    // Start.
    QTest::mouseClick(d.optComProt(t.protocol), Qt::LeftButton);
    QTest::mouseClick(d.optStartMode(1), Qt::LeftButton);
    d.txbID()->setText(QString::fromLatin1(t.typed));
    QTest::mouseClick(d.btnStartTuvo(), Qt::LeftButton);
    if (t.id >= 0) {
        EXPECT_TRUE(started);
        EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
        // An accepted ID is what the dialog hands on as the library's device ID: "5,0" gives 5 and
        // "+29" gives 29.
        EXPECT_EQ(d.libraryDeviceId(), t.id);
        return;
    }
    EXPECT_FALSE(started);
    EXPECT_TRUE(d.isVisible());
    const QString expected =
        t.protocol == 1 ? QStringLiteral("Please enter an ID from 1 to 29 for a network sensor.")
                        : QStringLiteral("Please enter an ID from 0 to 29 for a network sensor.");
    EXPECT_EQ(messages(), QStringList{expected});
    // A refused ID is not stored at all, not even as the typed text.
    EXPECT_EQ(stored("ID"), QStringLiteral("<absent>"));
}

// clang-format off
const TypedId kTypedIds[] = {
    {"VoBusZero",            0, "0",     0},
    {"VoBusTop",             0, "29",    29},
    {"VoBusWholeWithComma",  0, "5,0",   5},
    {"ModBusLowest",         1, "1",     1},
    {"ModBusWithItsSign",    1, "+29",   29},
    {"VoBusEmpty",           0, "",      -1},
    {"VoBusAboveTop",        0, "30",    -1},
    {"VoBusNegative",        0, "-1",    -1},
    {"VoBusNoNumber",        0, "abc",   -1},
    {"VoBusFraction",        0, "4.5",   -1},
    {"VoBusFractionComma",   0, "5,4",   -1},
    {"VoBusHalfAboveTop",    0, "29.5",  -1},
    {"VoBusNegativeFraction",0, "-0.6",  -1},
    {"VoBusSignedAboveTop",  0, "+30",   -1},
    {"ModBusBroadcast",      1, "0",     -1},
    {"ModBusFraction",       1, "4.5",   -1},
    {"ModBusAboveTop",       1, "30",    -1},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Typed, BusIdTest, ::testing::ValuesIn(kTypedIds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(frmComSetTest, ExitSavesSixKeysAndEndsTheProgram) {
    program->Main();
    dialog().txbComPort()->setText(QStringLiteral("4"));
    QTest::mouseClick(dialog().optComProt(1), Qt::LeftButton);
    QTest::mouseClick(dialog().btnExit(), Qt::LeftButton);
    EXPECT_TRUE(ended);
    EXPECT_FALSE(dialog().isVisible());
    EXPECT_EQ(stored("Com"), QStringLiteral("4"));
    // Exit writes the unchecked box as 0.
    EXPECT_EQ(stored("Dont"), QStringLiteral("0"));
    // Unlike Start in TheStartKeysSurviveARestart, Exit leaves Prot unwritten even after ModBus
    // was picked.
    EXPECT_EQ(stored("Prot"), QStringLiteral("<absent>"));
}

TEST_F(frmComSetTest, TheCloseBoxEndsTheProgramToo) {
    program->Main();
    dialog().windowHandle()->close();
    EXPECT_TRUE(ended);
    EXPECT_FALSE(dialog().isVisible());
    // Closing without typing anything still saves the default port, 1.
    EXPECT_EQ(stored("Com"), QStringLiteral("1"));
}

TEST_F(frmComSetTest, TheTraceFollowsTheBoxFromTheKeyboard) {
    frmComSet d;
    d.show();
    d.cbxLoggcom()->setFocus();
    // Space on the focused box turns the trace on; a mouse click turns it off again.
    QTest::keyClick(d.cbxLoggcom(), Qt::Key_Space);
    EXPECT_TRUE(ComLoggEnabled);
    QTest::mouseClick(d.cbxLoggcom(), Qt::LeftButton);
    EXPECT_FALSE(ComLoggEnabled);
}

TEST_F(frmComSetTest, ThePortBoxNamesItsDevice) {
    // The environment variable comes first when naming the device of a port.
    qputenv("VENTORA_COM2", "/dev/ttyUSB7");
    frmComSet d;
    d.txbComPort()->setText(QStringLiteral("2"));
    EXPECT_EQ(d.txbComPort()->toolTip(),
              QStringLiteral("COM2 is /dev/ttyUSB7 (environment variable VENTORA_COM2)"));
    // With the variable gone, the Ports/COM2 setting names the device.
    qunsetenv("VENTORA_COM2");
    UserSettings::SaveSetting(QStringLiteral("Ports"), QStringLiteral("COM2"),
                              QStringLiteral("/dev/ttyACM0"));
    EXPECT_EQ(frmComSet::portToolTip(2),
              QStringLiteral("COM2 is /dev/ttyACM0 (setting Ports/COM2)"));
    // With neither an environment variable nor a setting, COM3 gets the default device.
    EXPECT_EQ(frmComSet::portToolTip(3), QStringLiteral("COM3 is /dev/ttyS2 (default)"));
}

TEST_F(frmComSetTest, TheFileButtonPutsTheChosenFileIntoTheBox) {
    frmComSet d;
    // Prepares a single answer for the next file question.
    dialogs.choose(QStringLiteral("/tmp/unit.set"));
    QTest::mouseClick(d.Command5(), Qt::LeftButton);
    EXPECT_EQ(d.txbFileName()->text(), QStringLiteral("/tmp/unit.set"));
    ASSERT_EQ(dialogs.questions().size(), 1u);
    // The filter handed to the file question starts with the .Set pattern.
    EXPECT_TRUE(dialogs.questions()[0].extra.startsWith(QStringLiteral("(*.Set)|*.Set")));
    // The prepared answer is already used up, and after this second click the box keeps the
    // earlier path.
    QTest::mouseClick(d.Command5(), Qt::LeftButton);
    EXPECT_EQ(d.txbFileName()->text(), QStringLiteral("/tmp/unit.set"));
}

}  // namespace
