// The user-information bytes at Ba_UserInfo and the logger block at
// Ba_TWAarray: four logger parameter records, then one cell per two-byte entry
// of each logger's ring buffer, at the buffer address and for the size that
// the records hold.

#include "memlink/arraylevel/MapBuilder.h"
#include "memlink/arraylevel/MapSections.h"
#include "memlink/link/clsAdressLevel.h"
#include "memlink/link/mdlCom.h"

namespace MEMLINK_NS::mapsections {

namespace {

using namespace mapwords;

// clang-format off
// Only when U, read from Ba_UserInfo, is below 65535.
constexpr MapRow kUserInfoRows[] = {
//   Parent          Name                   Key                      Address       Bytes Type Order Mask Maps  Loop
    {"EEPROM",       "UserInfo",            "eaUserInfo",            "0",          0,    EE,  0,    "0", Both},
    {"UserInfo",     "UserInfo_<n>",        "eaUserInfo_<n>",        "U + n",      1,    EE,  0,    "0", Both, "n = 0..155"},
};

// Only when T, read from Ba_TWAarray, is below 65535.
constexpr MapRow kLoggParRows[] = {
//   Parent          Name                   Key                      Address       Bytes Type Order Mask Maps   Loop       Span
    {"EEPROM",       "Loggers",             "eaLoggers",             "0",          0,    EE,  0,    "0", P7},
    {"Loggers",      "LoggPar",             "eaLoggPar",             "0",          0,    EE,  0,    "0", P7},
    {"EEPROM",       "LoggPar",             "eaLoggPar",             "0",          0,    EE,  0,    "0", Flash},
    {"LoggPar",      "LoggPar_<n>",         "eaLoggPar_<n>",         "0",          0,    EE,  0,    "0", Both,  "n = 0..3", 5},
    {"LoggPar_<n>",  "LoggBufferSize_<n>",  "eaLoggBufferSize_<n>",  "T + 8n",     2,    EE,  0,    "0", Both},
    {"LoggPar_<n>",  "LoggStartValue_<n>",  "eaLoggStartValue_<n>",  "T + 8n + 2", 2,    EE,  0,    "0", Both},
    {"LoggPar_<n>",  "LoggBufferPtr_<n>",   "eaLoggBufferPtr_<n>",   "T + 8n + 4", 2,    EE,  0,    "0", Both},
    {"LoggPar_<n>",  "LoggReserved_<n>",    "eaLoggReserved_<n>",    "T + 8n + 6", 2,    EE,  0,    "0", Both},
    {"Loggers",      "LoggChannels",        "eaLoggChannels",        "0",          0,    EE,  0,    "0", P7},
    {"EEPROM",       "LoggChannels",        "eaLoggChannels",        "0",          0,    EE,  0,    "0", Flash},
};

// Logger n, then its entry j at B, the buffer address of logger n.
constexpr MapRow kLoggChannelRows[] = {
    {"LoggChannels",     "LoggChannel_<n>",     "eaLoggChannel_<n>",     "0",          0,    EE,  0,    "0", Both},
};
constexpr MapRow kLoggItemRows[] = {
    {"LoggChannel_<n>",  "LoggItem_<n>-<j>",    "eaLoggItem_<n>-<j>",    "B + 2j",     2,    EE,  0,    "0", Both},
};
// clang-format on

}  // namespace

void buildUserInfoLogger(MapBuilder& b) {
    const int32_t userInfo = b.read(QStringLiteral("eaBa_UserInfo"));
    if (userInfo < 65535) {
        b.set('U', userInfo);
        b.add(kUserInfoRows);
    }

    const int32_t twaArray = b.read(QStringLiteral("eaBa_TWAarray"));
    if (twaArray >= 65535) return;
    b.set('T', twaArray);
    b.add(kLoggParRows);

    // A buffer can hold no more two-byte entries than the EEPROM has room
    // for; a larger size is an erased or damaged record, and its logger gets
    // no items rather than a map of tens of thousands of nodes.
    const int32_t entriesInEEPROM = gAdressLevel->MemSize(voEEPROM) / 2;
    for (int32_t n = 0; n <= 3; ++n) {
        b.set('n', n);
        b.add(kLoggChannelRows);
        const int32_t size = b.read(QStringLiteral("eaLoggBufferSize_%1").arg(n));
        const int32_t buffer = b.read(QStringLiteral("eaLoggBufferPtr_%1").arg(n));
        if (size >= 65535 || size > entriesInEEPROM) continue;
        b.set('B', buffer);
        b.reserveChildren("LoggChannel_<n>", size);
        for (int32_t j = 0; j < size; ++j) {
            // The platform-7 map ends a buffer whose entries would run past
            // the top of the address space (counting entries, not bytes).
            if (b.map() == Maps::P7 && buffer + j > 65535) break;
            b.set('j', j);
            b.add(kLoggItemRows);
        }
    }
}

std::vector<Table> userInfoLoggerTables() {
    return {{"UserInfo", kUserInfoRows},
            {"LoggPar", kLoggParRows},
            {"LoggChannel", kLoggChannelRows},
            {"LoggItem", kLoggItemRows}};
}

}  // namespace MEMLINK_NS::mapsections
