/*
 * Checks the text log written during CO heater calibration. Creating a log writes a header that
 * puts the given identifier between dashed lines. Each append writes four tab-separated integers,
 * and every line ends in CR LF. Logs are named by date, and a later log of the same day gets a
 * counter suffix instead of replacing the earlier one. A missing folder raises 75, and a write
 * that cannot fit raises 61 without changing the log or leaving a partial new file behind.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "CalibrationTest.h"
#include "FileSizeLimit.h"
#include "trimkit/HeaterLog.h"

namespace TRIMKIT_NS::test {
namespace {

// A file that cannot be opened reads as empty, so an absent log compares equal to an empty array.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(HeaterLog, HeaderAndReadingLinesEndInCarriageReturnLineFeed) {
    QTemporaryDir folder;
    const HeaterLog log =
        HeaterLog::create(folder.path(), QDate(2026, 3, 9), QStringLiteral("16000042"));
    log.append(26800, 11034, 26914, 26740);
    // Negative values are written with their minus sign, and zero is written as 0.
    log.append(-1, 0, 1, 2);
    EXPECT_EQ(QFileInfo(log.path()).fileName(), "COHeaterCal 2026-03-09.txt");
    EXPECT_EQ(contents(log.path()),
              "\r\n----------------------\r\n16000042\r\n----------------------\r\n"
              "26800\t11034\t26914\t26740\r\n-1\t0\t1\t2\r\n");
}

TEST(HeaterLog, LaterRunOfTheSameDayKeepsTheEarlierLog) {
    QTemporaryDir folder;
    // create never overwrites: the second and third logs of the day get (2) and (3), and the first
    // keeps its line. A different day starts again without a suffix, and an empty identifier is
    // accepted.
    const HeaterLog first =
        HeaterLog::create(folder.path(), QDate(2026, 3, 9), QStringLiteral("1"));
    first.append(1, 2, 3, 4);
    const HeaterLog second =
        HeaterLog::create(folder.path(), QDate(2026, 3, 9), QStringLiteral("2"));
    const HeaterLog third =
        HeaterLog::create(folder.path(), QDate(2026, 3, 9), QStringLiteral("3"));
    EXPECT_EQ(QFileInfo(second.path()).fileName(), "COHeaterCal 2026-03-09 (2).txt");
    EXPECT_EQ(QFileInfo(third.path()).fileName(), "COHeaterCal 2026-03-09 (3).txt");
    EXPECT_TRUE(contents(first.path()).endsWith("1\t2\t3\t4\r\n"));
    EXPECT_EQ(QFileInfo(HeaterLog::create(folder.path(), QDate(2026, 3, 10), QString()).path())
                  .fileName(),
              "COHeaterCal 2026-03-10.txt");
}

TEST(HeaterLog, MissingFolderIsAFileError) {
    QTemporaryDir folder;
    // The parent folder exists but the named subfolder does not, so creating the file fails with
    // 75.
    EXPECT_VB_ERROR(
        HeaterLog::create(folder.filePath(QStringLiteral("absent")), QDate(2026, 3, 9), QString()),
        75);
}

TEST(HeaterLog, LineThatDoesNotFitIsDiskFullAndLeavesTheLogAsItWas) {
    QTemporaryDir folder;
    const HeaterLog log =
        HeaterLog::create(folder.path(), QDate(2026, 3, 9), QStringLiteral("16000042"));
    log.append(26800, 11034, 26914, 26740);
    const QByteArray before = contents(log.path());

    // The limit is the current size plus 10 bytes. The next line, 26801 11035 26915 26741 with
    // tabs and CR LF, is 25 bytes, so it cannot fit.
    const int code = filelimit::run(before.size() + 10, [&] {
        return errorOf([&] { log.append(26801, 11035, 26915, 26741); });
    });
    EXPECT_EQ(code, 61);
    EXPECT_EQ(contents(log.path()), before);

    // A log whose header does not fit is not left behind.
    EXPECT_EQ(filelimit::run(10,
                             [&] {
                                 return errorOf([&] {
                                     HeaterLog::create(folder.path(), QDate(2026, 3, 10),
                                                       QStringLiteral("1"));
                                 });
                             }),
              61);
    // Only the first log remains, so the failed create removed its partial file.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files),
              QStringList{QFileInfo(log.path()).fileName()});
}

}  // namespace
}  // namespace TRIMKIT_NS::test
