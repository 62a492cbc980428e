/*
 * Checks the logger's text export, its table of interval codes and a read before init, each export
 * test in a temporary folder of its own. Logs reach the logger either decoded from a word buffer
 * or added one by one through the fixture. SaveLogsToFile then writes them, and the file is read
 * back byte for byte. Failures are checked through the thrown VbError, both its number and its
 * text. The text is one line for a plain invalid path, and three lines (headline, reason, native
 * path) when the file itself cannot be written. Dialogs are scripted, so the read error can be
 * seen as a recorded question.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "FileSizeLimit.h"
#include "ScriptedDialogs.h"
#include "histora/clsHistoraErrors.h"
#include "histora/clsLoggDecoder.h"
#include "histora/iLogger.h"

using histora::iLogger;
using histora::LogData;

namespace {

// Gives "<missing>" for a file that cannot be opened, so a file that was never written never
// equals an expected content, not even an empty one.
QByteArray readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QByteArray("<missing>");
    return f.readAll();
}

// Passes only if the export throws with the plain one-line text; a save that returns without
// throwing is recorded as a failure naming the path.
void expectInvalidFilepath(iLogger& logger, const QString& path) {
    try {
        logger.SaveLogsToFile(path);
        ADD_FAILURE() << "saved to " << path.toStdString();
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), histora::HistoraError::InvalidFilepath);
        EXPECT_EQ(e.text(), QStringLiteral("Invalid filepath"));
    }
}

// A file the export cannot write: "Invalid filepath", then why and which
// file, numbered for the kind of failure.
void expectExportFailure(iLogger& logger, const QString& path, int number, const char* reason) {
    try {
        logger.SaveLogsToFile(path);
        ADD_FAILURE() << "saved to " << path.toStdString();
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), number);
        // The text must split into exactly three lines, and the path is compared in native
        // separators.
        EXPECT_EQ(e.text().split(QLatin1Char('\n')),
                  QStringList({QStringLiteral("Invalid filepath"), QString::fromLatin1(reason),
                               QDir::toNativeSeparators(path)}));
    }
}

class iLoggerExport : public ::testing::Test {
protected:
    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    // Keys are "Log" plus the count before adding, so the first log is Log0, the next Log1, and no
    // key repeats within one logger.
    void addLog(iLogger& logger, LogData log) {
        auto logs = logger.Loggs();
        logs->Add(std::make_shared<LogData>(std::move(log)),
                  QStringLiteral("Log%1").arg(logs->Count()));
    }
    QTemporaryDir m_dir;
};

TEST_F(iLoggerExport, EightWordRingExportsNewestLogFirstWithCrLfLines) {
    iLogger logger;
    // The expected text below fixes the layout: newest log first, each log headed "Log n", one
    // value per CRLF line and a blank line after each log.
    const auto buffer = histora::clsLoggDecoder::bytesFromWords(
        {0x8002, 0x0010, 0x0011, 0x8002, 0x0020, 0x0000, 0xFFFF, 0xFFFF});
    *logger.Loggs() = *histora::clsLoggDecoder::getLogs(buffer, 10);

    EXPECT_TRUE(logger.SaveLogsToFile(path("export.txt")));
    EXPECT_EQ(readAll(path("export.txt")),
              QByteArray("Log 1\r\n32\r\n\r\nLog 2\r\n16\r\n17\r\n\r\n"));
}

TEST_F(iLoggerExport, EmptyLogMarkerIsWrittenAsEmptyLog) {
    iLogger logger;
    // A log holding only the word 32771 is written as "Empty log"; the same word followed by
    // another value is written out as numbers, and a lone 0 stays a number.
    addLog(logger, {32771});
    addLog(logger, {32771, 5});
    addLog(logger, {0});
    EXPECT_TRUE(logger.SaveLogsToFile(path("export.txt")));
    EXPECT_EQ(
        readAll(path("export.txt")),
        QByteArray("Log 1\r\nEmpty log\r\n\r\nLog 2\r\n32771\r\n5\r\n\r\nLog 3\r\n0\r\n\r\n"));
}

TEST_F(iLoggerExport, ReplacesAnExistingFile) {
    {
        QFile f(path("export.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A hundred bytes is longer than the new export, so leftover bytes would show if the file
        // were overwritten without being truncated.
        f.write(QByteArray(100, 'x'));
    }
    iLogger logger;
    addLog(logger, {7});
    EXPECT_TRUE(logger.SaveLogsToFile(path("export.txt")));
    EXPECT_EQ(readAll(path("export.txt")), QByteArray("Log 1\r\n7\r\n\r\n"));
}

TEST_F(iLoggerExport, WithoutLogsIsInvalidFilepathAndTouchesNoFile) {
    iLogger logger;
    {
        QFile f(path("old.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Log 1\r\n7\r\n\r\n");
    }
    // No collection has been made yet, so the export throws before opening anything: the old file
    // keeps its content and no new file appears.
    expectInvalidFilepath(logger, path("old.txt"));
    EXPECT_EQ(readAll(path("old.txt")), QByteArray("Log 1\r\n7\r\n\r\n"));
    expectInvalidFilepath(logger, path("nologs.txt"));
    EXPECT_FALSE(QFile::exists(path("nologs.txt")));

    // Once the collection has been asked for, there is something (nothing) to write.
    logger.Loggs();
    EXPECT_TRUE(logger.SaveLogsToFile(path("nologs.txt")));
    EXPECT_EQ(readAll(path("nologs.txt")), QByteArray());
}

TEST_F(iLoggerExport, ExportOntoAFullDiskSaysSoAndKeepsTheOldFile) {
    iLogger logger;
    addLog(logger, {7});
    ASSERT_TRUE(logger.SaveLogsToFile(path("export.txt")));
    const QByteArray before = readAll(path("export.txt"));
    LogData big;
    // Five hundred values make this export far longer than the one saved above.
    for (int i = 0; i < 500; ++i) big.push_back(10000 + i);
    addLog(logger, big);

    const QString expected = QStringLiteral("Invalid filepath\nThe disk is full.\n") +
                             QDir::toNativeSeparators(path("export.txt"));
    // The lambda's result tells the outcomes apart: 0 if the save went through, 1 for error 61
    // with the expected three-line text, and 2 for any other error.
    const int code = filelimit::run(1000, [&] {
        try {
            logger.SaveLogsToFile(path("export.txt"));
            return 0;
        } catch (const VbError& e) {
            return e.number() == 61 && e.text() == expected ? 1 : 2;
        }
    });
    EXPECT_EQ(code, 1);
    EXPECT_EQ(readAll(path("export.txt")), before);
    // Only export.txt is in the folder, so the failed export left no other file beside it.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{"export.txt"});
}

TEST_F(iLoggerExport, ReadOnlyFileSaysSoAndIsKeptAsItWas) {
    iLogger logger;
    addLog(logger, {7});
    ASSERT_TRUE(logger.SaveLogsToFile(path("export.txt")));
    const QByteArray before = readAll(path("export.txt"));
    // The owner may only read, so writing the new export fails with number 70 and the earlier
    // content stays.
    ASSERT_TRUE(QFile::setPermissions(path("export.txt"), QFileDevice::ReadOwner));
    addLog(logger, {8});
    expectExportFailure(logger, path("export.txt"), 70,
                        "No permission to write the file: it is read-only, or the folder may not "
                        "be written.");
    EXPECT_EQ(readAll(path("export.txt")), before);
}

TEST_F(iLoggerExport, FileThatCannotBeCreatedSaysWhy) {
    iLogger logger;
    addLog(logger, {1});
    // An empty path throws the plain one-line error, while a path into a missing folder and the
    // folder's own path give numbered three-line errors.
    expectInvalidFilepath(logger, QString());  // the cancelled file dialog
    expectExportFailure(logger, path("no/such/folder/export.txt"), 76,
                        "The folder does not exist.");
    expectExportFailure(logger, m_dir.path(), 75,
                        "The name is that of a folder, or the file cannot be replaced.");
}

TEST(iLoggerTwaTime, IntervalCodesToSeconds) {
    // Pairs of interval code and seconds: 8 gives 2, 33 gives 18 and 127 gives 61440, while
    // negative codes and codes of 128 and above give 0.
    const std::pair<int32_t, int32_t> table[] = {
        {INT32_MIN, 0}, {-1, 0},  {0, 0},       {1, 1},       {7, 1},   {8, 2},         {11, 2},
        {12, 3},        {15, 3},  {16, 4},      {17, 4},      {18, 5},  {19, 5},        {20, 6},
        {21, 6},        {22, 7},  {23, 7},      {24, 8},      {31, 15}, {32, 16},       {33, 18},
        {40, 32},       {47, 60}, {120, 32768}, {127, 61440}, {128, 0}, {INT32_MAX, 0},
    };
    iLogger logger;
    for (const auto& [code, seconds] : table) {
        // Names the failing code in the test output, since all rows run in one test.
        SCOPED_TRACE(code);
        EXPECT_EQ(logger.GetTWATime(code), seconds);
    }
}

TEST(iLoggerRead, BeforeInitShowsLoggerErrorAndLeavesNoLogs) {
    ScriptedDialogs dialogs;
    ScopedDialogs scoped(dialogs);
    QTemporaryDir dir;
    iLogger logger;
    // Reading before init asks one question with the prompt "LoggerError" and leaves the logger
    // without a collection.
    logger.getLogs(0);
    ASSERT_EQ(dialogs.questions().size(), 1u);
    EXPECT_EQ(dialogs.questions()[0].prompt, QStringLiteral("LoggerError"));
    // A caller that exports all the same gets the export's own error.
    expectInvalidFilepath(logger, dir.filePath(QStringLiteral("export.txt")));
}

}  // namespace
