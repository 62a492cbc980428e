/*
 * Runs the CO procedures on a platform-8 unit with the CO probe: heater start, zero, zero and
 * span, and the heater calibration search. Each fixture sets the cells a procedure reads, runs it,
 * and checks the written cells, the kept or reset inputs and the error number. The heater search
 * is driven by a response function. On every fake-clock yield it maps the current heater setting
 * in eawPar_3 to a reading in raChan_13, and the search's log file in a temporary folder shows its
 * passes.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "CalibrationTest.h"
#include "platform/UserSettings.h"
#include "trimkit/COZeroSpanCalibration.h"

namespace TRIMKIT_NS::test {
namespace {

// A platform-8 unit with the CO probe (extra probe 64).
class COCalibrationTest : public CalibrationTest {
protected:
    void SetUp() override {
        plug(8);
        // Every cell the CO procedures read is set, and the heater log folder is pointed at the
        // fixture's temporary directory.
        device->set(QStringLiteral("eaSpaceTemp_sensor"), 0);
        device->set(QStringLiteral("eaExtra_probe"), 64);
        device->set(QStringLiteral("eawPar_3"), 0);
        device->set(QStringLiteral("eawPar_2"), 2048);
        device->set(QStringLiteral("eaRegPar1_4"), 0);
        device->set(QStringLiteral("raChan_13"), 0);
        for (int i = 0; i <= 16; ++i) device->set(QStringLiteral("eaTable4_%1").arg(i), 0);
        UserSettings::SaveSetting(QStringLiteral("Paths"), QStringLiteral("HeaterLogFolder"),
                                  logFolder.path());
        device->clearLog();
    }

    // Created with the fixture, before SetUp runs, so its path is ready when SetUp saves the
    // setting.
    QTemporaryDir logFolder;
};

// ---------------------------------------------------------------- heater start

TEST_F(COCalibrationTest, HeaterStartSendsTheSettingOfTheOperatingResistance) {
    const auto p = procedure(QStringLiteral("cpCOHeaterStart"));
    // 30 ohms gives 11034, the heater setting rounded as in COFormulaTest.
    setInput(*p, QStringLiteral("cvHeaterStartOHR"), 30);
    p->Run();
    EXPECT_EQ(device->get(QStringLiteral("eawPar_3")), 11034);
    EXPECT_EQ(inputOf(*p, QStringLiteral("cvHeaterStartOHR")), VbVariant(30));
    // RIWA was never set and is reset to -32767, while OHR keeps its value.
    EXPECT_EQ(inputOf(*p, QStringLiteral("cvHeaterStartRIWA")), VbVariant(-32767));
}

TEST_F(COCalibrationTest, HeaterStartRefusesAnInputNotSetOrASettingThatDoesNotFit) {
    const auto p = procedure(QStringLiteral("cpCOHeaterStart"));
    // -32767 is not set, and 1000 and 1 give settings that do not fit. Each fails with 1011 and
    // resets both inputs, even though RIWA was given.
    for (const VbVariant& ohr : {VbVariant(-32767), VbVariant(1000), VbVariant(1)}) {
        setInput(*p, QStringLiteral("cvHeaterStartOHR"), ohr);
        setInput(*p, QStringLiteral("cvHeaterStartRIWA"), 200000);
        EXPECT_VB_ERROR(p->Run(), 1011);
        EXPECT_EQ(inputOf(*p, QStringLiteral("cvHeaterStartOHR")), VbVariant(-32767));
        EXPECT_EQ(inputOf(*p, QStringLiteral("cvHeaterStartRIWA")), VbVariant(-32767));
    }
    EXPECT_TRUE(device->writes().empty());
}

// ---------------------------------------------------------------- CO zero

// Table 4 rises by 1000 a point; the factors make u = 2500, count 10240.
class COZeroTest : public COCalibrationTest {
protected:
    void SetUp() override {
        COCalibrationTest::SetUp();
        // Each 1000 rise spans 4096 counts, so u = 2500 is 2.5 * 4096 = 10240.
        for (int i = 0; i <= 16; ++i) device->set(QStringLiteral("eaTable4_%1").arg(i), 1000 * i);
        device->set(QStringLiteral("raRegData_4"), 2500);
        device->set(QStringLiteral("raChan_7"), 2500);
        device->set(QStringLiteral("eaRegPar1_4"), 16384);
        device->set(QStringLiteral("eaRegPar1_5"), 16384);
        device->clearLog();
    }
};

TEST_F(COZeroTest, ZeroPutsTheTableCountOfTheFactorsAtTheReading) {
    device->set(QStringLiteral("raChan_13"), 5120);
    procedure(QStringLiteral("cpCOZeroCal"))->Run();
    EXPECT_EQ(device->get(QStringLiteral("eawPar_2")), 4096);  // 10240 * 2048 / 5120
    // Only the zero is written.
    EXPECT_EQ(device->writes().size(), 1u);
}

TEST_F(COZeroTest, ZeroOfAReadingOf0OrOneTooSmallSendsNothing) {
    device->set(QStringLiteral("raChan_13"), 0);
    // A reading of 0 is a division by zero (11). A reading of 100 needs 10240 * 2048 / 100 =
    // 209715, which does not fit, so it fails with 1012.
    EXPECT_VB_ERROR(procedure(QStringLiteral("cpCOZeroCal"))->Run(), 11);
    device->set(QStringLiteral("raChan_13"), 100);  // would need 209715
    EXPECT_VB_ERROR(procedure(QStringLiteral("cpCOZeroCal"))->Run(), 1012);
    EXPECT_TRUE(device->writes().empty());
}

// ---------------------------------------------------------------- CO zero and span

void setZeroSpanInputs(voCalProcedure& p,
                       std::initializer_list<std::pair<const char*, double>> values) {
    // Each key must name an existing input; the value is set directly, with no check.
    for (const auto& [key, value] : values)
        p.InputVariables()->Item(QString::fromLatin1(key))->setValue(value);
}

// Inputs that pass every check: zero 2983, factor 2439 (worked through the circuit).
void setGoodZeroSpanInputs(voCalProcedure& p) {
    setZeroSpanInputs(p, {{"cvCOAHZeroSpanCalSpangas", 100},
                          {"cvCOAHZeroSpanCalOLDspangas", 19000},
                          {"cvCOAHZeroSpanCalAHspangas", 10},
                          {"cvCOAHZeroSpanCalOLDdry", 45250},
                          {"cvCOAHZeroSpanCalAHdry", 0},
                          {"cvCOAHZeroSpanCalOldnorm", 39000},
                          {"cvCOAHZeroSpanCalAHnorm", 10},
                          {"cvCOAHZeroSpanCalOldwet", 38500},
                          {"cvCOAHZeroSpanCalAHwet", 20},
                          {"cvCOAHZeroSpanCalOldzero", 39000},
                          {"cvCOAHZeroSpanCalAHzero", 10}});
}

TEST_F(COCalibrationTest, ZeroSpanSendsZeroFactorAndTable) {
    const auto p = procedure(QStringLiteral("cpCOAHZeroSpanCal"));
    setGoodZeroSpanInputs(*p);
    p->Run();
    // The run writes the zero, the factor and all 17 table points, and the points must match a
    // direct compute on the same inputs.
    EXPECT_EQ(device->get(QStringLiteral("eawPar_2")), 2983);
    EXPECT_EQ(device->get(QStringLiteral("eaRegPar1_4")), 2439);
    COZeroSpanCalibration::Inputs in;
    in.SG = 100, in.Osg = 19000, in.AHsg = 10, in.Odry = 45250, in.AHdry = 0, in.Onorm = 39000;
    in.AHnorm = 10, in.Owet = 38500, in.AHwet = 20, in.Ozero = 39000, in.AHzero = 10;
    const auto expected = COZeroSpanCalibration::compute(in);
    for (int i = 0; i <= 16; ++i)
        EXPECT_EQ(device->get(QStringLiteral("eaTable4_%1").arg(i)),
                  expected.table[static_cast<size_t>(i)])
            << i;
    // Point 0 is the 15000 that storedPoint gives for a value out of range.
    EXPECT_EQ(device->get(QStringLiteral("eaTable4_0")), 15000);
    // The spangas input, read back under the key spelled SpanGas, is still 100 after a successful
    // run.
    EXPECT_EQ(inputOf(*p, QStringLiteral("cvCOAHZeroSpanCalSpanGas")), VbVariant(100.0));
}

TEST_F(COCalibrationTest, ZeroSpanThatFailsAnyCheckSendsNothing) {
    const auto p = procedure(QStringLiteral("cpCOAHZeroSpanCal"));
    setGoodZeroSpanInputs(*p);
    // Good inputs are set again before each change, so each run fails on the one check being
    // tested.
    setZeroSpanInputs(*p, {{"cvCOAHZeroSpanCalAHwet", 0.2}});
    EXPECT_VB_ERROR(p->Run(), 1011);
    setGoodZeroSpanInputs(*p);
    setZeroSpanInputs(
        *p, {{"cvCOAHZeroSpanCalOLDspangas", 38900}});  // hardly any span: factor too small
    EXPECT_VB_ERROR(p->Run(), 1013);
    setGoodZeroSpanInputs(*p);
    setZeroSpanInputs(*p,
                      {{"cvCOAHZeroSpanCalOLDspangas", 30000}});  // table points 8..14 out of range
    EXPECT_VB_ERROR(p->Run(), 1014);
    // None of the three failures sends anything; the zero stays 2048 and the changed input is
    // kept.
    EXPECT_TRUE(device->writes().empty());
    EXPECT_EQ(device->get(QStringLiteral("eawPar_2")), 2048);
    EXPECT_EQ(inputOf(*p, QStringLiteral("cvCOAHZeroSpanCalOLDspangas")), VbVariant(30000.0));
}

// ---------------------------------------------------------------- heater calibration

// The CO reading follows the heater setting: whenever the library yields,
// raChan_13 becomes response(eawPar_3). With OHR 40 the search starts at
// 53106; RIWA 200000 puts the target at 26826 within 26739..26914.
class HeaterCalTest : public COCalibrationTest {
protected:
    // The middle of the 26739..26914 window the search must reach.
    static constexpr int kTarget = 26826;

    void follow(std::function<int(int)> response) {
        // Sets the first reading from setting 0, before the procedure yields at all.
        device->set(QStringLiteral("raChan_13"), response(0));
        clock.onYield = [this, response] {
            device->set(QStringLiteral("raChan_13"),
                        response(device->get(QStringLiteral("eawPar_3"))));
        };
    }
    // OHR is reset to -32767 on failure and kept on success.
    void run(int expectedError = 0, double ohr = 40) {
        const auto p = procedure(QStringLiteral("cpCOHeaterCal"));
        setInput(*p, QStringLiteral("cvHeaterCalOHR"), ohr);
        setInput(*p, QStringLiteral("cvHeaterCalRIWA"), 200000);
        if (expectedError) {
            EXPECT_VB_ERROR(p->Run(), expectedError);
            EXPECT_EQ(inputOf(*p, QStringLiteral("cvHeaterCalOHR")), VbVariant(-32767));
        } else {
            p->Run();
            EXPECT_EQ(inputOf(*p, QStringLiteral("cvHeaterCalOHR")), VbVariant(ohr));
        }
    }
    QStringList logLines() {
        // Exactly one log file is expected per run.
        const QStringList files = QDir(logFolder.path()).entryList(QDir::Files);
        EXPECT_EQ(files.size(), 1);
        QFile file(QDir(logFolder.path()).filePath(files.value(0)));
        if (!file.open(QIODevice::ReadOnly)) return {};
        // Lines end in CR LF; the file is read as Latin-1.
        QStringList lines = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"));
        lines.removeLast();  // after the last line end
        return lines;
    }
    static int passesIn(const QStringList& lines) {
        QStringList settings;
        // Skips the four header lines. Column 1 of each line is the heater setting, and each run
        // of equal settings counts as one pass.
        for (const QString& l : lines.mid(4)) {
            const QString s = l.section(QLatin1Char('\t'), 1, 1);
            if (settings.isEmpty() || settings.last() != s) settings << s;
        }
        return static_cast<int>(settings.size());
    }
};

TEST_F(HeaterCalTest, SettlesInTheWindowAndLogsEveryReading) {
    // At 53106 the reading is 28102, above the window, so the search steps down 10000 to 43106,
    // which reads 25603, below. It then steps back up to 48106, which reads 26852, inside.
    follow([](int h) { return kTarget + (h - 48000) / 4; });
    run();
    // Coarse 53106, coarse 43106, then fine 48106 reads 26852: inside the window.
    EXPECT_EQ(device->get(QStringLiteral("eawPar_3")), 48106);
    const QStringList lines = logLines();
    // Six lines for each of the first two settings and 21 for the last, after the four header
    // lines.
    ASSERT_EQ(lines.size(), 4 + 6 + 6 + 21);
    EXPECT_EQ(lines.mid(0, 4), (QStringList{"", "----------------------", sensor->SerialNr(),
                                            "----------------------"}));
    EXPECT_EQ(lines[4],
              QStringLiteral("%1\t53106\t26914\t26739").arg(kTarget + (53106 - 48000) / 4));
    EXPECT_EQ(lines.last(), QStringLiteral("26852\t48106\t26914\t26739"));
}

TEST_F(HeaterCalTest, ReadingThatJumpsAcrossTheWindowEndsBelowOrAbove) {
    // The search closes in on the jump; its last reading decides the error.
    follow([](int h) { return h < 48000 ? kTarget - 1000 + h / 100 : kTarget + 1000 + h / 100; });
    run(1008);
    EXPECT_EQ(passesIn(logLines()), 12);
}

TEST_F(HeaterCalTest, ReadingThatJumpsJustLowerEndsAbove) {
    // Moving the jump to 47990 changes the last reading the search takes, and it ends with 1007.
    follow([](int h) { return h < 47990 ? kTarget - 1000 + h / 100 : kTarget + 1000 + h / 100; });
    run(1007);
}

TEST_F(HeaterCalTest, ReadingThatNeverChangesEndsAfterTwentyPasses) {
    // 20000 is always below the window, so the setting falls 10000 a pass: 53106, 43106, 33106,
    // 23106, 13106, 3106, then 0, where it stays.
    follow([](int) { return 20000; });
    run(1016);
    EXPECT_EQ(passesIn(logLines()), 7);  // 53106 down by 10000 to 0, where it stays
    // Twenty passes of six lines each, after the header.
    EXPECT_EQ(logLines().size(), 4 + 20 * 6);
    EXPECT_EQ(device->get(QStringLiteral("eawPar_3")), 0);
}

TEST_F(HeaterCalTest, SignalBelowTheTargetAtFullHeatIsTooLow) {
    follow([](int h) { return 1000 + h / 100; });
    // At 65535 the reading is 1655, below the target, so the search stops after one pass of six
    // lines.
    run(1017, 60);  // the setting of 60 ohms is above 65535 and starts at 65535
    EXPECT_EQ(logLines().size(), 4 + 6);
}

TEST_F(HeaterCalTest, TargetFarBelowTheStartIsTooLow) {
    // The reading reaches the target near setting 30000, far below the start, and the search fails
    // with 1017.
    follow([](int h) { return kTarget + (h - 30000) / 4; });
    run(1017);
}

TEST_F(HeaterCalTest, InputsNotSetSendNothing) {
    const auto p = procedure(QStringLiteral("cpCOHeaterCal"));
    setInput(*p, QStringLiteral("cvHeaterCalOHR"), 40);
    // RIWA is missing, so the run fails with 1011 before sending anything or opening a log.
    EXPECT_VB_ERROR(p->Run(), 1011);
    EXPECT_TRUE(device->writes().empty());
    EXPECT_TRUE(QDir(logFolder.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(HeaterCalTest, MissingLogFolderFailsBeforeAnythingIsSent) {
    // A folder that does not exist makes the log file fail to open, with 75, before any write.
    UserSettings::SaveSetting(QStringLiteral("Paths"), QStringLiteral("HeaterLogFolder"),
                              logFolder.filePath(QStringLiteral("absent")));
    follow([](int h) { return kTarget + (h - 48000) / 4; });
    run(75);
    EXPECT_TRUE(device->writes().empty());
}

}  // namespace
}  // namespace TRIMKIT_NS::test
