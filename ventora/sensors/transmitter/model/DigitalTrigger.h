#pragma once

// The simulated digital trigger: started by the trigger button, it stays
// active for its time (seconds or minutes) while a progress line grows over
// its reference segment. Time runs on the monotonic clock of the Clock
// interface, so a trigger across midnight ends on time and tests run it on
// virtual time.
namespace ventora::transmitter {

class DigitalTrigger {
public:
    // A line in twips, first end (x1, y1) to second end (x2, y2).
    struct Segment {
        int x1, y1, x2, y2;
    };
    // The fixed segment the progress line grows over, in the positive or the
    // negative level's picture.
    static Segment reference(bool positiveLevel);

    // Starts a trigger of time seconds (minutes when inMinutes). Nothing
    // happens, and false comes back, for a time of 0 or below or while a
    // trigger runs.
    bool start(float time, bool inMinutes);
    bool running() const { return m_running; }

    struct Step {
        double x1;   // the progress line's first-end x
        bool ended;  // the time has run out; the trigger is idle again
    };
    // One animation step at the clock's present reading.
    Step step(bool positiveLevel);

private:
    bool m_running = false;
    double m_start = 0;
    double m_end = 0;
};

}  // namespace ventora::transmitter
