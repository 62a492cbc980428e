#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "ventora/app/SensorWindow.h"

// A device window for the tests of the start-up sequence and the command
// loop: it has the controls every window has and records what is asked of it.
class TestWindow : public ventora::SensorWindow {
    Q_OBJECT

public:
    explicit TestWindow(const QString& name);

    bool FormUpdateInit() override;
    bool FormUpdate() override;
    void SimMode(bool SimOn) override;
    bool FormRead() override;
    void RunActionMethod(int code) override;
    bool Poll() override;
    void AfterAction() override { ++afterActions; }
    bool ReadyToClose() override { return onReadyToClose ? onReadyToClose() : true; }
    void Simulate() override;
    int PollPeriodMs() const override { return pollPeriodMs; }

    QString name;
    bool initResult = true;
    QString initStatus;
    bool pollResult = true;
    int pollPeriodMs = 2000;
    int initCalls = 0;
    int updateCalls = 0;
    int readCalls = 0;
    int polls = 0;
    int afterActions = 0;
    int simulations = 0;
    std::vector<bool> simModes;
    std::vector<int> actions;
    std::function<void(int)> onAction;
    std::function<void()> onPoll;
    // The closing question; by default the window may close.
    std::function<bool()> onReadyToClose;
};
