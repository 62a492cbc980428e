/*
 * Exercises FileWriter::replace and append in a temporary directory. filelimit::run applies a file
 * size limit, in bytes, around a write and returns the error number errorOf reports: 0 when there
 * is none, or -1 when the process is made to die at the limit. The tests check four things. A
 * replace or append that hits the limit leaves the old contents and no stray file. Files beside
 * the target with temporary-looking names stay untouched. Permissions and symbolic links survive a
 * replace. Targets that cannot be written report the error number set for their case.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "FileSizeLimit.h"
#include "VbErrorAssertions.h"
#include "common/FileWriter.h"

namespace {

// A file that cannot be opened reads as "<missing>", so it never matches expected contents by
// being empty.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void put(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

class FileWriterTest : public ::testing::Test {
protected:
    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    // Hidden is included so that a leftover dot-named temporary file would still be counted.
    QStringList files() const {
        return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    QTemporaryDir m_dir;
    // 100 bytes fits under the 1000-byte limit the failing cases use. The 2048 new bytes exceed it
    // but fit within 4096.
    const QByteArray m_old = QByteArray(100, 'A');
    const QByteArray m_new = QByteArray(2048, 'B');
};

// Error 61 is what a replace past the limit reports here. The target must still hold the 100 old
// bytes, and the directory must hold only that file.
TEST_F(FileWriterTest, ReplacePastTheFileSizeLimitIsDiskFullAndKeepsTheOldFile) {
    put(path("a.set"), m_old);
    const int code = filelimit::run(
        1000, [&] { return errorOf([&] { FileWriter::replace(path("a.set"), m_new); }); });
    EXPECT_EQ(code, 61);
    EXPECT_EQ(contents(path("a.set")), m_old);
    EXPECT_EQ(files(), QStringList{"a.set"}) << "the temporary file is removed";
}

TEST_F(FileWriterTest, ReplaceWithinTheLimitWritesEveryByte) {
    put(path("a.set"), m_old);
    EXPECT_EQ(
        filelimit::run(4096,
                       [&] { return errorOf([&] { FileWriter::replace(path("a.set"), m_new); }); }),
        0);
    EXPECT_EQ(contents(path("a.set")), m_new);
    EXPECT_EQ(files(), QStringList{"a.set"});
}

// The killed run returns -1. The next plain replace must still succeed, so nothing left behind by
// the killed save blocks it.
TEST_F(FileWriterTest, SaveKilledHalfWayLeavesTheOldFileAndTheNextSaveWritesWhole) {
    put(path("a.set"), m_old);
    const int code = filelimit::run(
        1000, [&] { return errorOf([&] { FileWriter::replace(path("a.set"), m_new); }); },
        filelimit::AtLimit::ProcessDies);
    EXPECT_EQ(code, -1);
    EXPECT_EQ(contents(path("a.set")), m_old);

    FileWriter::replace(path("a.set"), "new");
    EXPECT_EQ(contents(path("a.set")), "new");
}

// Files of the technician's beside the target, named as a temporary file of
// the target could be: a save writes around them and leaves them as they are.
TEST_F(FileWriterTest, ReplaceLeavesEveryOtherFileBesideTheTargetAlone) {
    // Each name looks like a temporary or backup name a save of keep5.Set might use. Each file
    // holds its own name so it can be checked.
    const char* neighbours[] = {"keep5.Set.tmp", ".keep5.Set.tmp", "keep5.Set~", "keep5.Set.bak"};
    for (const char* name : neighbours) put(path(name), name);
    // The first pass creates the target and the second overwrites it. Neither pass may touch a
    // neighbour.
    for (const bool exists : {false, true}) {
        SCOPED_TRACE(exists ? "over an existing file" : "a new file");
        FileWriter::replace(path("keep5.Set"), m_new);
        EXPECT_EQ(contents(path("keep5.Set")), m_new);
        for (const char* name : neighbours) EXPECT_EQ(contents(path(name)), name) << name;
        // The directory should hold the four neighbours plus the target, and nothing else.
        EXPECT_EQ(files().size(), std::size(neighbours) + 1) << files().join('|').toStdString();
    }
    // A failed save as well.
    const int code = filelimit::run(1000, [&] {
        // The combined 2148 bytes exceed the 1000-byte limit.
        return errorOf([&] { FileWriter::replace(path("keep5.Set"), m_old + m_new); });
    });
    EXPECT_EQ(code, 61);
    for (const char* name : neighbours) EXPECT_EQ(contents(path(name)), name) << name;
    EXPECT_EQ(files().size(), std::size(neighbours) + 1) << files().join('|').toStdString();
}

TEST_F(FileWriterTest, ReplaceKeepsTheTargetsPermissionsAndFollowsALink) {
    put(path("a.set"), m_old);
    const auto permissions =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(path("a.set"), permissions));
    // link.set points at a.set. Replacing through the link must write a.set and leave link.set as
    // a link.
    ASSERT_TRUE(QFile::link(path("a.set"), path("link.set")));
    FileWriter::replace(path("link.set"), "new");
    EXPECT_TRUE(QFileInfo(path("link.set")).isSymLink());
    EXPECT_EQ(contents(path("a.set")), "new");
    // Owner, group and others; the "user" bits depend on who runs the test.
    EXPECT_EQ(QFile::permissions(path("a.set")) & 0xF0FF, permissions & 0xF0FF);
}

// Both replace and append must report the same number for each kind of target. Neither may change
// the read-only file or the folder.
TEST_F(FileWriterTest, TargetsThatCannotBeWrittenAreReportedAsWhatTheyAre) {
    put(path("readonly.set"), m_old);
    ASSERT_TRUE(QFile::setPermissions(path("readonly.set"), QFileDevice::ReadOwner));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("folder.set")));
    const struct {
        const char* what;
        QString target;
        int error;
    } cases[] = {
        {"read-only file", path("readonly.set"), 70},
        {"folder", path("folder.set"), 75},
        {"missing folder", path("none/a.set"), 76},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_VB_ERROR(FileWriter::replace(c.target, m_new), c.error);
        EXPECT_VB_ERROR(FileWriter::append(c.target, m_new), c.error);
    }
    EXPECT_EQ(contents(path("readonly.set")), m_old);
    EXPECT_TRUE(QFileInfo(path("folder.set")).isDir());
}

// A failed append restores the file's earlier length. A failed append that created the file
// removes it. A later small append still works.
TEST_F(FileWriterTest, AppendPastTheLimitLeavesTheFileAsItWas) {
    put(path("log.txt"), m_old);
    const auto appendNew = [&](const char* name) {
        return errorOf([&] { FileWriter::append(path(name), m_new); });
    };
    EXPECT_EQ(filelimit::run(1000, [&] { return appendNew("log.txt"); }), 61);
    EXPECT_EQ(contents(path("log.txt")), m_old);
    EXPECT_EQ(filelimit::run(1000, [&] { return appendNew("new.txt"); }), 61);
    EXPECT_FALSE(QFile::exists(path("new.txt"))) << "a file the append created is removed";

    FileWriter::append(path("log.txt"), "C");
    EXPECT_EQ(contents(path("log.txt")), m_old + "C");
}

}  // namespace
