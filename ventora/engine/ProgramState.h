#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>

// The variables through which the program's windows, its start-up code and its
// own device protocol talk to each other. They live for the whole run and are
// used from the GUI thread only.
namespace ventora {

// Action posted by a menu item, button or text box of the device window; 0 = none.
extern int32_t ActionCode;
// Outcome of the last action: empty = success, "Avbryt" = cancelled by the
// technician, anything else = an error text to show. The direct protocol
// stops as soon as this is no longer empty.
extern QString StatusText;
// Set by the wait window's Cancel; the central-unit windows forward it to
// their connection object.
extern bool CancelFlag;
// Progress (0..100) and doing-text of the running direct-protocol transfer,
// shown by the wait window's timer.
extern uint8_t ProgressPercent;
extern QString ActionText;
// The program folder followed by one path separator.
extern QString AppPath;
// A help page of the program ("helpComSet.html", "Support/help9.html"):
// found without regard to case in AppPath, or in the program's folder before
// AppPath is set; a page that is not there gets the path it would have.
QString HelpPagePath(const QString& page);
// Seconds between the M7310 window's measurement polls.
extern int16_t UpdatePeriod;
// The device window chosen by the start procedure.
extern QPointer<QObject> CurrentForm;

// The text the wait window's Cancel leaves in StatusText.
inline const QString& CancelText() {
    static const QString text = QStringLiteral("Avbryt");
    return text;
}

// Everything back to its start values (tests).
void ResetProgramState();

}  // namespace ventora
