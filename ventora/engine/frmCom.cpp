/*
 * Hands out Comm1 as the port with the current COM number from one static port table. Line
 * settings are applied only while that port is closed, and changing the number first closes the
 * port that is open.
 */
#include "ventora/engine/frmCom.h"

#include "platform/ComPortTable.h"

namespace ventora {

namespace {
int16_t g_commPort = 1;
}

ComPortTable& frmCom::ports() {
    static ComPortTable table;
    return table;
}

ComPort& frmCom::Comm1() {
    ComPort& port = ports().port(g_commPort);
    if (!port.PortOpen() && port.Settings() != QLatin1String(LineSettings))
        port.setSettings(QString::fromLatin1(LineSettings));
    return port;
}

int16_t frmCom::CommPort() {
    return g_commPort;
}

void frmCom::setCommPort(int16_t comNumber) {
    // Choosing the same number again returns early, so an open port stays open.
    if (comNumber == g_commPort) return;
    closeComm1();
    g_commPort = comNumber;
}

void frmCom::closeComm1() {
    try {
        ComPort& port = ports().port(g_commPort);
        if (port.PortOpen()) port.setPortOpen(false);
    } catch (...) {
    }
}

}  // namespace ventora
