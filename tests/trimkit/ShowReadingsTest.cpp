/*
 * Tests ShowReadings on calibration procedures of a platform-8 device whose channel 14 reads
 * 30123. liveReading is the scripted dialog from CalibrationTest. next queues a Next answer and
 * cancel queues a Cancel answer, while lines and readings record what the procedures showed. The
 * CO2 zero, span and background procedures show one instruction line each plus the raw signal.
 * Cancel becomes VB error 32755, a missing dialog is refused as ObjectNotSet, and other procedures
 * show nothing.
 */
#include "CalibrationTest.h"

namespace TRIMKIT_NS::test {
namespace {

class ShowReadingsTest : public CalibrationTest {
protected:
    void SetUp() override {
        plug(8);
        // Channel 14 is the raw signal that the CO2 procedures report as each reading.
        device->set(QStringLiteral("raChan_14"), 30123);
    }
};

TEST_F(ShowReadingsTest, CO2ProceduresShowTheirInstructionAndTheRawSignal) {
    liveReading.next(2);
    liveReading.next();
    liveReading.next();
    procedure(QStringLiteral("cpCO2ZeroCal"))->ShowReadings();
    procedure(QStringLiteral("cpCO2SpanCal"))->ShowReadings();
    procedure(QStringLiteral("cpCO2BackGround"))->ShowReadings();
    EXPECT_EQ(liveReading.lines(),
              (QStringList{"Expose the sensor to zero gas and", "Expose the sensor to span gas and",
                           "Expose the sensor to fresh air and"}));
    // Three procedures ran but only two readings were recorded: the count given to the first next,
    // with none for the two bare next calls.
    EXPECT_EQ(liveReading.readings(), (std::vector<float>{30123, 30123}));
}

TEST_F(ShowReadingsTest, EveryReadingComesFromTheDevice) {
    liveReading.next(1);
    const auto p = procedure(QStringLiteral("cpCO2ZeroCal"));
    p->ShowReadings();
    // The second reading must show the changed device value, so readings are read live and not
    // kept from the first call.
    device->set(QStringLiteral("raChan_14"), 30200);
    liveReading.next(1);
    p->ShowReadings();
    EXPECT_EQ(liveReading.readings(), (std::vector<float>{30123, 30200}));
}

TEST_F(ShowReadingsTest, CancelIsError32755) {
    liveReading.cancel(1);
    try {
        procedure(QStringLiteral("cpCO2SpanCal"))->ShowReadings();
        ADD_FAILURE() << "no error";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), 32755);
        // The error text keeps its trailing space.
        EXPECT_EQ(e.text(), "Cancel was selected ");
    }
}

// Without a dialog nobody watches the reading settle, so the procedure must
// not go on as if "Next" had been clicked.
TEST_F(ShowReadingsTest, WithNoDialogInstalledTheProcedureRefuses) {
    // Removing the current dialog makes ShowReadings raise instead of going on unattended.
    LiveReadingDialog::setCurrent(nullptr);
    EXPECT_VB_ERROR(procedure(QStringLiteral("cpCO2ZeroCal"))->ShowReadings(),
                    VbErrorNumber::ObjectNotSet);
}

TEST_F(ShowReadingsTest, OtherProceduresShowNothing) {
    // The probe value and the queued cancel would surface if either procedure showed readings;
    // nothing shown means the cancel is never consumed.
    device->set(QStringLiteral("eaExtra_probe"), 64);
    liveReading.cancel();
    procedure(QStringLiteral("cpCOZeroCal"))->ShowReadings();
    procedure(QStringLiteral("cpCO2OffsetCal"))->ShowReadings();
    EXPECT_TRUE(liveReading.lines().isEmpty());
}

}  // namespace
}  // namespace TRIMKIT_NS::test
