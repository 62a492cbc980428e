/*
 * Calibrates the CO probe's heater through the procedure's two resistance inputs. `setting` turns
 * the operating heater resistance into a heater word. `start` sends that word once. `calibrate`
 * repeatedly sends a word, logs readings and moves the word until the CO reading settles between
 * the targets of RIWA ± 4000. The public wrappers set both inputs back to not set on any exception
 * and rethrow it unchanged.
 */
#include "trimkit/COHeaterCalibration.h"

#include <algorithm>

#include "common/Clock.h"
#include "common/VbMath.h"
#include "memlink/arraylevel/voArrayNode.h"
#include "trimkit/COCircuit.h"
#include "trimkit/CalInput.h"
#include "trimkit/CalRunTime.h"
#include "trimkit/CalSensor.h"
#include "trimkit/HeaterLog.h"
#include "trimkit/TrimkitSettings.h"
#include "trimkit/clsErrors.h"
#include "trimkit/voCalProcedure.h"

namespace TRIMKIT_NS {

namespace {

const QString kHeater = QStringLiteral("eawPar_3");
const QString kCOReading = QStringLiteral("raChan_13");
constexpr float kTop = 65535;

// Fetched from the device on each call; nothing is cached between passes.
int32_t reading() {
    return CalSensor::arrayNode(kCOReading)->Value(true);
}

void sendSetting(float h) {
    CalSensor::arrayNode(kHeater)->setValue(vb::CLng(h), true);
}

}  // namespace

// An input not set raises before any conversion. With limitToCell a setting of 70000 becomes
// 65535. Without it, 70000 raises. A negative setting raises either way.
float COHeaterCalibration::setting(const char* key, bool limitToCell) {
    const VbVariant ohr = m_procedure.input(QString::fromLatin1(key));
    if (CalInput::isNotSet(ohr)) clsErrors::Raise(clsErrors::InputOutOfRange);
    float h = COCircuit::heaterSetting(vb::CSng(CalInput::number(ohr)));
    if (limitToCell && h > kTop) h = kTop;
    if (!(vb::RoundHalfEven(h) >= 0 && vb::RoundHalfEven(h) <= kTop))
        clsErrors::Raise(clsErrors::InputOutOfRange);
    return h;
}

void COHeaterCalibration::COHeaterStart() {
    try {
        start();
    } catch (...) {
        m_procedure.resetInputs({"cvHeaterStartOHR", "cvHeaterStartRIWA"});
        // A bare rethrow keeps the original error for the caller.
        throw;
    }
}

void COHeaterCalibration::start() {
    // The wet-air resistance plays no part in the start setting.
    sendSetting(setting("cvHeaterStartOHR", false));
}

void COHeaterCalibration::COHeaterCal() {
    try {
        calibrate();
    } catch (...) {
        m_procedure.resetInputs({"cvHeaterCalOHR", "cvHeaterCalRIWA"});
        throw;
    }
}

void COHeaterCalibration::calibrate() {
    float h = setting("cvHeaterCalOHR", true);
    const VbVariant riwaInput = m_procedure.input(QStringLiteral("cvHeaterCalRIWA"));
    if (CalInput::isNotSet(riwaInput)) clsErrors::Raise(clsErrors::InputOutOfRange);
    const float RIWA = vb::CSng(CalInput::number(riwaInput));
    const float h0 = h;

    // T decides the direction of each step. Only Tlo < reading < Thi ends the search. The
    // whole-number upper and lower bounds go only to the log.
    const float T = COCircuit::heaterTarget(COCircuit::heaterResistance(RIWA, 0));
    const float Thi = COCircuit::heaterTarget(COCircuit::heaterResistance(RIWA, +4000));
    const float Tlo = COCircuit::heaterTarget(COCircuit::heaterResistance(RIWA, -4000));
    const int32_t upper = vb::CLng(Thi);
    const int32_t lower = vb::CLng(Tlo);

    // The reading before any setting is sent is the first comparison base. A zero base forces
    // coarse mode on the first pass.
    int32_t prev = reading();
    float step = 10000;
    int readingsPerPass = 6;
    bool fine = false;
    int passes = 0;

    const HeaterLog log =
        HeaterLog::create(TrimkitSettings::heaterLogFolder(), Clock::current().now().date(),
                          CalSensor::sensor().SerialNr(false));
    for (;;) {
        // Lets the event loop run between passes. The pass counter stops the search after
        // kMaxPasses passes even when the step is still large.
        Clock::current().yield();
        if (++passes > kMaxPasses) clsErrors::Raise(clsErrors::CantCalibrateHeater);
        sendSetting(h);
        // Each pass waits at least one second per logged reading: about 6 s coarse and 21 s fine.
        // Only the reading taken after these decides the pass.
        for (int k = 0; k < readingsPerPass; ++k) {
            log.append(reading(), vb::CLng(h), upper, lower);
            CalRunTime::waitMoreThan(1.0);
        }
        const int32_t cur = reading();

        // A reading that has not moved, or a zero base, drops back to coarse mode with the full
        // step.
        if (prev == 0 || cur == prev) {
            fine = false;
            step = 10000;
            readingsPerPass = 6;
        } else if (cur < T && !fine) {
            step = step / 2;
            fine = true;
            readingsPerPass = 21;
        }

        // In coarse mode the heater only goes down. Fine mode moves up when the reading is below T
        // and down otherwise, clamped to 0..65535.
        if (cur < T && fine) {
            if (h == kTop) clsErrors::Raise(clsErrors::SignalTooLow);
            h = std::min(h + step, kTop);
        } else {
            h = std::max(h - step, 0.0f);
        }

        // The setting sent at the start of this pass is the one that settled.
        if (fine && Tlo < cur && cur < Thi) return;
        // Once the step is under 1000, a setting more than 17000 below the start setting is taken
        // as a signal too low.
        if (step < 1000 && h < h0 - 17000) clsErrors::Raise(clsErrors::SignalTooLow);
        // With the step under 5 the search gives up, raising the most specific error the last
        // reading supports.
        if (step < 5) {
            if (prev == cur) clsErrors::Raise(clsErrors::NoReactionAfterHeaterChange);
            if (cur > Thi) clsErrors::Raise(clsErrors::CODividerTooHigh);
            if (cur < Tlo) clsErrors::Raise(clsErrors::CODividerTooLow);
            clsErrors::Raise(clsErrors::CantCalibrateHeater);
        }
        // Fine mode halves the step each pass; from 5000 it falls under 5 after ten halvings.
        if (fine) step = step / 2;
        prev = cur;
    }
}

}  // namespace TRIMKIT_NS
