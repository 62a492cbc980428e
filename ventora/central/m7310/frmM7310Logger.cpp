/*
 * Shows and changes which two channels the unit's logger records and how often it logs, and
 * estimates how many days the log buffer covers. Every value comes from a device-model cell read
 * through cell(). The two logger-value cells keep the channel in their low four bits, and the
 * timer cell keeps an interval code above its low byte, so each write puts in the new field and
 * keeps the rest of the word as read. Writes go through a VerifiedWrite::Change, whose outcome
 * picks the success or failure message. load() fills the boxes once at construction, and
 * showInterval() refreshes the minutes after an interval change.
 */
#include "ventora/central/m7310/frmM7310Logger.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>

#include "common/VbError.h"
#include "common/VbMath.h"
#include "common/VbVariant.h"
#include "memlink/arraylevel/clsArrayLevel.h"
#include "memlink/arraylevel/voArrayNode.h"
#include "memlink/link/ISensMem.h"
#include "platform/Dialogs.h"
#include "ventora/central/m7310/Functions.h"
#include "ventora/central/m7310/VerifiedWrite.h"
#include "ventora/central/m7310/snsM7310.h"
#include "ventora/engine/Common.h"
#include "ventora/engine/NumberRange.h"
#include "ventora/engine/snscom.h"

namespace ventora {

namespace {

// The low four bits of a logger-value cell hold its channel number, which indexes
// snsM7310::DisplayModes(); changeValues keeps the other bits with the 0xFFF0 mask.
constexpr int32_t kChannelBits = 0x0F;
// A seven-bit interval code taken from bits 8-14 of the timer cell; as the largest code, it also
// sets the top of the accepted minutes range.
constexpr int32_t kIntervalCodeBits = 0x7F;
constexpr double kMinutesPerDay = 1440.0;
// The cell whose value btnEstimate_Click multiplies by the interval to get the minutes the buffer
// spans.
const QString kBufferSize = QStringLiteral("eaLoggBufferSize_0");

void tell(const QString& text) {
    Dialogs::current().messageBox(text);
}

// The whole minutes typed, from 1 to the longest interval the unit's codes
// give, 2048; nothing, once the range has been told, for any other text.
// The box counts whole minutes: the codes below a minute would log every
// few seconds while it showed 1.
std::optional<int16_t> minutesOf(const QLineEdit* box) {
    // The upper bound is the longest interval in minutes: the seconds of the highest code divided
    // by 60.
    const NumberRange range(QStringLiteral("Logger interval"), 1,
                            Functions::LoggerIntervalSeconds(kIntervalCodeBits) / 60.0,
                            QStringLiteral("minute(s)"));
    const std::optional<double> typed = range.answer(box->text());
    if (!typed) {
        tell(range.message());
        return std::nullopt;
    }
    return vb::CInt(*typed);
}

}  // namespace

// load() runs last because it fills and selects the combo boxes and the minutes box built above.
frmM7310Logger::frmM7310Logger(memlink::ISensMem& sens, const snsM7310& settings, QWidget* parent)
    : ExchangeDialog(parent), m_sens(sens), m_settings(settings) {
    setObjectName(QStringLiteral("frmM7310Logger"));
    setWindowTitle(QStringLiteral("Logger Configuration"));

    auto* values = new QGroupBox(QStringLiteral("Logger values"), this);
    auto* valuesGrid = new QGridLayout(values);
    m_cmbLoggerValue1 = new QComboBox(values);
    m_cmbLoggerValue1->setObjectName(QStringLiteral("cmbLoggerValue1"));
    m_cmbLoggerValue2 = new QComboBox(values);
    m_cmbLoggerValue2->setObjectName(QStringLiteral("cmbLoggerValue2"));
    valuesGrid->addWidget(new QLabel(QStringLiteral("Value 1:"), values), 0, 0);
    valuesGrid->addWidget(m_cmbLoggerValue1, 0, 1);
    valuesGrid->addWidget(new QLabel(QStringLiteral("Value 2:"), values), 1, 0);
    valuesGrid->addWidget(m_cmbLoggerValue2, 1, 1);
    auto* btnValues = new QPushButton(QStringLiteral("Update logger values"), values);
    btnValues->setObjectName(QStringLiteral("btnChangeValues"));
    valuesGrid->addWidget(btnValues, 2, 0, 1, 2);

    auto* interval = new QGroupBox(QStringLiteral("Logger interval"), this);
    auto* intervalLayout = new QVBoxLayout(interval);
    auto* row = new QHBoxLayout;
    m_txtMinutes = new QLineEdit(interval);
    m_txtMinutes->setObjectName(QStringLiteral("txtMinutes"));
    row->addWidget(new QLabel(QStringLiteral("Log value every"), interval));
    row->addWidget(m_txtMinutes);
    row->addWidget(new QLabel(QStringLiteral("minute(s)"), interval));
    intervalLayout->addLayout(row);
    auto* btnInterval = new QPushButton(QStringLiteral("Update logger interval"), interval);
    btnInterval->setObjectName(QStringLiteral("btnChangeInterval"));
    auto* btnEstimate = new QPushButton(QStringLiteral("Estimate total logger period"), interval);
    btnEstimate->setObjectName(QStringLiteral("btnEstimate"));
    intervalLayout->addWidget(btnInterval);
    intervalLayout->addWidget(btnEstimate);

    auto* btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(values);
    layout->addWidget(interval);
    layout->addWidget(btnCancel);

    connectExchange(btnValues, [this] { btnChangeValues_Click(); });
    connectExchange(btnInterval, [this] { btnChangeInterval_Click(); });
    connectExchange(btnEstimate, [this] { btnEstimate_Click(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    load();
}

// Reads the cell's current value through the device model; every caller runs it inside a try block
// that turns a VbError into a message.
int32_t frmM7310Logger::cell(const QString& key) {
    return m_sens.ArrayLevel()->GetNode(key)->Value(true);
}

void frmM7310Logger::load() {
    // Without the unit the choices stay unselected and the interval empty;
    // the technician learns why instead of facing an empty dialog.
    try {
        // Only the channel field decides the selection; changeValues carries the word's other bits
        // over when it writes.
        const int32_t ch1 = cell(m_settings.Log1Node()) & kChannelBits;
        const int32_t ch2 = cell(m_settings.Log2Node()) & kChannelBits;
        const QStringList names = snsM7310::DisplayModes();
        int selected1 = -1;
        int selected2 = -1;
        // The boxes list only the available channels, so a box index is not a channel number. The
        // index of the matching entry is remembered instead, and a stored channel that is not
        // listed leaves the index at -1, which shows no selection.
        for (const int32_t channel : snsM7310::AvailableChannels()) {
            m_cmbLoggerValue1->addItem(names.at(channel));
            m_cmbLoggerValue2->addItem(names.at(channel));
            if (channel == ch1) selected1 = m_cmbLoggerValue1->count() - 1;
            if (channel == ch2) selected2 = m_cmbLoggerValue2->count() - 1;
        }
        m_cmbLoggerValue1->setCurrentIndex(selected1);
        m_cmbLoggerValue2->setCurrentIndex(selected2);
        // It sits inside the same try, so a failed timer read is reported like a failed channel
        // read.
        showInterval();
    } catch (const VbError& e) {
        tell(e.text());
    }
}

void frmM7310Logger::showInterval() {
    // A timer word of 0x0A05, for example, gives code 0x0A: the byte above the low byte, cut to
    // seven bits.
    const int32_t code = Common::ShiftRight(cell(m_settings.LogTimerNode()), 8) & kIntervalCodeBits;
    // Rounded up to a whole minute, so an interval of a few seconds shows as 1 and not 0.
    const float minutes = Common::RoundUpPositive(Functions::LoggerIntervalSeconds(code) / 60.0f);
    m_txtMinutes->setText(QString::number(static_cast<int32_t>(minutes)));
}

bool frmM7310Logger::changeValues(VerifiedWrite::Change& change) {
    const QStringList names = snsM7310::DisplayModes();
    // Logging channel 0 would record nothing: a box without a choice is
    // refused rather than written.
    if (m_cmbLoggerValue1->currentIndex() < 0 || m_cmbLoggerValue2->currentIndex() < 0)
        return false;
    // IndexOfText finds the choice's position in the channel-numbered name list, so the result is
    // the channel itself. With a cell of 0x0123 and CO2 (channel 5) chosen, the word written is
    // 0x0125.
    const int32_t new1 = (cell(m_settings.Log1Node()) & 0xFFF0) |
                         Functions::IndexOfText(names, m_cmbLoggerValue1->currentText());
    const int32_t new2 = (cell(m_settings.Log2Node()) & 0xFFF0) |
                         Functions::IndexOfText(names, m_cmbLoggerValue2->currentText());
    // The last argument is true only on the final write of the change. If the first write fails,
    // the second cell is not touched.
    if (!change.write(m_settings.Log1Node(), new1, false)) return false;
    return change.write(m_settings.Log2Node(), new2, true);
}

void frmM7310Logger::btnChangeValues_Click() {
    VerifiedWrite::Change change(m_sens);
    // done stays false when a VbError breaks off the writes, and lost then records whether
    // LostOnTheLine counts the error as a lost exchange. failedText uses lost together with what
    // the change has already written.
    bool done = false;
    bool lost = false;
    try {
        done = changeValues(change);
    } catch (const VbError& e) {
        lost = VerifiedWrite::LostOnTheLine(e);
    }
    tell(done ? VerifiedWrite::ChangeMadeText(m_sens, QStringLiteral("Logger values changed"))
              : change.failedText(QStringLiteral("Could not change logger values"), lost));
}

void frmM7310Logger::btnChangeInterval_Click() {
    const std::optional<int16_t> minutes = minutesOf(m_txtMinutes);
    // minutesOf has already reported invalid text, and nothing is sent to the unit.
    if (!minutes) return;
    VerifiedWrite::Change change(m_sens);
    try {
        const int32_t current = cell(m_settings.LogTimerNode());
        // The code goes into bits 8 and up, and the low byte of the current word is kept: current
        // 0x0A05 with code 12 becomes 0x0C05.
        const int32_t value = Functions::LoggerIntervalCode(*minutes) * 256 | (current & 0xFF);
        // A refused write is turned into a VbError so that the single catch below builds the
        // failure message.
        if (!change.write(m_settings.LogTimerNode(), value, true)) throw VbError::invalidArgument();
        // The unit knows only the intervals of its code table: show the one
        // it took.
        showInterval();
        tell(VerifiedWrite::ChangeMadeText(m_sens, QStringLiteral("Log interval changed")));
    } catch (const VbError& e) {
        tell(change.failedText(QStringLiteral("Could not change logger period"),
                               VerifiedWrite::LostOnTheLine(e)));
    }
}

void frmM7310Logger::btnEstimate_Click() {
    const std::optional<int16_t> minutes = minutesOf(m_txtMinutes);
    if (!minutes) return;
    try {
        // The read happens inside the try, so a failed read and a product that vb::ToLong does not
        // accept both end in the message below.
        const int32_t words = cell(kBufferSize);
        const int32_t product = vb::ToLong(static_cast<int64_t>(*minutes) * words);
        // Rounded to one decimal: 10 minutes with a value of 4096 gives 40960 / 1440 = 28.44,
        // shown as 28.4 days.
        const double days = vb::Round(product / kMinutesPerDay, 1);
        tell(QStringLiteral("Estimated total logger period = ") + VbVariant(days).toString() +
             QStringLiteral(" days"));
    } catch (const VbError&) {
        tell(
            QStringLiteral("Could not estimate total logger period. Please check logger value in "
                           "textbox."));
    }
}

}  // namespace ventora
