#pragma once

#include <QDialog>

#include "common/BuildVariant.h"
#include "trimkit/LiveReadingDialog.h"
#include "trimkit/ReadingChart.h"

class QLabel;
class QPushButton;
class QTimer;

namespace TRIMKIT_NS {

class ReadingChartView;

// The live-reading dialog: a three-line instruction, the latest raw CO2
// signal, a chart of the last ten readings taken every 2 seconds, and
// "Cancel" / "Next". Closing it through its window frame counts as "Cancel".
class frmShowReading : public QDialog {
    Q_OBJECT

public:
    explicit frmShowReading(QWidget* parent = nullptr);

    // All samples 0, an empty chart, no cancel.
    void Clear();
    // Shows the dialog modally with the first instruction line, reading
    // through `read` from the first timer tick on; true for "Next".
    bool showModal(const QString& firstLine, const LiveReadingDialog::Reader& read);

    bool blnCancelPressed = false;
    const ReadingChart& chart() const { return m_chart; }

public slots:
    // One reading: the label, the window of samples and the chart.
    void Timer1_Timer();

protected:
    bool event(QEvent* e) override;

private:
    void Command1_Click();
    void Command2_Click();
    void reject() override;

    QLabel* m_label4;
    QLabel* m_label2;
    ReadingChartView* m_picture;
    QTimer* m_timer;
    ReadingChart m_chart;
    LiveReadingDialog::Reader m_read;
    // A reading waits on the line and lets events run; the timer falling
    // due meanwhile must not start a second exchange inside it.
    bool m_reading = false;
};

}  // namespace TRIMKIT_NS
