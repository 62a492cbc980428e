/*
 * Runs iLogger against an emulated sensor on COM1, on virtual time. It checks what the logger
 * reads, what it writes back to the device and what it tells the user. The fixture lays out two
 * logger rings, their write positions and a status byte in the device's EEPROM and RAM, then
 * connects the link and initialises the logger. Each test calls getLogs for one logger and checks
 * the decoded logs, the dialogs shown, the status byte left behind and the LoggerData.txt dump.
 * statusTrace rebuilds, from the emulator's frame log, the status values written and whether each
 * buffer read happened while the status was masked. duringBufferRead and recoverAfterFailure hook
 * the link's signals to fail or cancel a transfer midway.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "DeviceEmulator.h"
#include "DeviceOnCom.h"
#include "FileSizeLimit.h"
#include "ScriptedDialogs.h"
#include "VoBusDeviceFrames.h"
#include "common/Clock.h"
#include "histora/iLogger.h"
#include "memlink/arraylevel/clsArrayLevel.h"
#include "memlink/arraylevel/voArrayNode.h"
#include "memlink/link/ISensMem.h"
#include "memlink/link/mdlCom.h"
#include "platform/UserSettings.h"

using histora::iLogger;
using histora::LogData;

// A central unit's loggers read from the emulated device on COM1, in process
// on virtual time.
namespace {

constexpr int kEepromSize = 8192;
constexpr int kLoggerTable = kEepromSize - 2048;  // Ba_TWAarray
constexpr int kStatusByte = 365;                  // raRegStat_10 is its low nibble
constexpr uint8_t kStatusHigh = 0xA0;             // raRegStat_11, which the read must leave alone

// A logger ring as placed in EEPROM: its start address and its 16-bit words, kept so traces and
// hooks can find its address range.
struct Logger {
    int start;
    std::vector<uint16_t> words;
};

const QString kLoggerError = QStringLiteral("LoggerError");
// The text expected when the status could not be written back.
const QString kTurnedOff = QStringLiteral(
    "LoggerError\n\r\n\rLogger is now turned off!\n\rTo turn it on again: exit program and restart "
    "sensor.");

class iLoggerDevice : public ::testing::Test {
protected:
    // m_dialogs is declared before m_scopedDialogs, so it already exists when it is handed over
    // here.
    iLoggerDevice() : m_scopedDialogs(m_dialogs) {
        memlink::resetLibraryState();
        // The per-user data folder, kept in the test's own folder and not
        // made unless something is written there.
        qputenv("VENTORA_DATA_DIR", dataFolder().toLocal8Bit());
        // Settings are kept under the temporary folder so that the DumpFolder setting saved below
        // stays within this test.
        UserSettings::setStorageFolder(m_dir.filePath(QStringLiteral("settings")));
        QDir().mkpath(dumpFolder());
        UserSettings::SaveSetting(QStringLiteral("Histora"), QStringLiteral("DumpFolder"),
                                  dumpFolder());

        // The logger table's address is stored as a word at kEepromSize - 6. Each logger has an
        // 8-byte table entry holding its word count at offset 0 and its start address at offset 4.
        setWord(kEepromSize - 6, kLoggerTable);
        // Logger 0's write position, 0x1000 + 10, makes byte index 10 (word 5, value 0x0000) the
        // termination word; logger 1's termination word is its last one, at index 6.
        setLogger(0, {0x1000, {0x8002, 0x0010, 0x0011, 0x8002, 0x0020, 0x0000, 0xFFFF, 0xFFFF}});
        setLogger(1, {0x1100, {0x8002, 0x0001, 0x0002, 0x1234}});
        setWritePosition(0, 0x1000 + 10);
        setWritePosition(1, 0x1100 + 6);
        // Nibble 0x7 combined with the fixed high nibble gives a status byte of 0xA7.
        setStatus(0x7);

        // Connects the link on port 1, the COM1 the emulator sits on, before Init hands that link
        // to the logger.
        m_sens.Connect(1, -1, 0, 0);
        m_logger.Init(&m_sens);
    }

    // Clears the settings folder and the data-folder variable so that later tests do not keep
    // pointing into this test's temporary folder.
    ~iLoggerDevice() override {
        UserSettings::setStorageFolder(QString());
        qunsetenv("VENTORA_DATA_DIR");
    }

    QString dumpFolder() const { return m_dir.filePath(QStringLiteral("dumps")); }
    QString dataFolder() const { return m_dir.filePath(QStringLiteral("data")); }

    // EEPROM words are stored high byte first.
    void setWord(int eepromAddress, int value) {
        m_emu.setEeprom(eepromAddress,
                        {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value & 0xFF)});
    }
    void setLogger(int n, const Logger& logger) {
        m_loggers[n] = logger;
        setWord(kLoggerTable + 8 * n, static_cast<int>(logger.words.size()));
        setWord(kLoggerTable + 8 * n + 4, logger.start);
        for (size_t i = 0; i < logger.words.size(); ++i)
            setWord(logger.start + 2 * static_cast<int>(i), logger.words[i]);
    }
    void setWritePosition(int n, int position) {
        // Write positions are RAM words at 802 + 8 * n, stored high byte first and given as
        // absolute EEPROM addresses.
        m_emu.setRam(802 + 8 * n,
                     {static_cast<uint8_t>(position >> 8), static_cast<uint8_t>(position & 0xFF)});
    }
    void setStatus(int nibble) {
        m_emu.setRam(kStatusByte, {static_cast<uint8_t>(kStatusHigh | nibble)});
    }
    int status() const { return m_emu.ram(kStatusByte); }

    std::vector<LogData> logs() {
        std::vector<LogData> out;
        for (const auto& log : *m_logger.Loggs()) out.push_back(*log);
        return out;
    }

    // What the device saw of its status register around the reads of logger
    // n's buffer, from the frames it received.
    struct StatusTrace {
        std::vector<int> written;  // low nibbles, in order
        int bufferReads = 0;
        int bufferReadsUnmasked = 0;
    };
    // Walks the received frames in order. A write to the status byte must keep its high nibble and
    // sets the current nibble. A read of EEPROM inside logger n's buffer counts as unmasked unless
    // the current nibble equals initialNibble & 0xB, which is 0x3 when starting from 0x7.
    StatusTrace statusTrace(int n, int initialNibble) const {
        const auto profile = m_emu.profile();
        const Logger& logger = m_loggers.at(n);
        const int end = logger.start + 2 * static_cast<int>(logger.words.size());
        StatusTrace trace;
        int nibble = initialNibble;
        for (const auto& entry : m_emu.frameLog().entries()) {
            // Frames shorter than two bytes or not accepted by the parser are skipped.
            if (entry.direction != emu::Direction::Received || entry.bytes.size() < 2) continue;
            const auto parsed =
                emu::vobus::parseRequest(entry.bytes, profile.addressLayout(), profile.commandSet);
            if (parsed.verdict != emu::vobus::RequestVerdict::Accepted) continue;
            if (const auto* w = std::get_if<emu::vobus::WriteRequest>(&parsed.request)) {
                if (w->memory == emu::vobus::Memory::Ram && w->address == kStatusByte) {
                    EXPECT_EQ(w->data.at(0) & 0xF0, kStatusHigh) << "the other nibble was changed";
                    nibble = w->data.at(0) & 0x0F;
                    trace.written.push_back(nibble);
                }
            } else if (const auto* r = std::get_if<emu::vobus::ReadRequest>(&parsed.request)) {
                if (r->memory == emu::vobus::Memory::Eeprom && r->address >= logger.start &&
                    r->address < end) {
                    ++trace.bufferReads;
                    if (nibble != (initialNibble & 0xB)) ++trace.bufferReadsUnmasked;
                }
            }
        }
        return trace;
    }

    // Runs action once the device has answered the first read of logger n's
    // buffer, in the middle of the transfer.
    void duringBufferRead(int n, std::function<void()> action) {
        // On each Progress signal, looks in the frame log for a note that begins with a read of
        // the buffer's start address, and the done flag makes action run once. Tests clear the
        // frame log beforehand so that reads from an earlier getLogs do not set it off at once.
        QObject::connect(&m_sens, &memlink::ISensMem::Progress, &m_sens,
                         [this, n, action, done = false](int) mutable {
                             if (done) return;
                             const std::string read =
                                 "read EEPROM " + std::to_string(m_loggers.at(n).start) + " ";
                             for (const auto& entry : m_emu.frameLog().entries()) {
                                 if (entry.note.rfind(read, 0) == 0) {
                                     done = true;
                                     action();
                                     return;
                                 }
                             }
                         });
    }
    // The link works again as soon as the failure has ended the transfer.
    void recoverAfterFailure() {
        QObject::connect(&m_sens, &memlink::ISensMem::ComLogg, &m_sens,
                         [this](const QString& text) {
                             // Clearing the faults lets the status write that follows the failure
                             // reach the device.
                             if (text == QStringLiteral("Communication error")) m_emu.clearFaults();
                         });
    }
    // WrongReady stays in force for the next 1000 exchanges, so later exchanges fail until
    // clearFaults is called.
    void failEveryExchange() { m_emu.injectFault({emu::FaultKind::WrongReady}, 1000); }

    QTemporaryDir m_dir;
    // m_emu refers into m_line, so m_line must stay declared before it.
    emu::DeviceOnCom<emu::VirtualTime> m_line{memlink::frmCom(), emu::DeviceProfile::ofPlatform(8)};
    emu::InProcessDevice& m_emu = m_line.device();
    ScriptedDialogs m_dialogs;
    ScopedDialogs m_scopedDialogs;
    memlink::ISensMem m_sens;
    iLogger m_logger;
    std::map<int, Logger> m_loggers;
};

QByteArray readFile(const QString& path) {
    QFile f(path);
    // A file that cannot be opened gives a marker that no expected dump equals.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST_F(iLoggerDevice, ReadsTheRingWithTheStatusMaskedAndRestoresIt) {
    m_logger.getLogs(0);

    EXPECT_EQ(logs(), (std::vector<LogData>{{32}, {16, 17}}));
    EXPECT_TRUE(m_dialogs.prompts().isEmpty())
        << m_dialogs.prompts().join(QLatin1Char('|')).toStdString();

    const StatusTrace trace = statusTrace(0, 0x7);
    // The nibble is masked to 0x3 (0x7 & 0xB) before the buffer reads and set back to 0x7 after
    // them.
    EXPECT_EQ(trace.written, (std::vector<int>{0x3, 0x7}));
    EXPECT_GT(trace.bufferReads, 0);
    EXPECT_EQ(trace.bufferReadsUnmasked, 0);
    EXPECT_EQ(status(), kStatusHigh | 0x7);

    // The dump lists every buffer word in decimal, in buffer order before unwrapping (0x8002 as
    // 32770), each line ending in CRLF, then the termination byte index.
    EXPECT_EQ(readFile(QDir(dumpFolder()).filePath(QStringLiteral("LoggerData.txt"))),
              QByteArray("32770\r\n16\r\n17\r\n32770\r\n32\r\n0\r\n65535\r\n65535\r\n"
                         "Termination byte index = 10\r\n"));
}

// The dump goes to the folder the setting names; the per-user data folder,
// which is only the folder the setting falls back to, is not made.
TEST_F(iLoggerDevice, ADumpFolderOfItsOwnLeavesTheDataFolderUnmade) {
    m_logger.getLogs(0);
    EXPECT_TRUE(QFileInfo::exists(QDir(dumpFolder()).filePath(QStringLiteral("LoggerData.txt"))));
    EXPECT_FALSE(QFileInfo::exists(dataFolder()));
}

TEST_F(iLoggerDevice, LoggerOneHasItsOwnCellsAndWritePosition) {
    m_logger.getLogs(1);
    EXPECT_EQ(logs(), (std::vector<LogData>{{1, 2}}));
    EXPECT_EQ(statusTrace(1, 0x7).bufferReadsUnmasked, 0);
    EXPECT_EQ(status(), kStatusHigh | 0x7);
}

TEST_F(iLoggerDevice, WritePositionThatNamesNoWordOfTheBufferIsLoggerError) {
    m_logger.getLogs(0);
    const auto before = logs();
    // Below the buffer, odd, just past its last word.
    for (const int position : {0x1000 - 2, 0x1000 + 3, 0x1000 + 16}) {
        SCOPED_TRACE(position);
        m_dialogs.clear();
        setWritePosition(0, position);
        m_logger.getLogs(0);
        EXPECT_EQ(m_dialogs.prompts(), QStringList{kLoggerError});
        EXPECT_EQ(logs(), before);
        EXPECT_EQ(status(), kStatusHigh | 0x7);
        // The dump is written even for a bad index, and records that index relative to the buffer
        // start.
        EXPECT_TRUE(readFile(QDir(dumpFolder()).filePath(QStringLiteral("LoggerData.txt")))
                        .endsWith("Termination byte index = " +
                                  QByteArray::number(position - 0x1000) + "\r\n"));
    }
}

TEST_F(iLoggerDevice, LinkFailureDuringTheReadRestoresTheStatusWithoutTurnedOffMessage) {
    // Logger 1 is read first so the test can show that a failed read of logger 0 leaves the
    // earlier logs in place.
    m_logger.getLogs(1);
    const auto before = logs();
    // Clearing the frame log means statusTrace and the read hook see only the read of logger 0.
    m_emu.frameLog().clear();
    duringBufferRead(0, [this] { failEveryExchange(); });
    recoverAfterFailure();

    m_logger.getLogs(0);

    EXPECT_EQ(m_dialogs.prompts(), QStringList{kLoggerError});
    EXPECT_EQ(logs(), before);
    EXPECT_EQ(status(), kStatusHigh | 0x7);
    // Both the mask and the restore reached the device, the restore once recoverAfterFailure had
    // cleared the fault.
    EXPECT_EQ(statusTrace(0, 0x7).written, (std::vector<int>{0x3, 0x7}));
}

TEST_F(iLoggerDevice, FailedRestoreTellsThatTheLoggerIsOffOnlyWhenItWasOn) {
    const struct {
        int nibble;
        QString message;
    } cases[] = {{0x7, kTurnedOff}, {0x3, kTurnedOff}, {0x5, kLoggerError}, {0x4, kLoggerError}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nibble);
        m_dialogs.clear();
        m_emu.clearFaults();
        m_emu.frameLog().clear();
        setStatus(c.nibble);
        duringBufferRead(0, [this] { failEveryExchange(); });

        m_logger.getLogs(0);

        EXPECT_EQ(m_dialogs.prompts(), QStringList{c.message});
        // The device never saw the restore.
        EXPECT_EQ(status(), kStatusHigh | (c.nibble & 0xB));
        // Removes this case's Progress handler so that only the next case's handler watches the
        // next read.
        QObject::disconnect(&m_sens, &memlink::ISensMem::Progress, nullptr, nullptr);
    }
    // Ends the fault injected by the last case.
    m_emu.clearFaults();
}

TEST_F(iLoggerDevice, CancelDuringTheReadRestoresTheStatusQuietly) {
    m_logger.getLogs(1);
    const auto before = logs();
    m_emu.frameLog().clear();
    // Cancelling the link midway through the buffer read ends the transfer.
    duringBufferRead(0, [this] { m_sens.Cancel(); });

    m_logger.getLogs(0);

    // A cancel shows no dialog, yet the status is still written back.
    EXPECT_TRUE(m_dialogs.prompts().isEmpty())
        << m_dialogs.prompts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(logs(), before);
    EXPECT_EQ(status(), kStatusHigh | 0x7);
    EXPECT_EQ(statusTrace(0, 0x7).written, (std::vector<int>{0x3, 0x7}));
}

TEST_F(iLoggerDevice, DumpThatCannotBeWrittenNeverFailsTheRead) {
    UserSettings::SaveSetting(QStringLiteral("Histora"), QStringLiteral("DumpFolder"),
                              m_dir.filePath(QStringLiteral("no/such/folder")));
    m_logger.getLogs(0);
    EXPECT_EQ(logs(), (std::vector<LogData>{{32}, {16, 17}}));
    EXPECT_TRUE(m_dialogs.prompts().isEmpty());
}

TEST_F(iLoggerDevice, DumpThatDoesNotFitKeepsThePreviousDumpWholeAndTheReadGoesOn) {
    const QString dump = QDir(dumpFolder()).filePath(QStringLiteral("LoggerData.txt"));
    const QByteArray before("32770\r\nTermination byte index = 0\r\n");
    {
        QFile file(dump);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(before);
    }
    // A dump of some 300 bytes, against a limit that leaves room for the
    // serial port's lock file but not for the dump.
    std::vector<uint16_t> words{0x8002, 0x7001, 0x7002, 0x8002, 0x7003, 0x0000};
    // Forty words in all; the write position, still 0x1000 + 10, names word 5 (0x0000) as the
    // termination word.
    for (uint16_t w = 0x7004; w < 0x7004 + 34; ++w) words.push_back(w);
    setLogger(0, {0x1000, words});

    // Runs the read under a 200-byte file size limit. The lambda's result, 0 on success, 1 for
    // wrong logs and 2 for any dialog, comes back as code.
    const int code = filelimit::run(200, [&] {
        m_logger.getLogs(0);
        if (!m_dialogs.prompts().isEmpty()) return 2;
        // Unwrapped, the ring is words 6 to 39, then 0x8002 0x7001 0x7002 0x8002 0x7003. That
        // splits into {0x7003}, {0x7001, 0x7002} and the leading run from 0x7004: three logs.
        return logs().size() == 3 && logs().front() == LogData{0x7003} ? 0 : 1;
    });
    EXPECT_EQ(code, 0);
    // The old dump is still whole, and no other file was left beside it.
    EXPECT_EQ(readFile(dump), before);
    EXPECT_EQ(QDir(dumpFolder()).entryList(QDir::Files), QStringList{"LoggerData.txt"});
}

TEST_F(iLoggerDevice, LostDeviceIsLoggerErrorAndKeepsThePreviousLogs) {
    m_logger.getLogs(0);
    const auto before = logs();
    // A silent port answers no frame, so the read fails on its first exchange.
    m_line.port().setSilent(true);  // the device is gone
    m_logger.getLogs(0);
    m_line.port().setSilent(false);
    // Nothing was masked, so nothing is left off.
    EXPECT_EQ(m_dialogs.prompts(), QStringList{kLoggerError});
    EXPECT_EQ(logs(), before);
}

}  // namespace
