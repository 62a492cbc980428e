/*
 * Drives the CO2 zero, background, offset and span procedures against a simulated device and
 * checks the cells they write, the inputs they keep or reset and the errors they raise. Each test
 * builds a procedure on a plugged sensor, sets its inputs, runs it and then reads the device's
 * cells, its write log and its request log. The signal cell raChan_14 stands for the detector.
 * Where a procedure averages over lamp periods, the fake clock's yield hook changes that cell as
 * time passes, so the number of reads and the values taken can be counted. Platform-5 tests plug
 * their own unit and build a product definition file on disk.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>

#include "CalibrationTest.h"
#include "memlink/objectlevel/clsObjectLevel.h"
#include "memlink/objectlevel/voObjectNode.h"

namespace TRIMKIT_NS::test {
namespace {

using namespace MEMLINK_NS;

// A platform-8 unit whose CO2 table falls by 625 a point from 10000 (so
// concentration 1250 is count 57344 and 1875 count 53248), in raw units, with
// unity span and zero, no temperature slope, lamp periods of 3 seconds and an
// ABC target at count 57344.
class CO2CalibrationTest : public CalibrationTest {
protected:
    // Every cell the procedures read is set before the log is cleared, so that each test's writes
    // and requests are the procedure's alone.
    void SetUp() override {
        plug(8);
        device->set(QStringLiteral("eaCaseChannel_5"), 0);
        for (int i = 0; i <= 16; ++i)
            device->set(QStringLiteral("eaTable2_%1").arg(i), 10000 - 625 * i);
        device->set(QStringLiteral("eawPar_9"), 2048);  // span
        device->set(QStringLiteral("eawPar_7"), 2048);  // zero
        device->set(QStringLiteral("eabPar_9"), 0);     // Ts
        device->set(QStringLiteral("raChan_15"), 0);    // detector temperature
        device->set(QStringLiteral("eaLampOn"), 250);   // 1000 ms
        device->set(QStringLiteral("eaLampOff"), 500);  // 2000 ms
        device->set(QStringLiteral("raFracXcurr"), 6);  // three periods
        device->set(QStringLiteral("eaABC_Target_0"), 57344);
        device->set(QStringLiteral("raChan_14"), 30000);
        // The RAM address of the signal cell, taken once so signalReads can match it in the
        // request log.
        readAddress = device->cell(QStringLiteral("raChan_14")).adr;
        device->clearLog();
    }

    // The raw signal during each lamp period, one value a period.
    void signalPerPeriod(std::vector<int> values, double period = 3.0) {
        // Time is measured from the moment the hook is installed, so earlier fake time does not
        // shift the periods.
        const double start = clock.monotonicSeconds();
        // Runs on every yield of the fake clock and puts the value for the current period into the
        // signal cell.
        clock.onYield = [this, values, period, start] {
            const double t = clock.monotonicSeconds() - start;
            // k is the period index minus one, floored at 0. During the first two periods (t < 6
            // s) it is 0, and from t = 6 s it is 1; the index is clamped to the last value, so a
            // short list holds its final value.
            const auto k = static_cast<size_t>(std::max(0.0, std::floor(t / period) - 1));
            device->set(QStringLiteral("raChan_14"), values[std::min(k, values.size() - 1)]);
        };
    }
    // Counts the two-register reads of the signal cell in the request log, which is how many times
    // the procedure sampled the detector.
    int signalReads() const {
        // The text must match the device's log entry exactly; any other spelling counts 0.
        const std::string note = "read RAM " + std::to_string(readAddress) + " x2";
        const std::vector<std::string> requests = device->requests();
        return static_cast<int>(std::count(requests.begin(), requests.end(), note));
    }
    int zero() { return device->get(QStringLiteral("eawPar_7")); }
    int span() { return device->get(QStringLiteral("eawPar_9")); }

    int readAddress = 0;
};

// With the old reading given, no signal is read. The zero rounds 125829120 / 30000 = 4194.3 to
// 4194, and the input is kept.
TEST_F(CO2CalibrationTest, ZeroFromAnOldReadingOf30000Writes4194) {
    const auto p = procedure(QStringLiteral("cpCO2ZeroCal"));
    setInput(*p, QStringLiteral("cvCO2ZeroCalOld"), 30000);
    p->Run();
    EXPECT_EQ(zero(), 4194);
    EXPECT_EQ(inputOf(*p, QStringLiteral("cvCO2ZeroCalOld")), VbVariant(30000));
    EXPECT_EQ(signalReads(), 0);
}

TEST_F(CO2CalibrationTest, ZeroAveragesOneReadingAfterEachLampPeriod) {
    const auto p = procedure(QStringLiteral("cpCO2ZeroCal"));
    // Building the object tree first keeps its own yields out of the periods the signal hook
    // counts.
    sensor->ObjectLevel()->Nodes();  // the tree is built before the periods are counted
    signalPerPeriod({2000, 2001, 2001});
    p->Run();  // old not set: (2000 + 2001 + 2001) / 3 = 2000.67 averages to 2001
    EXPECT_EQ(signalReads(), 3);
    // Rounding to the nearest integer, not truncation, is shown by 125829120 / 2000 = 62914.56
    // giving 62915.
    EXPECT_EQ(zero(), 62883);  // 125829120 / 2001; 2000 would give 62915
    // Three periods of 3 s each, plus the reading after the last one, take more than 9 s of fake
    // time.
    EXPECT_GT(clock.monotonicSeconds(), 9.0);
}

TEST_F(CO2CalibrationTest, ZeroThatDoesNotFitItsCellIsNotWritten) {
    const auto p = procedure(QStringLiteral("cpCO2ZeroCal"));
    setInput(*p, QStringLiteral("cvCO2ZeroCalOld"), 1000);  // would need a zero of 125829
    // Error 1012 is raised before anything is sent, and the old zero of 2048 stays in its cell.
    EXPECT_VB_ERROR(p->Run(), 1012);
    EXPECT_TRUE(device->writes().empty());
    EXPECT_EQ(zero(), 2048);
}

TEST_F(CO2CalibrationTest, CancelDuringAveragingEndsAtTheNextReading) {
    const auto p = procedure(QStringLiteral("cpCO2ZeroCal"));
    const double start = clock.monotonicSeconds();
    // The first reading comes after the first 3 s period. Cancelling after 4 s lets that one read
    // through and stops the procedure before a second read is issued.
    clock.onYield = [this, start] {
        if (clock.monotonicSeconds() - start > 4.0) sensor->Cancel();
    };
    EXPECT_VB_ERROR(p->Run(), 32755);
    EXPECT_EQ(signalReads(), 1);
    EXPECT_TRUE(device->writes().empty());
}

TEST_F(CO2CalibrationTest, BackgroundAtTheABCTargetGivesTheZeroOfTheAveragedSignal) {
    // With one period and a signal of 28672, the single reading gives zero 57344 * 2048 / 28672 =
    // 4096.
    device->set(QStringLiteral("raFracXcurr"), 8);  // one period
    device->set(QStringLiteral("raChan_14"), 28672);
    procedure(QStringLiteral("cpCO2BackGround"))->Run();
    // target 1250 is count 57344; at span 2048 that needs 57344 from 28672
    EXPECT_EQ(zero(), 4096);
    EXPECT_EQ(signalReads(), 1);
}

// The prompt answer 1000 is the gas, and the pressure input falls back to 1012 hPa.
TEST_F(CO2CalibrationTest, OffsetAsksForTheGasAndResetsItsInputs) {
    dialogs.type(QStringLiteral("1000"));
    const auto p = procedure(QStringLiteral("cpCO2OffsetCal"));
    setInput(*p, QStringLiteral("cvCO2OCOffsetCalOld"), 30000);
    setInput(*p, QStringLiteral("cvCO2OffsetCalDT"), 0);
    p->Run();
    EXPECT_EQ(dialogs.prompts(), QStringList{"Please enter gas concentration"});
    // 1000 at 1012 hPa is 999.3864: count 58986 between points 14 and 15,
    // which a signal of 30000 meets with zero 4026.8.
    EXPECT_NEAR(zero(), 4026.8, 0.5);
    EXPECT_EQ(inputOf(*p, QStringLiteral("cvCO2OffsetCalPressure")), VbVariant(1012));
    EXPECT_EQ(inputOf(*p, QStringLiteral("cvCO2OCOffsetCalOld")), VbVariant(-32767));
    // The two builds differ only in whether the gas and DT inputs survive the run. The legacy
    // build keeps them, and the other resets them to -32767 like the old reading.
    if (VENTORA_IS_LEGACY_BUILD) {
        EXPECT_EQ(inputOf(*p, QStringLiteral("cvCO2OffsetCalGas")), VbVariant(1000.0));
        EXPECT_EQ(inputOf(*p, QStringLiteral("cvCO2OffsetCalDT")), VbVariant(0));
    } else {
        EXPECT_EQ(inputOf(*p, QStringLiteral("cvCO2OffsetCalGas")), VbVariant(-32767));
        EXPECT_EQ(inputOf(*p, QStringLiteral("cvCO2OffsetCalDT")), VbVariant(-32767));
    }
}

TEST_F(CO2CalibrationTest, OffsetPromptWithoutANumberIsACancel) {
    const auto p = procedure(QStringLiteral("cpCO2OffsetCal"));
    // A non-numeric answer and an empty answer are each treated like the cancel tested after them,
    // with error 32755.
    for (const QString& answer : {QStringLiteral("abc"), QString()}) {
        dialogs.type(answer);
        setInput(*p, QStringLiteral("cvCO2OCOffsetCalOld"), 30000);
        EXPECT_VB_ERROR(p->Run(), 32755);
    }
    dialogs.cancel();
    EXPECT_VB_ERROR(p->Run(), 32755);
    EXPECT_TRUE(device->writes().empty());
    // After the cancels, the old-reading input is reset to -32767 except on the legacy build,
    // which keeps 30000.
    EXPECT_EQ(inputOf(*p, QStringLiteral("cvCO2OCOffsetCalOld")),
              VENTORA_IS_LEGACY_BUILD ? VbVariant(30000) : VbVariant(-32767));
}

TEST_F(CO2CalibrationTest, OffsetWithNoDialogInstalledRefusesAndWritesNothing) {
    // With no dialog service, the prompt itself fails with ObjectNotSet, and nothing is written.
    Dialogs::setCurrent(nullptr);
    const auto p = procedure(QStringLiteral("cpCO2OffsetCal"));
    setInput(*p, QStringLiteral("cvCO2OCOffsetCalOld"), 30000);
    setInput(*p, QStringLiteral("cvCO2OffsetCalDT"), 0);
    EXPECT_VB_ERROR(p->Run(), VbErrorNumber::ObjectNotSet);
    EXPECT_TRUE(device->writes().empty());
    EXPECT_EQ(zero(), 2048);
}

TEST_F(CO2CalibrationTest, OffsetThatNoZeroMeetsWritesNothing) {
    const auto p = procedure(QStringLiteral("cpCO2OffsetCal"));
    setInput(*p, QStringLiteral("cvCO2OffsetCalGas"), 1000);
    // -32766 is one above the -32767 used as "not set", so it counts as a given reading and no
    // signal is read. No zero brings that reading to the gas count, so the run fails with 1012.
    setInput(*p, QStringLiteral("cvCO2OCOffsetCalOld"), -32766);  // a value, though no signal
    setInput(*p, QStringLiteral("cvCO2OffsetCalDT"), 0);
    EXPECT_VB_ERROR(p->Run(), 1012);
    EXPECT_EQ(signalReads(), 0);
    EXPECT_TRUE(device->writes().empty());
}

TEST_F(CO2CalibrationTest, SpanSolvesForTheGasCountAndKeepsTheABCTarget) {
    // Zero 4096 is already in place; the span is solved against it.
    device->set(QStringLiteral("eawPar_7"), 4096);
    const auto p = procedure(QStringLiteral("cpCO2SpanCal"));
    // 1876.1511 at 1012 hPa is 1875, count 53248.
    setInput(*p, QStringLiteral("cvCO2SpanCalGas"), 1876.1511);
    setInput(*p, QStringLiteral("cvCO2SpanCalOld"), 28672);
    setInput(*p, QStringLiteral("cvCO2SpanCalDT"), 0);
    p->Run();
    // The solved span is written, and the stored ABC target count changes with it.
    EXPECT_EQ(span(), 4096);
    EXPECT_NE(device->get(QStringLiteral("eaABC_Target_0")),
              57344);  // a new count under the new span
    // A second connection reads the target back through its own object tree and still finds
    // concentration 1250, so the target moved with the span.
    const auto reader = device->connect();
    EXPECT_EQ(reader->ObjectLevel()->CommonNode(CO2ABCtarget)->Value(true).toDouble(), 1250);
    // Every span input is reset to -32767 after a successful run.
    for (const char* key :
         {"cvCO2SpanCalGas", "cvCO2SpanCalPressure", "cvCO2SpanCalOld", "cvCO2SpanCalDT"})
        EXPECT_EQ(inputOf(*p, QString::fromLatin1(key)), VbVariant(-32767)) << key;
}

TEST_F(CO2CalibrationTest, SpanWithoutGasTouchesNothing) {
    const auto p = procedure(QStringLiteral("cpCO2SpanCal"));
    setInput(*p, QStringLiteral("cvCO2SpanCalOld"), 28672);
    // The log is cleared after the inputs are set, so the empty request log shows the 1005 check
    // comes before any device access.
    device->clearLog();
    EXPECT_VB_ERROR(p->Run(), 1005);
    // Even this early failure resets the old-reading input.
    EXPECT_TRUE(device->requests().empty());
    EXPECT_EQ(inputOf(*p, QStringLiteral("cvCO2SpanCalOld")), VbVariant(-32767));
}

TEST_F(CO2CalibrationTest, SpanOfASignalThatReadsNoCO2IsADivisionByZero) {
    device->set(QStringLiteral("eawPar_7"), 4096);
    const auto p = procedure(QStringLiteral("cpCO2SpanCal"));
    setInput(*p, QStringLiteral("cvCO2SpanCalGas"), 1251);
    setInput(*p, QStringLiteral("cvCO2SpanCalOld"), 30720);
    setInput(*p, QStringLiteral("cvCO2SpanCalDT"), 0);
    // Error 11 is raised before any write, so the span is left as it was.
    EXPECT_VB_ERROR(p->Run(), 11);
    EXPECT_TRUE(device->writes().empty());
}

TEST_F(CO2CalibrationTest, SpanThatDoesNotFitItsCellIsNotWritten) {
    device->set(QStringLiteral("eawPar_7"), 4096);
    const auto p = procedure(QStringLiteral("cpCO2SpanCal"));
    setInput(*p, QStringLiteral("cvCO2SpanCalGas"), 9000);  // far from the signal's zero
    setInput(*p, QStringLiteral("cvCO2SpanCalOld"), 30700);
    setInput(*p, QStringLiteral("cvCO2SpanCalDT"), 0);
    // Error 6 is raised and nothing is sent, so the span stays at 2048.
    EXPECT_VB_ERROR(p->Run(), 6);
    EXPECT_TRUE(device->writes().empty());
    EXPECT_EQ(span(), 2048);
}

TEST_F(CO2CalibrationTest, ZeroOnARealLine) {
    // Without the fake clock the real one is used. With the old reading given there is no waiting,
    // and the result is the same 4194.
    Clock::setCurrent(nullptr);
    const auto p = procedure(QStringLiteral("cpCO2ZeroCal"));
    setInput(*p, QStringLiteral("cvCO2ZeroCalOld"), 30000);
    p->Run();
    EXPECT_EQ(zero(), 4194);
}

using CO2CalibrationPlatform5 = CalibrationTest;

// A fixture with no SetUp; each test plugs its own platform-5 unit.
TEST_F(CO2CalibrationPlatform5, BackgroundFailsForTheMissingTargetWithoutWriting) {
    plug(5);
    device->clearLog();
    // The platform-5 unit has no ABC target, so background fails with 91 and writes nothing.
    EXPECT_VB_ERROR(procedure(QStringLiteral("cpCO2BackGround"))->Run(), 91);
    EXPECT_TRUE(device->writes().empty());
}

TEST_F(CO2CalibrationPlatform5, SpanTakesTheCountFromTheProductDefinition) {
    // The definition curve e^(-x/1000) down to count 0 at 2000 puts 59 at
    // count 57344; 59.0362 at 1012 hPa is 59.
    QTemporaryDir programFolder;
    // A 192-byte definition, all zero except eleven 32-bit fields starting at byte 136.
    QByteArray def(192, '\0');
    const int32_t fields[] = {1, 0, -1, -3, 0, 0, 1, 0, 0, 0, 2000};
    for (int i = 0; i < 11; ++i) {
        // Each field is stored least significant byte first; the unsigned cast keeps the shift
        // defined for negative fields.
        for (int k = 0; k < 4; ++k)
            def[136 + 4 * i + k] = static_cast<char>(static_cast<uint32_t>(fields[i]) >> (8 * k));
    }
    plug(5);
    QFile file(
        QDir(programFolder.path())
            .filePath(QStringLiteral("DEF%1.PDT").arg(sensor->PartNr(), 5, 10, QLatin1Char('0'))));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(def);
    file.close();
    // Points the program folder at the temporary directory, so the span finds the definition
    // there.
    qputenv("VENTORA_PROGRAM_DIR", programFolder.path().toUtf8());
    device->set(QStringLiteral("raZero_1"), 4096);
    device->set(QStringLiteral("raSpan_1"), 1000);
    device->set(QStringLiteral("raTs"), 127);  // no slope
    const auto p = procedure(QStringLiteral("cpCO2SpanCal"));
    // The pressure is left to its default of 1012 hPa.
    setInput(*p, QStringLiteral("cvCO2SpanCalGas"), 59.0362);
    setInput(*p, QStringLiteral("cvCO2SpanCalOld"), 28672);
    setInput(*p, QStringLiteral("cvCO2SpanCalDT"), 0);
    device->clearLog();
    p->Run();
    // Cleared straight after the run, so later tests do not see the temporary folder.
    qunsetenv("VENTORA_PROGRAM_DIR");
    // The span goes from 1000 to 2048, and the platform-5 inputs are reset as on platform 8.
    EXPECT_EQ(device->get(QStringLiteral("raSpan_1")), 2048);
    EXPECT_EQ(device->get(QStringLiteral("raZero_1")), 4096) << "the span leaves the zero";
    for (const char* key :
         {"cvCO2SpanCalGas", "cvCO2SpanCalPressure", "cvCO2SpanCalOld", "cvCO2SpanCalDT"})
        EXPECT_EQ(inputOf(*p, QString::fromLatin1(key)).toDouble(), -32767) << key;
}

TEST_F(CO2CalibrationPlatform5, ZeroWritesTheZeroOfTheOldReading) {
    plug(5);
    // Starts from 1, so the check below shows a real write of 4194, the same value platform 8
    // gives for 30000.
    device->set(QStringLiteral("raZero_1"), 1);
    const auto p = procedure(QStringLiteral("cpCO2ZeroCal"));
    setInput(*p, QStringLiteral("cvCO2ZeroCalOld"), 30000);
    p->Run();
    EXPECT_EQ(device->get(QStringLiteral("raZero_1")), 4194);
    EXPECT_EQ(inputOf(*p, QStringLiteral("cvCO2ZeroCalOld")).toDouble(), 30000)
        << "the zero keeps its input";
}

}  // namespace
}  // namespace TRIMKIT_NS::test
