/*
 * Computes the CO probe's zero parameter, humidity compensation and 17-word CO table, then sends
 * them to register cells. `COZeroCal` derives the zero from live device registers and the count
 * table of the procedure. `COAHZeroSpanCal` reads eleven inputs, and `compute` turns them through
 * COCircuit resistances into the results. Every value is checked against its cell with
 * `CalSensor::fits` before the first send.
 */
#include "trimkit/COZeroSpanCalibration.h"

#include "common/VbMath.h"
#include "memlink/arraylevel/voArrayNode.h"
#include "trimkit/COCircuit.h"
#include "trimkit/CalInput.h"
#include "trimkit/CalRunTime.h"
#include "trimkit/CalSensor.h"
#include "trimkit/DeviceTable.h"
#include "trimkit/clsErrors.h"
#include "trimkit/voCalProcedure.h"

namespace TRIMKIT_NS {

using CalRunTime::divide;

namespace {

const QString kZero = QStringLiteral("eawPar_2");
const QString kCompensation = QStringLiteral("eaRegPar1_4");
const QString kCOReading = QStringLiteral("raChan_13");
// Index of the CO table, used both for GetCount and for the table point keys.
constexpr int kCOTable = 4;
constexpr double kZeroGasProduct = 125829120.0;  // 61440 * 2048

// Both bounds inclusive.
bool within(double v, double lo, double hi) {
    return v >= lo && v <= hi;
}

int32_t forcedRead(const QString& key) {
    return CalSensor::arrayNode(key)->Value(true);
}

void send(const QString& key, int32_t value) {
    CalSensor::arrayNode(key)->setValue(value, true);
}

}  // namespace

// The concentration u comes from different registers per build: r / e * f on the legacy build, f *
// g / 16384 otherwise. An e of zero raises through divide.
void COZeroSpanCalibration::COZeroCal() {
    float u = 0;
    if (VENTORA_IS_LEGACY_BUILD) {
        const double r = forcedRead(QStringLiteral("raChan_7"));
        const double e = forcedRead(kCompensation);
        const double f = forcedRead(QStringLiteral("eaRegPar1_5"));
        u = vb::CSng(divide(r, e) * f);
    } else {
        const double g = forcedRead(QStringLiteral("raRegData_4"));
        const double f = forcedRead(QStringLiteral("eaRegPar1_5"));
        u = vb::CSng(f * g / 16384);
    }
    const int32_t c = m_procedure.GetCount(u, kCOTable);
    const int32_t old = forcedRead(kCOReading);
    // Example: c = 30720 and old = 20000 give 30720 * 2048 / 20000 = 3145.728, rounded to 3146. An
    // old of zero raises error 11, or 6 when c is also 0.
    const double Z = vb::RoundHalfEven(divide(c * 2048.0, old));
    if (!CalSensor::fits(*CalSensor::arrayNode(kZero), Z))
        clsErrors::Raise(clsErrors::ZeroOutOfRange);
    send(kZero, vb::CLng(Z));
}

// Each input goes through CalInput::number, so a text that is no number raises error 13 here,
// before any range check.
COZeroSpanCalibration::Inputs COZeroSpanCalibration::readInputs() {
    const auto in = [this](const char* key) {
        return CalInput::number(m_procedure.input(QString::fromLatin1(key)));
    };
    Inputs i;
    i.SG = in("cvCOAHZeroSpanCalSpangas");
    i.Osg = in("cvCOAHZeroSpanCalOLDspangas");
    i.AHsg = in("cvCOAHZeroSpanCalAHspangas");
    i.Odry = in("cvCOAHZeroSpanCalOLDdry");
    i.AHdry = in("cvCOAHZeroSpanCalAHdry");
    i.Onorm = in("cvCOAHZeroSpanCalOldnorm");
    i.AHnorm = in("cvCOAHZeroSpanCalAHnorm");
    i.Owet = in("cvCOAHZeroSpanCalOldwet");
    i.AHwet = in("cvCOAHZeroSpanCalAHwet");
    i.Ozero = in("cvCOAHZeroSpanCalOldzero");
    i.AHzero = in("cvCOAHZeroSpanCalAHzero");
    return i;
}

// Order matters: the cap comes before the complement. Example: 20000 becomes 15000, and -200
// becomes 65335. Point 0 is 15000 whatever p was.
double COZeroSpanCalibration::storedPoint(double p, int32_t x) {
    if (p > 15000) p = 15000;
    if (p < 0) p = p + 65535;
    if (x == 0) p = 15000;
    return p;
}

COZeroSpanCalibration::Result COZeroSpanCalibration::compute(const Inputs& in) {
    const auto reading = [](double o) { return within(o, 1000, 63000); };
    const auto humidity = [](double ah) { return within(ah, 0, 30); };
    // All eleven inputs are checked before any arithmetic. AHwet needs at least 0.3, but equal
    // humidities still reach divide and raise there.
    if (!within(in.SG, 10, 100) || !reading(in.Osg) || !reading(in.Odry) || !reading(in.Onorm) ||
        !reading(in.Owet) || !reading(in.Ozero) || !humidity(in.AHsg) || !humidity(in.AHdry) ||
        !humidity(in.AHnorm) || !humidity(in.AHzero) || !within(in.AHwet, 0.3, 30)) {
        clsErrors::Raise(clsErrors::InputOutOfRange);
    }

    // Humidity slope: resistance change per unit of humidity.
    const double Rwet = COCircuit::resistance(in.Owet);
    const double Rnorm = COCircuit::resistance(in.Onorm);
    const double Rdry = COCircuit::resistance(in.Odry);
    // The slope averages the wet–norm and norm–dry steps.
    const double k =
        (divide(Rwet - Rnorm, in.AHwet - in.AHnorm) + divide(Rnorm - Rdry, in.AHnorm - in.AHdry)) /
        2000;

    // Zero: the zero-gas resistance taken back to no humidity.
    const double Rz = COCircuit::resistance(in.Ozero) - in.AHzero * k * 1000;
    // Chosen so that count(Rz) * Z / 2048 = 61440, putting zero gas on the table's no-CO count.
    // Example: count(Rz) = 20480 gives Z = 6144.
    const double Z = divide(kZeroGasProduct, COCircuit::count(Rz));
    if (!within(Z, 1000, 10000)) clsErrors::Raise(clsErrors::ZeroOutOfRange);

    // Span: resistance change per unit of concentration at the span gas's humidity.
    const double Rsg = in.AHsg * k * 1000 + Rz;
    // Concentration slope: the span gas's resistance less the zero resistance moved to the span
    // gas's humidity, per unit of SG * 1000.
    const double s = divide(COCircuit::resistance(in.Osg) - Rsg, in.SG * 1000);

    const double AHv = divide(s * 163.8, k) * 10;
    if (!within(AHv, kMinCompensation, 10000)) {
        clsErrors::Raise(clsErrors::AHCompOutOfRange, QStringLiteral(", (AHv = ") +
                                                          VbVariant(AHv).toString() +
                                                          QStringLiteral(", Min = 400"));
    }

    Result result;
    result.zero = vb::CLng(Z);
    result.compensation = vb::CLng(AHv);
    const double q = divide(s * 100000, Rz * 10);
    for (int i = 0; i < DeviceTable::kPoints; ++i) {
        const int32_t x = 4096 * i;
        // x * 2048 / Z undoes the zero scaling, giving the raw count the table point stands for. x
        // * 2048 peaks at 134217728, within int32.
        const double Rs = COCircuit::tableResistance(x * 2048 / Z);
        // Linear concentration first. Above 1000, p is replaced by 10 times the squared ratio of
        // the resistance change to Rz * q.
        double p = divide(Rs - Rz, s * 100);
        if (p > 1000) {
            const double ratio = divide(Rs - Rz, Rz * q);
            p = ratio * ratio * 10;
        }
        p = storedPoint(p, x);
        // Only points 8 through 14 carry the 20..800 rule.
        if (i >= 8 && i <= 14 && !within(p, 20, 800))
            clsErrors::Raise(clsErrors::TableValueOutOfRange);
        // Whatever the point, the word must hold it.
        if (!within(vb::RoundHalfEven(p), 0, 65535))
            clsErrors::Raise(clsErrors::TableValueOutOfRange);
        result.table[static_cast<size_t>(i)] = vb::CLng(p);
    }
    return result;
}

// Cell checks for zero, compensation and all 17 points come before the first send, so a range
// failure writes nothing.
void COZeroSpanCalibration::COAHZeroSpanCal() {
    const Result r = compute(readInputs());
    if (!CalSensor::fits(*CalSensor::arrayNode(kZero), r.zero))
        clsErrors::Raise(clsErrors::ZeroOutOfRange);
    if (!CalSensor::fits(*CalSensor::arrayNode(kCompensation), r.compensation))
        clsErrors::Raise(clsErrors::AHCompOutOfRange);
    for (int i = 0; i < DeviceTable::kPoints; ++i) {
        if (!CalSensor::fits(*CalSensor::arrayNode(DeviceTable::pointKey(kCOTable, i)),
                             r.table[static_cast<size_t>(i)]))
            clsErrors::Raise(clsErrors::TableValueOutOfRange);
    }
    send(kZero, r.zero);
    send(kCompensation, r.compensation);
    for (int i = 0; i < DeviceTable::kPoints; ++i)
        send(DeviceTable::pointKey(kCOTable, i), r.table[static_cast<size_t>(i)]);
}

}  // namespace TRIMKIT_NS
