#pragma once

#include <QPointer>

#include "common/AnswerWatch.h"

class QLabel;
class QWidget;

namespace ventora {

// The line across the foot of a device window that says the device is not
// answering (lblNotAnswering). Installed as the answer watch while the window
// polls, it shows at the first attempt without an accepted reply and hides at
// the next accepted one, so that old values are never taken for live ones
// while the poll's retries run.
class NoAnswerIndicator : public AnswerWatch {
public:
    explicit NoAnswerIndicator(QWidget* window);
    ~NoAnswerIndicator() override;

    void attemptFailed() override;
    void answered() override;

    void show();
    void hide();
    bool isShown() const;
    // Keeps the line at the window's foot when the window's size changes.
    void place();

    static constexpr const char* Text = "Sensor not answering, trying again";

private:
    QPointer<QWidget> m_window;
    QPointer<QLabel> m_line;
};

}  // namespace ventora
