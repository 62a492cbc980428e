#pragma once

#include <cstdint>

class ComPortTable;

// The older build seen from a translation unit of the current one: both
// builds declare the same names in their own namespaces, so one translation
// unit can include the headers of only one of them.
namespace bothbuilds {

struct LegacyState {
    bool onLine;
    int16_t comPort;
    int16_t comID;
    bool cancel;
    int protokoll;
};

LegacyState legacyState();
void legacyReset();
void legacyConnect(int16_t port, int16_t id);
void legacyCancel();
void legacySetProtokoll(int protokoll);
ComPortTable& legacyPorts();
// Platform of an offline image holding this part byte; the error number when refused.
int legacyPlatformOfPart(uint8_t part);

}  // namespace bothbuilds
