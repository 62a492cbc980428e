#pragma once

#include <QPointer>
#include <QString>

#include "common/AnswerWatch.h"

class QLabel;
class QWidget;

namespace ventora {

// The line across the foot of a device window that says the device is not
// answering (lblNotAnswering). Installed as the answer watch while the window
// polls, it shows at the first attempt without an accepted reply and hides at
// the next accepted one, so that old values are never taken for live ones
// while the poll's retries run. The same line says that another unit answers
// than the window's own, from the poll that found it until a poll finds the
// window's unit again; a poll whose attempts fail meanwhile says that first.
class NoAnswerIndicator : public AnswerWatch {
public:
    explicit NoAnswerIndicator(QWidget* window);
    ~NoAnswerIndicator() override;

    void attemptFailed() override;
    void answered() override;

    // The device is not answering; hide() ends that.
    void show();
    void hide();
    bool isShown() const;
    // What the line says while no attempt fails: that another unit answers,
    // or, with an empty text, nothing.
    void showAnotherUnit(const QString& text);
    bool anotherUnitShown() const;
    // Keeps the line at the window's foot when the window's size changes.
    void place();

    static constexpr const char* Text = "Sensor not answering, trying again";

private:
    void showLine(const QString& text);

    QPointer<QWidget> m_window;
    QPointer<QLabel> m_line;
    bool m_notAnswering = false;
    QString m_anotherUnit;
};

}  // namespace ventora
