#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTest>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "DeviceFamily.h"
#include "EmulatorTool.h"
#include "ProgramWindowsTest.h"
#include "RawSerialPort.h"
#include "VoBusDeviceFrames.h"
#include "ventora/app/CommandLoop.h"
#include "ventora/app/SensorWindow.h"

using namespace ventora;

namespace emu {
void PrintTo(const DeviceFamily& family, std::ostream* os) {
    *os << family.name;
}
}  // namespace emu

namespace {

// The tool refused its line: it names what was wrong first, then the usage.
void expectRefused(EmulatorTool& tool, const char* says) {
    const QString said = tool.help();
    EXPECT_EQ(tool.exitCode(), 2);
    EXPECT_TRUE(said.startsWith(QStringLiteral("ventora-emulator: %1\n").arg(QLatin1String(says))))
        << said.toStdString();
}

class EmulatorToolTest : public ProgramWindowsTest,
                         public ::testing::WithParamInterface<emu::DeviceFamily> {};

// Following the README: the tool serves the family's device on a
// pseudo-terminal, the program started on that COM port identifies it and
// opens the family's window, live, without a message.
TEST_P(EmulatorToolTest, TheProgramOpensTheFamilysWindowOnTheToolsDevice) {
    const emu::DeviceFamily& family = GetParam();
    EmulatorTool tool(
        {QStringLiteral("--family"), QString::fromLatin1(family.name), QStringLiteral("--quiet")});
    const QString device = tool.comVariable();
    ASSERT_FALSE(device.isEmpty());
    qputenv("VENTORA_COM1", device.toLocal8Bit());

    startLive();
    SensorWindow* window = shownWindow();
    ASSERT_NE(window, nullptr) << prompts().toStdString();
    EXPECT_EQ(window->objectName(), QLatin1String(family.window));
    EXPECT_FALSE(window->isSimulated());
    EXPECT_EQ(window->windowTitle(), SensorWindow::CaptionFor(false));
    EXPECT_TRUE(prompts().isEmpty()) << prompts().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Families, EmulatorToolTest, ::testing::ValuesIn(emu::deviceFamilies()),
                         [](const auto& info) { return std::string(info.param.name); });

// With --swap-to, a signal moves the tool's cable to a unit of another
// family while the window holds the line, and the next one moves it back:
// the window's poll says that another unit answers, then shows its own.
TEST_F(ProgramWindowsTest, TheToolMovesTheCableToAnotherUnitAndBack) {
    EmulatorTool tool({QStringLiteral("--family"), QStringLiteral("p6v1"),
                       QStringLiteral("--swap-to"), QStringLiteral("p61v0"),
                       QStringLiteral("--quiet")});
    const QString device = tool.comVariable();
    ASSERT_FALSE(device.isEmpty());
    qputenv("VENTORA_COM1", device.toLocal8Bit());
    startLive();
    SensorWindow* window = shownWindow();
    ASSERT_NE(window, nullptr) << prompts().toStdString();
    // The first poll only clears what going live left.
    program->commandLoop().tick();

    tool.signal(SIGUSR1);
    ASSERT_TRUE(tool.says(QStringLiteral("Cable moved to the p61v0 unit.")));
    program->commandLoop().tick();
    EXPECT_TRUE(window->AnotherUnitShown());
    tool.signal(SIGUSR1);
    ASSERT_TRUE(tool.says(QStringLiteral("Cable moved to the first unit.")));
    program->commandLoop().tick();
    EXPECT_FALSE(window->AnotherUnitShown());
    EXPECT_TRUE(prompts().isEmpty()) << prompts().toStdString();
}

// The part byte of the unit on the line, read over the own protocol as the
// program reads it at its start; nothing when no unit answers.
std::vector<std::uint8_t> partByteOnTheLine(emu::RawSerialPort& port) {
    if (port.exchange({emu::vobus::kPointToPointSelect}, 1) !=
        std::vector<std::uint8_t>{emu::vobus::kReady})
        return {};
    return port.exchange(
        emu::vobus::readRequest(emu::vobus::Memory::Ram, 65, 1, emu::vobus::AddressLayout::Short),
        3);
}

// A person moves the cable: at each signal the line goes dead for the gap,
// on the way to the other unit and back. What is sent meanwhile is lost,
// and nothing answers it, not even the unit the cable reaches next; then
// that unit answers.
TEST(EmulatorToolSwap, TheLineIsDeadWhileTheCableIsOnItsWay) {
    // Long beside the steps a test takes between the tool's lines, so that
    // what is sent after the cable came off is sent before it is on again.
    EmulatorTool tool({QStringLiteral("--family"), QStringLiteral("p61v0"),
                       QStringLiteral("--swap-to"), QStringLiteral("p6v1"),
                       QStringLiteral("--swap-gap"), QStringLiteral("2000")});
    const QString device = tool.comVariable();
    ASSERT_FALSE(device.isEmpty());
    ASSERT_TRUE(tool.says(QStringLiteral(
        "moves the cable to the p6v1 unit and back, the line dead for 2000 ms on the way.")));
    emu::RawSerialPort port(device.toStdString());
    const auto partOf = [](const char* family) {
        return emu::vobus::readReply(
            std::vector<std::uint8_t>{emu::findDeviceFamily(family)->part});
    };
    ASSERT_EQ(partByteOnTheLine(port), partOf("p61v0"));

    const struct {
        const char* from;
        const char* to;
        const char* toFamily;
    } moves[] = {{"first", "p6v1", "p6v1"}, {"p6v1", "first", "p61v0"}};
    for (const auto& move : moves) {
        SCOPED_TRACE(std::string("to ") + move.to);
        const qsizetype before = tool.printed().size();
        tool.signal(SIGUSR1);
        const QString off = QStringLiteral("Cable off the %1 unit: the line is dead for 2000 ms.\n")
                                .arg(QLatin1String(move.from));
        ASSERT_TRUE(tool.says(off, before));
        const qsizetype offAt = tool.printed().indexOf(off, before);
        const std::vector<std::uint8_t> select{emu::vobus::kPointToPointSelect};
        port.send(select);
        ASSERT_TRUE(tool.says(QStringLiteral("<- FE  lost: the cable is off the unit\n"), offAt));
        const QString moved =
            QStringLiteral("Cable moved to the %1 unit.\n").arg(QLatin1String(move.to));
        ASSERT_TRUE(tool.says(moved, offAt));
        // Nothing went out on the line while the cable was on its way.
        const QString meanwhile = tool.printed().mid(offAt);
        EXPECT_FALSE(meanwhile.left(meanwhile.indexOf(moved)).contains(QLatin1String("\n->")))
            << meanwhile.toStdString();
        EXPECT_EQ(port.waiting(), 0u);
        EXPECT_EQ(partByteOnTheLine(port), partOf(move.toFamily));
    }
}

class EmulatorToolModbusTest : public EmulatorToolTest {};

// The README's recipe with "ModBus" chosen: the tool serves the central unit
// over Modbus, and the program identifies it and opens its window live.
TEST_P(EmulatorToolModbusTest, TheProgramOpensTheFamilysWindowOverModbus) {
    const emu::DeviceFamily& family = GetParam();
    EmulatorTool tool({QStringLiteral("--family"), QString::fromLatin1(family.name),
                       QStringLiteral("--modbus"), QStringLiteral("--quiet")});
    const QString device = tool.comVariable();
    ASSERT_FALSE(device.isEmpty());
    qputenv("VENTORA_COM1", device.toLocal8Bit());

    startLive(true);
    SensorWindow* window = shownWindow();
    ASSERT_NE(window, nullptr) << prompts().toStdString();
    EXPECT_EQ(window->objectName(), QLatin1String(family.window));
    EXPECT_FALSE(window->isSimulated());
    EXPECT_TRUE(prompts().isEmpty()) << prompts().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Families, EmulatorToolModbusTest,
                         ::testing::ValuesIn(emu::modbusFamilies()),
                         [](const auto& info) { return std::string(info.param.name); });

// What a window shows: every named box's and label's text and every named
// tick box's state.
QMap<QString, QString> shownValues(const QWidget& window) {
    QMap<QString, QString> shown;
    for (const QLineEdit* box : window.findChildren<QLineEdit*>())
        if (!box->objectName().isEmpty()) shown[box->objectName()] = box->text();
    for (const QLabel* label : window.findChildren<QLabel*>())
        if (!label->objectName().isEmpty()) shown[label->objectName()] = label->text();
    for (const QCheckBox* tick : window.findChildren<QCheckBox*>())
        if (!tick->objectName().isEmpty())
            shown[tick->objectName()] = tick->isChecked() ? QStringLiteral("ticked") : QString();
    return shown;
}

// The emulated M7310 is one unit whichever protocol asks: the window opened
// over Modbus on the README's tool shows the live values, their units and the
// alarm levels that it shows over the own protocol.
TEST_F(EmulatorToolTest, TheM7310WindowShowsOverModbusWhatItShowsOverTheOwnProtocol) {
    QMap<QString, QString> shown[2];
    for (const bool modbus : {false, true}) {
        if (modbus) {
            // A program of its own, which learns nothing from the first.
            TearDown();
            SetUp();
        }
        QStringList arguments{QStringLiteral("--family"), QStringLiteral("m7310"),
                              QStringLiteral("--quiet")};
        if (modbus) arguments << QStringLiteral("--modbus");
        EmulatorTool tool(arguments);
        const QString device = tool.comVariable();
        ASSERT_FALSE(device.isEmpty());
        qputenv("VENTORA_COM1", device.toLocal8Bit());
        startLive(modbus);
        SensorWindow* window = shownWindow();
        ASSERT_NE(window, nullptr) << prompts().toStdString();
        ASSERT_EQ(window->objectName(), QLatin1String("frmM7310Chart"));
        EXPECT_TRUE(prompts().isEmpty()) << prompts().toStdString();
        // One poll, as the window's timer makes it, shows the live values in their units.
        EXPECT_TRUE(window->FormUpdate());
        shown[modbus] = shownValues(*window);
        ASSERT_TRUE(exitWindow());
    }
    // The unit's live TEMP 1 and CO2 and its CO2 main alarm level are not 0.
    for (const char* name : {"txbCHact(0)", "txbCHact(1)", "txbTolvanLevel(1)"}) {
        const QString value = shown[0].value(QLatin1String(name));
        EXPECT_FALSE(value.isEmpty() || value.toDouble() == 0) << name;
    }
    // A unit as it leaves the factory warns before it alarms: its CO2
    // pre-alarm lies below its main alarm.
    EXPECT_LT(shown[0].value(QStringLiteral("txbTolvanLevel(0)")).toDouble(),
              shown[0].value(QStringLiteral("txbTolvanLevel(1)")).toDouble());
    for (auto seen = shown[0].cbegin(); seen != shown[0].cend(); ++seen)
        EXPECT_EQ(shown[1].value(seen.key()).toStdString(), seen.value().toStdString())
            << seen.key().toStdString();
}

// Both ways of asking for the protocol, and a sensor, which would not answer
// the program over Modbus, refused with the reason.
TEST(EmulatorToolProtocol, ServesModbusOnlyForTheFamiliesThatSpeakIt) {
    struct Case {
        QStringList arguments;
        const char* says;
    };
    const Case cases[] = {
        {{QStringLiteral("--family"), QStringLiteral("m7310"), QStringLiteral("--modbus")},
         "ModBus, slave address 1 (or 254)\nLine: Modbus RTU, 9600 baud, 8 data bits, no "
         "parity, 2 stop bits (8N2)\n"},
        {{QStringLiteral("--family"), QStringLiteral("p8v2"), QStringLiteral("--protocol"),
          QStringLiteral("ModBus")},
         "ModBus, slave address 1 (or 254)"},
        {{QStringLiteral("--family"), QStringLiteral("p8v2"), QStringLiteral("--modbus"),
          QStringLiteral("--address"), QStringLiteral("-1")},
         "ModBus, point-to-point (slave address 254)"},
        {{QStringLiteral("--family"), QStringLiteral("p8v1"), QStringLiteral("--protocol"),
          QStringLiteral("vobus")},
         "VoBus, point-to-point (select 0xFE)\nLine: 9600 baud, 8 data bits, no parity, 1 stop "
         "bit (8N1)\n"},
    };
    for (const Case& c : cases) {
        EmulatorTool tool(c.arguments + QStringList{QStringLiteral("--quiet")});
        EXPECT_TRUE(tool.introduction().contains(QLatin1String(c.says)))
            << c.arguments.join(QLatin1Char(' ')).toStdString();
    }
    EmulatorTool sensor(
        {QStringLiteral("--family"), QStringLiteral("p7v1"), QStringLiteral("--modbus")});
    const QString said = sensor.help();
    EXPECT_EQ(sensor.exitCode(), 2);
    EXPECT_TRUE(said.contains(QStringLiteral("p7v1 speaks the own protocol only")))
        << said.toStdString();
}

// --platform chooses the platform's first family, --variant one of its variants.
TEST(EmulatorToolPlatform, ChoosesTheFamilyOfThePlatformAndVariant) {
    for (const auto& [platform, variant, family] :
         std::vector<std::tuple<const char*, const char*, const char*>>{{"7", nullptr, "p7v1"},
                                                                        {"7", "2", "p7v2"},
                                                                        {"61", nullptr, "p61v0"},
                                                                        {"6", "3", "p6v3"},
                                                                        {"9", nullptr, "m7310"}}) {
        QStringList arguments{QStringLiteral("--quiet"), QStringLiteral("--platform"),
                              QLatin1String(platform)};
        if (variant) arguments << QStringLiteral("--variant") << QLatin1String(variant);
        EmulatorTool tool(arguments);
        EXPECT_TRUE(tool.introduction().startsWith(
            QStringLiteral("Emulated device: %1,").arg(QLatin1String(family))))
            << platform << " " << (variant ? variant : "");
    }
}

// An address outside the protocol's range is refused with the range, not served.
TEST(EmulatorToolAddress, RefusesAnAddressOutsideTheProtocolsRange) {
    struct Case {
        const char* address;
        bool modbus;
        const char* says;
    };
    const Case cases[] = {
        {"30", false, "no VoBus bus address 30 (0 to 29, or -1)"},
        {"255", false, "no VoBus bus address 255 (0 to 29, or -1)"},
        {"-2", false, "no VoBus bus address -2 (0 to 29, or -1)"},
        {"0", true, "no ModBus slave address 0 (1 to 29, or -1)"},
        {"30", true, "no ModBus slave address 30 (1 to 29, or -1)"},
        {"254", true, "no ModBus slave address 254 (1 to 29, or -1)"},
        {"256", true, "no ModBus slave address 256 (1 to 29, or -1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.address) + (c.modbus ? " ModBus" : " VoBus"));
        QStringList arguments{QStringLiteral("--family"), QStringLiteral("m7310"),
                              QStringLiteral("--address"), QLatin1String(c.address)};
        if (c.modbus) arguments << QStringLiteral("--modbus");
        EmulatorTool tool(arguments);
        expectRefused(tool, c.says);
    }
}

// The address is read as the program's ID boxes read a network ID: a whole
// number as typed, with a sign or a decimal comma or point, leading zeros
// counting for nothing; what is no number, or no whole one, is refused as
// typed.
TEST(EmulatorToolAddress, ReadsTheAddressAsTheIdBoxesDo) {
    struct Case {
        const char* address;
        bool modbus;
        const char* says;
        bool served;
    };
    const Case cases[] = {
        {"+5", false, "VoBus, bus address 5 (select 0xE5)", true},
        {"5,0", false, "VoBus, bus address 5 (select 0xE5)", true},
        {"5.0", true, "ModBus, slave address 5 (or 254)", true},
        {"010", false, "VoBus, bus address 10 (select 0xEA)", true},
        {"09", true, "ModBus, slave address 9 (or 254)", true},
        {"-1,0", false, "VoBus, point-to-point (select 0xFE)", true},
        {"4.5", false, "no VoBus bus address 4.5 (0 to 29, or -1)", false},
        {"5,4", true, "no ModBus slave address 5,4 (1 to 29, or -1)", false},
        {"0x05", false, "not a number: 0x05", false},
        {"abc", true, "not a number: abc", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.address) + (c.modbus ? " ModBus" : " VoBus"));
        QStringList arguments{QStringLiteral("--quiet"), QStringLiteral("--family"),
                              QStringLiteral("m7310"), QStringLiteral("--address"),
                              QLatin1String(c.address)};
        if (c.modbus) arguments << QStringLiteral("--modbus");
        EmulatorTool tool(arguments);
        if (c.served) {
            EXPECT_TRUE(tool.introduction().contains(QLatin1String(c.says)))
                << tool.introduction().toStdString();
            continue;
        }
        expectRefused(tool, c.says);
    }
}

// A part byte is one byte: what is not is refused as typed, not cut to a
// byte or passed over for the default family; a byte no platform has is
// refused too, and one of a known platform served.
TEST(EmulatorToolPart, RefusesWhatIsNoPartByteNamingItAsTyped) {
    struct Case {
        const char* part;
        const char* says;  // null: served
    };
    const Case cases[] = {
        {"300", "no part byte 300 (0 to 255)"},     {"-1", "no part byte -1 (0 to 255)"},
        {"0x100", "no part byte 0x100 (0 to 255)"}, {"abc", "not a number: abc"},
        {"44", "no platform has the part byte 44"}, {"0xB8", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        EmulatorTool tool(
            {QStringLiteral("--part"), QLatin1String(c.part), QStringLiteral("--quiet")});
        if (!c.says) {
            EXPECT_TRUE(tool.introduction().contains(QStringLiteral("part byte 184, platform 7")));
            continue;
        }
        expectRefused(tool, c.says);
    }
}

// What the help does not allow is refused, named as typed, not served as
// something else; the ends of each range are served.
TEST(EmulatorToolOptions, RefusesWhatTheHelpDoesNotAllowNamingIt) {
    struct Case {
        QStringList arguments;
        const char* says;
        bool served;
    };
    const auto refused = [](QStringList arguments, const char* says) {
        return Case{std::move(arguments), says, false};
    };
    const auto served = [](QStringList arguments, const char* says) {
        return Case{std::move(arguments), says, true};
    };
    const Case cases[] = {
        refused({"--eeprom-size", "0"}, "no EEPROM size 0 (1 to 65536)"),
        refused({"--eeprom-size", "-1"}, "no EEPROM size -1 (1 to 65536)"),
        refused({"--eeprom-size", "65537"}, "no EEPROM size 65537 (1 to 65536)"),
        served({"--eeprom-size", "65536"}, "EEPROM 65536 bytes"),
        refused({"--com", "-5"}, "no COM port -5 (1 to 8)"),
        refused({"--com", "0"}, "no COM port 0 (1 to 8)"),
        refused({"--com", "9"}, "no COM port 9 (1 to 8)"),
        served({"--com", "8"}, "Use it as COM8:  export VENTORA_COM8="),
        refused({"--variant", "1"}, "--variant 1 without --platform"),
        refused({"--family", "p7v1", "--variant", "02"}, "--variant 02 without --platform"),
        refused({"--platform", "0"}, "no family of platform 0"),
        refused({"--bogus"}, "no option --bogus"),
        refused({"--family=p7v3"}, "--family takes its value as the next word: --family p7v3"),
        refused({"--quiet=1"}, "--quiet takes no value"),
        refused({"--family"}, "--family without its value"),
        refused({"--link", "--check"}, "--link without its value"),
        refused({"--address", "--modbus", "--family", "m7310"}, "--address without its value"),
        refused({"--family", ""}, "--family without its value"),
        refused({"--family", "p7v1", "p7v2"}, "not an option: p7v2"),
        refused({"--swap-gap", "100"}, "--swap-gap 100 without --swap-to"),
        refused({"--swap-to", "p6v1", "--swap-gap", "60001"}, "no swap gap 60001 (0 to 60000)"),
        refused({"--swap-to", "p6v1", "--swap-gap", "-1"}, "no swap gap -1 (0 to 60000)"),
        served({"--swap-to", "p6v1"},
               "moves the cable to the p6v1 unit and back, the line dead for 300 ms on the way."),
        served({"--swap-to", "p6v1", "--swap-gap", "0"},
               "moves the cable to the p6v1 unit and back at once, faster than any person can."),
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        EmulatorTool tool(QStringList{QStringLiteral("--quiet")} + c.arguments);
        if (c.served) {
            EXPECT_TRUE(tool.says(QLatin1String(c.says)));
            continue;
        }
        expectRefused(tool, c.says);
    }
}

// --check judges the whole line as the tool would serve it, the family's
// protocol and the protocol's address range among it, and serves nothing.
TEST(EmulatorToolOptions, CheckJudgesTheWholeLineAndServesNothing) {
    struct Case {
        QStringList arguments;
        const char* refusal;  // null: the line is one the tool serves
    };
    const Case cases[] = {
        {{"--family", "p7v1", "--modbus", "--address", "30"},
         "the family p7v1 speaks the own protocol only (VoBus)"},
        {{"--family", "p7v1", "--address", "30"}, "no VoBus bus address 30 (0 to 29, or -1)"},
        {{"--family", "m7310", "--modbus", "--address", "0"},
         "no ModBus slave address 0 (1 to 29, or -1)"},
        {{"--family", "m7310", "--modbus", "--address", "29"}, nullptr},
        {{"--family", "p7v1", "--swap-to", "p6v1", "--swap-gap", "0"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        EmulatorTool tool(c.arguments + QStringList{QStringLiteral("--check")});
        const QString said = tool.help();
        EXPECT_EQ(tool.printed(), QString());
        if (!c.refusal) {
            EXPECT_EQ(tool.exitCode(), 0);
            EXPECT_EQ(said, QString());
            continue;
        }
        EXPECT_EQ(tool.exitCode(), 2);
        EXPECT_TRUE(
            said.startsWith(QStringLiteral("ventora-emulator: %1\n").arg(QLatin1String(c.refusal))))
            << said.toStdString();
    }
}

// A slow unit's tool makes its unit before it offers the line: the device
// name the program opens is free from the moment it exists, not held by the
// tool reading its own unit at the unit's slow pace.
TEST(EmulatorToolLine, TheDeviceIsFreeToOpenOnceItsNameExists) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString link = folder.filePath(QStringLiteral("unit.tty"));
    EmulatorTool tool({QStringLiteral("--family"), QStringLiteral("p8v1"),
                       QStringLiteral("--ready-after"), QStringLiteral("200"),
                       QStringLiteral("--pace"), QStringLiteral("--link"), link,
                       QStringLiteral("--quiet")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(link); }, 30000));
    QSerialPort port(link);
    EXPECT_TRUE(port.open(QIODevice::ReadWrite)) << port.errorString().toStdString();
    port.close();
    EXPECT_TRUE(tool.says(QStringLiteral("Stop with Ctrl+C.")));
}

// A path given to --link is judged before anything is served, by --check as
// when serving: only a link may stand there (one a killed run left behind),
// in a folder that exists. What stands there otherwise is left as it was.
TEST(EmulatorToolLine, RefusesALinkPathWhereOnlyALinkMayBeReplaced) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString keep = folder.filePath(QStringLiteral("keep.txt"));
    {
        QFile file(keep);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("precious");
    }
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("adir")));
    struct Case {
        const char* link;
        const char* says;  // after "--link <link>: ", %1 the folder
    };
    const Case cases[] = {
        {"keep.txt",
         "a file, not a link; it is left as it is (only a link, such as one a killed run left, "
         "is replaced)"},
        {"adir", "a folder; the link needs a name of its own in it"},
        {"nodir/tty", "its folder %1/nodir does not exist"},
    };
    for (const Case& c : cases) {
        for (const bool check : {true, false}) {
            SCOPED_TRACE(std::string(c.link) + (check ? " --check" : ""));
            const QString link = folder.filePath(QLatin1String(c.link));
            QStringList arguments{QStringLiteral("--link"), link, QStringLiteral("--quiet")};
            if (check) arguments << QStringLiteral("--check");
            EmulatorTool tool(arguments);
            const QString says = QStringLiteral("--link %1: %2")
                                     .arg(link, QString::fromLatin1(c.says).replace(
                                                    QStringLiteral("%1"), folder.path()));
            expectRefused(tool, says.toLocal8Bit().constData());
            EXPECT_EQ(tool.printed(), QString());
        }
    }
    QFile file(keep);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("precious"));
    EXPECT_TRUE(QDir(folder.filePath(QStringLiteral("adir"))).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("nodir"))));

    // The link a killed run left behind is replaced, and goes at the end.
    const QString stale = folder.filePath(QStringLiteral("stale"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/pts/ventora-gone"), stale));
    {
        EmulatorTool tool({QStringLiteral("--link"), stale, QStringLiteral("--quiet")});
        EXPECT_EQ(tool.comVariable(), stale);
        EXPECT_TRUE(QFileInfo(stale).symLinkTarget().startsWith(QStringLiteral("/dev/pts/")));
        EXPECT_TRUE(QSerialPort(stale).open(QIODevice::ReadWrite));
    }
    EXPECT_FALSE(QFileInfo(stale).isSymLink());
}

struct IdCase {
    const char* family;
    bool modbus;
    const char* address;
};

void PrintTo(const IdCase& c, std::ostream* os) {
    *os << c.family << (c.modbus ? " ModBus " : " VoBus ") << c.address;
}

class EmulatorToolIdTest : public ProgramWindowsTest,
                           public ::testing::WithParamInterface<IdCase> {};

// The address the tool is given is the unit's network ID: the window, which
// reads the ID cell from the unit, shows it.
TEST_P(EmulatorToolIdTest, TheAddressIsTheIdTheWindowShows) {
    const IdCase& c = GetParam();
    QStringList arguments{QStringLiteral("--family"), QLatin1String(c.family),
                          QStringLiteral("--address"), QLatin1String(c.address),
                          QStringLiteral("--quiet")};
    if (c.modbus) arguments << QStringLiteral("--modbus");
    EmulatorTool tool(arguments);
    const QString device = tool.comVariable();
    ASSERT_FALSE(device.isEmpty());
    qputenv("VENTORA_COM1", device.toLocal8Bit());

    startLive(c.modbus);
    SensorWindow* window = shownWindow();
    ASSERT_NE(window, nullptr) << prompts().toStdString();
    const auto* id = window->findChild<QLineEdit*>(QStringLiteral("txbID"));
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(id->text().toStdString(), c.address);
}

INSTANTIATE_TEST_SUITE_P(Families, EmulatorToolIdTest,
                         ::testing::Values(IdCase{"m7310", true, "5"}, IdCase{"p8v2", true, "12"},
                                           IdCase{"p8v1", false, "7"}, IdCase{"p5v0", false, "4"},
                                           IdCase{"p5v1", false, "6"}, IdCase{"p6v0", false, "9"},
                                           IdCase{"p61v0", false, "3"}, IdCase{"p7v1", false, "2"}),
                         [](const auto& info) {
                             return std::string(info.param.family) +
                                    (info.param.modbus ? "ModBus" : "VoBus");
                         });

// --help after values judges each of them with those it depends on that are
// given, as the docs check asks of a line with placeholders, and not the
// line as a whole (the default family is not held to --modbus).
TEST(EmulatorToolHelp, JudgesTheValuesBeforeIt) {
    struct Case {
        QStringList arguments;
        const char* refusal;  // null: the usage
    };
    const Case cases[] = {
        {{"--address", "abc"}, "not a number: abc"},
        {{"--address", "4.5"}, "no VoBus bus address 4.5 (0 to 29, or -1)"},
        {{"--address", "30", "--link", "/nowhere/tty"}, "no VoBus bus address 30 (0 to 29, or -1)"},
        {{"--modbus", "--address", "0"}, "no ModBus slave address 0 (1 to 29, or -1)"},
        {{"--family", "p7v1", "--modbus"}, "the family p7v1 speaks the own protocol only (VoBus)"},
        {{"--platform", "7", "--variant", "5"}, "no family of platform 7 variant 5"},
        {{"--modbus", "--address", "29"}, nullptr},
        {{"--swap-gap", "100", "--link", "/nowhere/tty"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        EmulatorTool tool(c.arguments + QStringList{QStringLiteral("--help")});
        if (c.refusal) {
            expectRefused(tool, c.refusal);
            continue;
        }
        EXPECT_TRUE(tool.help().startsWith(QStringLiteral("usage: ")));
        EXPECT_EQ(tool.exitCode(), 0);
    }
}

TEST(EmulatorToolHelp, ListsEveryFamilyWithItsWindow) {
    EmulatorTool tool({QStringLiteral("--help")});
    const QString help = tool.help();
    EXPECT_EQ(tool.exitCode(), 0);
    for (const emu::DeviceFamily& family : emu::deviceFamilies()) {
        const QRegularExpression row(
            QStringLiteral("\\n\\s+%1\\s+%2\\s")
                .arg(QLatin1String(family.name), QLatin1String(family.window)));
        EXPECT_TRUE(row.match(help).hasMatch()) << family.name << "\n" << help.toStdString();
        EXPECT_EQ(
            help.contains(
                QStringLiteral("%1, VoBus or ModBus\n").arg(QLatin1String(family.description))),
            emu::speaksModbus(family))
            << family.name;
    }
    EXPECT_TRUE(help.contains(QStringLiteral("--protocol NAME"))) << help.toStdString();
    EXPECT_TRUE(help.contains(QStringLiteral("--modbus"))) << help.toStdString();
    // The line settings a master must use, and the default slave address.
    for (const char* says :
         {"VoBus   9600 baud, 8 data bits, no parity, 1 stop bit (8N1)",
          "ModBus  Modbus RTU at 9600 baud, 8 data bits, no parity, 2 stop bits (8N2)",
          "ModBus: slave address\n                    1 to 29 (default 1)"})
        EXPECT_TRUE(help.contains(QLatin1String(says))) << says << "\n" << help.toStdString();
}

}  // namespace
