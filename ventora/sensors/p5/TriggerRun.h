#pragma once

// A simulated trigger: idle, running from its firing for its duration, then
// idle again at the first step at or after its end. Times are seconds on a
// monotonic clock, so a run that spans midnight ends on time.
namespace ventora::sensors::p5 {

class TriggerRun {
public:
    // Starts a run of duration seconds at now; refused (false) while a run is
    // on or for a duration that is not above 0.
    bool fire(double now, double duration);
    // The share of the run that has passed at now, 0..1.
    double progress(double now) const;
    // Ends the run when now has reached its end; true when it ended.
    bool finishIfDue(double now);
    bool running() const { return m_running; }
    void reset() { m_running = false; }

private:
    bool m_running = false;
    double m_start = 0.0;
    double m_end = 0.0;
};

}  // namespace ventora::sensors::p5
