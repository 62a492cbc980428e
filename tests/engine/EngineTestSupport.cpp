/*
 * Implements the shared fixtures: a fresh program state for each test, and helpers that turn a
 * device's frame log into lists of byte arrays.
 */
#include "EngineTestSupport.h"

#include <QDir>
#include <QFile>

#include "platform/ComPortTable.h"
#include "platform/QtComPort.h"
#include "platform/UserSettings.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/frmCom.h"

using namespace ventora;

void identify(const FrameDevice& device) {
    // Only cell 65 is set and marked valid; the rest of the RAM image stays as it is.
    RAMImage[65] = device.part;
    RAMValid[65] = true;
}

emu::DeviceProfile profileOf(const FrameDevice& device) {
    // Copies part, platform, command set and EEPROM size; every other field keeps the
    // DeviceProfile default.
    emu::DeviceProfile profile;
    profile.part = device.part;
    profile.platform = device.platform;
    profile.commandSet = device.commandSet;
    profile.eepromSize = device.eepromSize;
    return profile;
}

void FrameTest::SetUp() {
    ASSERT_TRUE(m_folder.isValid());
    // The data folder variable points into the test's temporary folder, and traceLines reads
    // ComLogg.txt from there.
    qputenv("VENTORA_DATA_DIR",
            QDir(m_folder.path()).filePath(QStringLiteral("data")).toLocal8Bit());
    UserSettings::setStorageFolder(QDir(m_folder.path()).filePath(QStringLiteral("settings")));
    Dialogs::setCurrent(&m_dialogs);
    ResetProgramState();
    ClearImages(30);
    ComLoggEnabled = false;
    frmCom::setCommPort(1);
}

void FrameTest::TearDown() {
    // Undoes SetUp in reverse: port 1 is closed before its installed port is removed, and the
    // dialogs and data folder are unset.
    frmCom::closeComm1();
    frmCom::ports().install(1, nullptr);
    Dialogs::setCurrent(nullptr);
    qunsetenv("VENTORA_DATA_DIR");
}

QByteArray FrameTest::bytes(std::initializer_list<int> values) {
    QByteArray b;
    for (const int v : values) b.append(static_cast<char>(v));
    return b;
}

QStringList FrameTest::traceLines() {
    QFile file(QDir(QString::fromLocal8Bit(qgetenv("VENTORA_DATA_DIR")))
                   .filePath(QStringLiteral("ComLogg.txt")));
    // A missing trace file gives an empty list, and empty lines, including the one after the final
    // newline, are dropped.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

namespace {

QByteArray toBytes(const std::vector<std::uint8_t>& v) {
    return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<qsizetype>(v.size()));
}

}  // namespace

std::vector<QByteArray> requestsOf(const emu::FrameLog& log) {
    std::vector<QByteArray> out;
    for (const auto& entry : log.entries()) {
        // rfind from position 0 is a prefix test, so marked selects such as "select [bad
        // checksum]" are skipped too.
        if (entry.direction != emu::Direction::Received || entry.note.rfind("select", 0) == 0 ||
            entry.note == "ignored")
            continue;
        out.push_back(toBytes(entry.bytes));
    }
    return out;
}

std::vector<QByteArray> receivedBy(const emu::FrameLog& log) {
    std::vector<QByteArray> out;
    for (const auto& frame : log.frames(emu::Direction::Received)) out.push_back(toBytes(frame));
    return out;
}
