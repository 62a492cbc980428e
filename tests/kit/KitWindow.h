#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "ventora/app/SensorWindow.h"

class QLineEdit;
class QPushButton;

// A device window with one text box and a send button, which records its
// commits and actions in one list, in order.
class KitWindow : public ventora::SensorWindow {
    Q_OBJECT

public:
    KitWindow();

    bool FormUpdateInit() override { return true; }
    bool FormUpdate() override { return true; }
    void SimMode(bool) override {}
    bool FormRead() override { return true; }
    void RunActionMethod(int code) override;
    bool Poll() override {
        if (onPoll) onPoll();
        return true;
    }

    QLineEdit* box;
    QLineEdit* other;
    QPushButton* send;
    // "commit:<text>" and "action:<code>:<text>", the box's text at the time.
    std::vector<QString> log;
    // Runs inside each action, after it is logged, and inside each poll.
    std::function<void(int)> onAction;
    std::function<void()> onPoll;
};
