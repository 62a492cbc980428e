#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class Clock;

// One serial port as the device link and the program's own protocol use it:
// explicit open and close with a readable state, the line settings as text
// ("9600,n,8,1"), output that does not wait for the bytes to leave, a count of
// waiting input, taking all waiting input as raw bytes, and the RTS and DTR
// lines. Errors are thrown as VbError.
class ComPort {
public:
    virtual ~ComPort() = default;

    virtual bool PortOpen() const = 0;
    virtual void setPortOpen(bool open) = 0;

    virtual QString Settings() const = 0;
    // Applies at once when open, and at the next open otherwise.
    virtual void setSettings(const QString& settings) = 0;

    virtual void Output(const QByteArray& bytes) = 0;
    virtual int InBufferCount() = 0;
    virtual QByteArray Input() = 0;

    virtual bool RTSEnable() const = 0;
    virtual void setRTSEnable(bool enable) = 0;
    virtual bool DTREnable() const = 0;
    virtual void setDTREnable(bool enable) = 0;

    // Blocks until more input has arrived or msecs have passed; true when
    // input is waiting. Never spins.
    virtual bool waitForInput(int msecs) = 0;

    // Blocks until at least `count` bytes are waiting or msecs have passed;
    // returns the number waiting. A port that knows its line speed may sleep
    // through the line time of the bytes still to come rather than wake for
    // each of them. Never spins.
    virtual int waitForCount(int count, int msecs);

    // Lets the device go for good if a closed port still keeps it, so that
    // the next open really opens it again (a retry that reopens the port to
    // recover the line needs that). Ports that keep nothing do nothing.
    virtual void releaseDevice() {}
};

// Line settings parsed from the control's text form "baud,parity,data,stop".
struct LineSettings {
    int baud = 9600;
    char parity = 'n';  // n, e, o, m, s
    int dataBits = 8;
    int stopBits = 1;

    // Error 380 ("Invalid property value") for text that is not a setting.
    static LineSettings parse(const QString& text);
    // Bits on the line per character: start, data, parity and stop bits.
    int bitsPerCharacter() const { return 1 + dataBits + (parity == 'n' ? 0 : 1) + stopBits; }
    double characterSeconds() const { return bitsPerCharacter() / static_cast<double>(baud); }
};

// Waits until at least `count` bytes are waiting on the port or the clock has
// run `seconds` past now; yields to the event loop before every look when asked
// to. Returns the number of bytes waiting at the end. Time-outs run on the
// monotonic clock. `shortLook`, when given, is told each moment a look found
// fewer than `count` bytes waiting: the bytes that end the wait came after
// the last of them.
int waitForBytes(ComPort& port, int count, double seconds, Clock& clock, bool yieldEachPoll = true,
                 const std::function<void(double)>& shortLook = {});
