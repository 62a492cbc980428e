/*
 * CO2 calibration procedures compute a sensor's zero or span parameter and write it only if it
 * fits the device cell. Each procedure reads parameters through CalSensor's object level and fills
 * unset inputs from a dialog, a default pressure or live device readings. CalcOldAverage averages
 * the live old count over 9 - CO2FracCurr lamp periods, reporting progress while it waits. countOf
 * models the count a gas gives for a given zero and span, and CalcZero searches for the zero that
 * meets a target count. The offset and span procedures reset their inputs whether they succeed or
 * throw.
 */
#include "trimkit/CO2Calibration.h"

#include <cmath>

#include "common/Clock.h"
#include "common/VbError.h"
#include "common/VbMath.h"
#include "memlink/objectlevel/clsObjectLevel.h"
#include "memlink/objectlevel/voObjectNode.h"
#include "platform/Dialogs.h"
#include "trimkit/CalInput.h"
#include "trimkit/CalRunTime.h"
#include "trimkit/CalSensor.h"
#include "trimkit/ValueConversions.h"
#include "trimkit/clsErrors.h"
#include "trimkit/voCalProcedure.h"

namespace TRIMKIT_NS {

using namespace MEMLINK_NS;
using CalInput::isNotSet;
using CalInput::number;
using CalRunTime::divide;

namespace {

// The count of no CO2, and the count scale times the unity of zero and span.
constexpr double kNoCO2 = 61440.0;
constexpr double kZeroGasProduct = 125829120.0;  // 61440 * 2048

// Used as the pressure input whenever that input is unset.
constexpr int16_t kDefaultPressure = 1012;

// No lamp of a sensor cycles slower than this.
constexpr double kLongestLampPeriodSeconds = 60.0;
// The error table's "Input value is to high or to low", with a text that
// says which value.
constexpr int kLampPeriodError = 1011;

// force goes straight to the node's Value; the calls here pass true only for the live old count
// and detector temperature.
double value(MEMLINK_NS::voObjectNode& node, bool force) {
    return number(node.Value(force));
}

// Writes a new zero parameter, which must fit the device's cell.
void writeZero(clsObjectLevel& level, double Z) {
    const auto zero = CalSensor::commonNode(level, CO2Zero);
    // An out-of-range zero raises before any write, so the device keeps its old zero.
    if (!CalSensor::fits(*zero, Z)) clsErrors::Raise(clsErrors::ZeroOutOfRange);
    zero->setValue(VbVariant(Z), true);
}

}  // namespace

int32_t CO2Calibration::CalcOldAverage() {
    const auto level = CalSensor::objectLevel();
    // The lamp times are milliseconds: 400 off plus 600 on is a 1.0 s period.
    const float period = vb::CSng((value(*CalSensor::commonNode(*level, LampOffTime), false) +
                                   value(*CalSensor::commonNode(*level, LampOnTime), false)) /
                                  1000.0);
    // Lamp times that are erased or were never set give a period no lamp
    // runs at; the average would hold the calibration for many minutes
    // without a reading.
    if (!(period <= kLongestLampPeriodSeconds))
        throw VbError(kLampPeriodError,
                      QStringLiteral("The sensor's lamp period (%1 s) is longer than a lamp cycle "
                                     "can be; its lamp times are not set, can't calibrate")
                          .arg(ValueConversions::singleText(period)));
    // For example a CO2FracCurr of 5 gives 4 readings.
    const int16_t n = vb::CInt(9 - value(*CalSensor::commonNode(*level, CO2FracCurr), false));
    MEMLINK_NS::ISensMem& sensor = CalSensor::sensor();
    int32_t sum = 0;
    for (int k = 1; k <= n; ++k) {
        // The waits are the long part: they keep the connection object's
        // progress moving, so the client's wait window shows them and its
        // Cancel reaches the wait.
        CalRunTime::waitMoreThan(period, [&sensor, k, n](double done) {
            // Percent over all n waits: with n = 4, k = 2 and half the wait done, 100 * 1.5 / 4 =
            // 37.5, shown as 37.
            emit sensor.Progress(static_cast<int>(100.0 * (k - 1 + done) / n));
        });
        const int32_t reading = vb::CLng(value(*CalSensor::commonNode(*level, CO2Old), true));
        // The sum is added in 64 bits before ToLong takes it back to 32.
        sum = vb::ToLong(int64_t{sum} + reading);
    }
    const float average = vb::CSng(divide(vb::CSng(sum), vb::CSng(n)));
    return vb::CLng(average);
}

void CO2Calibration::CO2ZeroCal() {
    float old = vb::CSng(number(m_procedure.input(QStringLiteral("cvCO2ZeroCalOld"))));
    // Any old input that is not positive, or is NaN, makes the procedure measure the average
    // instead.
    if (!(old > 0)) old = static_cast<float>(CalcOldAverage());
    // With no CO2 at unity, old 61440 gives 125829120 / 61440 = 2048.
    const float Z = vb::CSng(vb::RoundHalfEven(divide(kZeroGasProduct, old)));
    writeZero(*CalSensor::objectLevel(), Z);
}

void CO2Calibration::CO2BackGroundCal() {
    const auto level = CalSensor::objectLevel();
    const float T = vb::CSng(value(*CalSensor::commonNode(*level, CO2ABCtarget), false));
    // The ABC target is a concentration, turned here into the count it gives.
    const double c = vb::RoundHalfEven(m_procedure.GetCO2Count(T));
    const int32_t S = vb::CLng(value(*CalSensor::commonNode(*level, CO2Span), false));
    // The span is taken out of the count: with S = 2048, x equals c.
    const float x = vb::CSng(vb::RoundHalfEven(kNoCO2 - divide((kNoCO2 - c) * 2048, S)));
    const int32_t old = CalcOldAverage();
    // The zero that maps the measured old count onto x, on the same 2048 scale as CO2ZeroCal.
    const int32_t Z = vb::CLng(divide(x * 2048.0, old));
    writeZero(*level, Z);
}

void CO2Calibration::CO2OffsetCal() {
    try {
        offsetCal();
    } catch (...) {
        // On failure only the non-legacy build clears the inputs; the legacy build leaves them for
        // another try.
        if (!VENTORA_IS_LEGACY_BUILD) {
            m_procedure.resetInputs(
                {"cvCO2OCOffsetCalOld", "cvCO2OffsetCalGas", "cvCO2OffsetCalDT"});
        }
        throw;
    }
    // On success the legacy build clears only the old count and keeps the gas and DT inputs.
    if (VENTORA_IS_LEGACY_BUILD) {
        m_procedure.resetInputs({"cvCO2OCOffsetCalOld"});
    } else {
        m_procedure.resetInputs({"cvCO2OCOffsetCalOld", "cvCO2OffsetCalGas", "cvCO2OffsetCalDT"});
    }
}

void CO2Calibration::offsetCal() {
    const QString gasKey = QStringLiteral("cvCO2OffsetCalGas");
    const QString pressureKey = QStringLiteral("cvCO2OffsetCalPressure");
    if (isNotSet(m_procedure.input(gasKey)))
        m_procedure.setInput(gasKey, VbVariant(double{askGas()}));
    if (isNotSet(m_procedure.input(pressureKey)))
        m_procedure.setInput(pressureKey, VbVariant(int{kDefaultPressure}));
    const float P = vb::CSng(number(m_procedure.input(pressureKey)));
    const float G = pressureCorrected(vb::CSng(number(m_procedure.input(gasKey))), P);

    const auto level = CalSensor::objectLevel();
    const float S = vb::CSng(value(*CalSensor::commonNode(*level, CO2Span), false));
    const float count = countOfGas(G);

    const VbVariant oldInput = m_procedure.input(QStringLiteral("cvCO2OCOffsetCalOld"));
    // A typed old count skips the long averaging wait.
    const float old =
        isNotSet(oldInput) ? static_cast<float>(CalcOldAverage()) : vb::CSng(number(oldInput));
    const VbVariant dtInput = m_procedure.input(QStringLiteral("cvCO2OffsetCalDT"));
    const float DT = isNotSet(dtInput)
                         ? vb::CSng(value(*CalSensor::commonNode(*level, CO2DetectorTemp), true))
                         : vb::CSng(number(dtInput));
    const float Ts = vb::CSng(value(*CalSensor::commonNode(*level, CO2Ts), false));

    float Z = 0;
    // Z starts at 0, so CalcZero begins its search from 2048.
    CalcZero(old, DT, Ts, count, S, Z);
    writeZero(*level, Z);
}

void CO2Calibration::CO2SpanCal() {
    try {
        spanCal();
    } catch (...) {
        // Inputs are cleared on failure and on success alike, so no value carries over to the next
        // span calibration.
        m_procedure.resetInputs(
            {"cvCO2SpanCalGas", "cvCO2SpanCalPressure", "cvCO2SpanCalOld", "cvCO2SpanCalDT"});
        throw;
    }
    m_procedure.resetInputs(
        {"cvCO2SpanCalGas", "cvCO2SpanCalPressure", "cvCO2SpanCalOld", "cvCO2SpanCalDT"});
}

void CO2Calibration::spanCal() {
    const QString gasKey = QStringLiteral("cvCO2SpanCalGas");
    const QString pressureKey = QStringLiteral("cvCO2SpanCalPressure");
    const QString dtKey = QStringLiteral("cvCO2SpanCalDT");
    // Unlike the offset procedure, the span procedure does not prompt for a missing gas.
    if (isNotSet(m_procedure.input(gasKey))) clsErrors::Raise(clsErrors::SpanGasNotSet);
    if (isNotSet(m_procedure.input(pressureKey)))
        m_procedure.setInput(pressureKey, VbVariant(int{kDefaultPressure}));

    const auto level = CalSensor::objectLevel();
    // The older build reads the detector temperature where it uses it and
    // leaves the input as it was.
    if (!VENTORA_IS_LEGACY_BUILD && isNotSet(m_procedure.input(dtKey)))
        m_procedure.setInput(dtKey, CalSensor::commonNode(*level, CO2DetectorTemp)->Value(true));

    const int32_t Z = vb::CLng(value(*CalSensor::commonNode(*level, CO2Zero), false));
    const float Ts = vb::CSng(value(*CalSensor::commonNode(*level, CO2Ts), false));
    const VbVariant dtInput = m_procedure.input(dtKey);
    const float DT = VENTORA_IS_LEGACY_BUILD && isNotSet(dtInput)
                         ? vb::CSng(value(*CalSensor::commonNode(*level, CO2DetectorTemp), true))
                         : vb::CSng(number(dtInput));
    // Platform 5 neither reads nor rewrites the ABC target, and it uses its own gas-count table.
    const bool p5 = CalSensor::sensor().Platform() == 5;
    float A = 0;
    if (!p5) A = vb::CSng(value(*CalSensor::commonNode(*level, CO2ABCtarget), false));

    const float P = vb::CSng(number(m_procedure.input(pressureKey)));
    const float G = pressureCorrected(vb::CSng(number(m_procedure.input(gasKey))), P);
    const VbVariant oldInput = m_procedure.input(QStringLiteral("cvCO2SpanCalOld"));
    const float old =
        isNotSet(oldInput) ? static_cast<float>(CalcOldAverage()) : vb::CSng(number(oldInput));
    const float count = countOfGas(G);

    // Z is rounded to single precision first. With Z = 2048 and old = 50000, this is 61440 - 50000
    // = 11440.
    const double normalised = kNoCO2 - static_cast<double>(static_cast<float>(Z)) * old / 2048;
    // Ts = 0 or DT = 0 gives a factor of 1.
    const double temperature = (static_cast<double>(Ts) * DT / 32 + 2048) / 2048;
    // With count 55720, normalised 11440 and a factor of 1: 5720 * 2048 / 11440 = 1024.
    const int32_t S = vb::CLng(divide(divide((kNoCO2 - count) * 2048, normalised), temperature));

    const auto span = CalSensor::commonNode(*level, CO2Span);
    // A span that does not fit raises overflow and leaves the device span unchanged.
    if (!CalSensor::fits(*span, S)) throw VbError::overflow();
    span->setValue(VbVariant(static_cast<double>(vb::CSng(S))), true);
    // The target node stores a count through the span: writing back the
    // concentration read before keeps the target under the new span.
    if (!p5) CalSensor::commonNode(*level, CO2ABCtarget)->setValue(VbVariant(double{A}), true);
}

float CO2Calibration::countOfGas(float G) {
    ISensMem& sensor = CalSensor::sensor();
    // Platform 5 looks the count up by part number as well.
    if (sensor.Platform() == 5) return m_procedure.GetCO2Count05(sensor.PartNr(), G);
    return m_procedure.GetCO2Count(G);
}

float CO2Calibration::askGas() {
    const std::optional<QString> answer =
        Dialogs::current().inputBox(QStringLiteral("Please enter gas concentration"));
    // Both a cancelled prompt and text with no number raise Cancel.
    if (!answer || !ValueConversions::holdsNumber(*answer)) clsErrors::Raise(clsErrors::Cancel);
    return ValueConversions::getVal(*answer);
}

float CO2Calibration::pressureCorrected(float G, float P) {
    const double p = P;
    // At the default 1012 the factor is 0.4074 + 0.5920, about 0.9994, so G is almost unchanged.
    return vb::CSng((0.0001 * 4.026 * p + 0.0000001 * 5.78 * p * p) * G);
}

float CO2Calibration::countOf(float N1, float DT1, float Ts, float Span, float Zero) {
    // Each step is rounded to single precision, as the results are compared for equality in
    // CalcZero.
    float x = vb::CSng(static_cast<double>(N1) * Zero / 2048);
    x = vb::CSng(kNoCO2 - x);
    x = vb::CSng((static_cast<double>(DT1) * Ts / 65536 + 1) * x);
    x = vb::CSng(static_cast<double>(x) * Span / 2048);
    // Zero 2048, N1 50000, DT1 * Ts = 0 and Span 2048 give 61440 - 11440 = 50000, the old count
    // again.
    return vb::CSng(kNoCO2 - x);
}

void CO2Calibration::CalcZero(float N1, float DT1, float Ts, float Countgas1, float Span,
                              float& Zero) {
    // A zero of 0 cannot start the search, so it starts at unity, 2048.
    if (Zero == 0) Zero = 2048;
    float step = 4096;
    // The count rises as the zero rises, so a count above the target lowers the zero and one below
    // raises it, halving the step each time.
    for (;;) {
        // Yields to the clock on each step of the loop.
        Clock::current().yield();
        const float x = countOf(N1, DT1, Ts, Span, Zero);
        if (x > Countgas1) {
            Zero = vb::CSng(static_cast<double>(Zero) - step);
        } else if (x < Countgas1) {
            Zero = vb::CSng(static_cast<double>(Zero) + step);
        } else {
            return;
        }
        step = step / 2;
        // From 4096 the step falls below 1e-12 after 52 halvings, which bounds the loop.
        if (step < 1E-12f) break;
    }
    // The search moves at most 8192 from its start: a zero it ends on
    // without meeting the count is no calibration.
    if (std::fabs(static_cast<double>(countOf(N1, DT1, Ts, Span, Zero)) - Countgas1) > 0.5)
        clsErrors::Raise(clsErrors::ZeroOutOfRange);
}

}  // namespace TRIMKIT_NS
