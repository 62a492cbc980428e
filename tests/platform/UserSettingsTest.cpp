/*
 * Checks the UserSettings store: values saved by section and key, optionally under a named
 * application, come back until deleted, and absent keys yield the caller's default. Write and read
 * failures are returned by the call and also held, and takeWriteFailure and takeReadFailure hand a
 * held failure out once, then give nullopt. StoreTrouble cases break the folder, the file or the
 * disk in turn and check the file and reason a failed write names. Refusal cases make the file
 * unopenable and check defaults and reasons. The storage folder is process-wide, so the tests
 * clear it with QString() when they finish to keep a later test from inheriting it.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <optional>
#include <ostream>

#include "FileSizeLimit.h"
#include "ReadOnlyFolder.h"
#include "UnreadableFile.h"
#include "platform/UserSettings.h"

// Lets gtest print a SettingsFailure when an EXPECT_EQ on one fails: its text, then ", refused"
// when the refused flag is set.
void PrintTo(const SettingsFailure& f, std::ostream* os) {
    *os << f.text().toStdString() << (f.refused ? ", refused" : "");
}

TEST(UserSettings, SavedValuesComeBackPerApplicationAndSection) {
    QTemporaryDir dir;
    UserSettings::setStorageFolder(dir.path());
    // Nothing has been saved in the fresh folder yet, so the third argument comes back as the
    // default.
    EXPECT_EQ(UserSettings::GetSetting(QStringLiteral("Start"), QStringLiteral("Com"),
                                       QStringLiteral("1")),
              "1");
    UserSettings::SaveSetting(QStringLiteral("Start"), QStringLiteral("Com"), QStringLiteral("4"));
    UserSettings::SaveSetting(QStringLiteral("Tuvo"), QStringLiteral("Start"),
                              QStringLiteral("Dont"), QStringLiteral("1"));
    EXPECT_EQ(UserSettings::GetSetting(QStringLiteral("Start"), QStringLiteral("Com")), "4");
    // "Start"/"Dont" was saved only under "Tuvo", so the two-argument read finds nothing and
    // returns the default "0".
    EXPECT_EQ(UserSettings::GetSetting(QStringLiteral("Start"), QStringLiteral("Dont"),
                                       QStringLiteral("0")),
              "0");
    EXPECT_EQ(UserSettings::GetSetting(QStringLiteral("Tuvo"), QStringLiteral("Start"),
                                       QStringLiteral("Dont"), QStringLiteral("0")),
              "1");
    // After the delete, the key is absent again and the default "1" wins over the saved "4".
    UserSettings::DeleteSetting(QStringLiteral("Start"), QStringLiteral("Com"));
    EXPECT_EQ(UserSettings::GetSetting(QStringLiteral("Start"), QStringLiteral("Com"),
                                       QStringLiteral("1")),
              "1");
    // Clears the process-wide folder so the next test does not write into this QTemporaryDir after
    // it is gone.
    UserSettings::setStorageFolder(QString());
}

TEST(UserSettings, AWriteThatDoesNotReachTheStoreIsKnownOnce) {
    QTemporaryDir dir;
    UserSettings::setStorageFolder(dir.path());
    UserSettings::SaveSetting(QStringLiteral("Start"), QStringLiteral("Com"), QStringLiteral("4"));
    // A write that reached the store leaves no failure to take.
    EXPECT_EQ(UserSettings::takeWriteFailure(), std::nullopt);

    // A file where the settings folder should be: nothing can be written
    // below it, not even by root.
    const QString blocked = dir.filePath(QStringLiteral("blocked"));
    // An empty file is created at the path that becomes the settings folder, so every save below
    // it fails.
    QFile file(blocked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    UserSettings::setStorageFolder(blocked);
    UserSettings::SaveSetting(QStringLiteral("Start"), QStringLiteral("Com"), QStringLiteral("5"));
    // A second failing save; the single failure taken next shows that failures do not pile up in a
    // queue.
    UserSettings::SaveSetting(QStringLiteral("Start"), QStringLiteral("ID"), QStringLiteral("3"));
    const std::optional<SettingsFailure> failure = UserSettings::takeWriteFailure();
    ASSERT_TRUE(failure.has_value());
    // The failure names a file under the blocked path, and the streamed text shows the actual path
    // if the check fails.
    EXPECT_TRUE(failure->file.startsWith(blocked)) << failure->file.toStdString();
    EXPECT_EQ(UserSettings::takeWriteFailure(), std::nullopt) << "reported once";

    // Back on a working folder, a delete writes through and raises no new failure.
    UserSettings::setStorageFolder(dir.path());
    UserSettings::DeleteSetting(QStringLiteral("Start"), QStringLiteral("Com"));
    EXPECT_EQ(UserSettings::takeWriteFailure(), std::nullopt);
    UserSettings::setStorageFolder(QString());
}

// Why a write did not reach the store, in the words the program shows after
// the file's name; and a file that is not in the form of settings, which
// the write replaces: it could not be read (whole), and was written.
struct StoreTrouble {
    // Used both as the generated test name and by PrintTo.
    const char* name;
    // What the settings file holds before the write.
    enum class Held { Settings, ManySettings, Bytes, ADamagedLine };
    // Chooses what contentOf writes into the file before the failing save.
    Held held;
    enum class Cause {
        None,
        FolderInTheFilesPlace,
        FileInTheFoldersPlace,
        ReadOnlyFolder,
        DiskFull
    };
    // Chooses how the test breaks the store before the save; None leaves it working.
    Cause cause;
    // Null: the write goes through. "%1": the settings folder.
    const char* why;
    // Found unreadable when the write opens it (holding what is no settings,
    // or not opening at all), whether or not the write then reaches it.
    bool unreadable = false;
    // The largest file the disk takes (DiskFull).
    qint64 room = 8;
};

void PrintTo(const StoreTrouble& t, std::ostream* os) {
    *os << t.name;
}

// Returns the bytes a Held kind puts in the file. Settings returns nothing, and the test then
// skips writing, keeping the file the first save made. ManySettings is "[Start]", "Com=4" and 40
// Note lines: 8 + 6 + 10×11 + 30×12 = 484 bytes, more than the 200-byte room its cases allow.
// Bytes is 3000 stepped values in no settings form. ADamagedLine is ManySettings plus an unclosed
// section header.
QByteArray contentOf(StoreTrouble::Held held) {
    QByteArray bytes;
    switch (held) {
        case StoreTrouble::Held::Settings:
            break;
        case StoreTrouble::Held::ManySettings:
            bytes = "[Start]\nCom=4\n";
            for (int i = 0; i < 40; ++i) bytes += "Note" + QByteArray::number(i) + "=kept\n";
            break;
        case StoreTrouble::Held::Bytes:
            for (int i = 0; i < 3000; ++i) bytes.append(static_cast<char>((i * 7919 + 13) % 256));
            break;
        case StoreTrouble::Held::ADamagedLine:
            bytes = "[Start]\nCom=4\n";
            for (int i = 0; i < 40; ++i) bytes += "Note" + QByteArray::number(i) + "=kept\n";
            bytes += "[Unlo\n";
            break;
    }
    return bytes;
}

// Runs IsNamedWithTheFileAndItsCause once for each StoreTrouble listed in
// INSTANTIATE_TEST_SUITE_P.
class StoreTroubleTest : public ::testing::TestWithParam<StoreTrouble> {};

TEST_P(StoreTroubleTest, IsNamedWithTheFileAndItsCause) {
    const StoreTrouble& t = GetParam();
    QTemporaryDir dir;
    // A subfolder, rather than dir itself, so FileInTheFoldersPlace can remove it and put a file
    // in its place.
    const QString folder = dir.filePath(QStringLiteral("settings"));
    ASSERT_TRUE(QDir().mkpath(folder));
    UserSettings::setStorageFolder(folder);
    // A first good save makes the settings file exist, so the causes below have a file to displace
    // or overwrite.
    UserSettings::SaveSetting(QStringLiteral("Start"), QStringLiteral("Com"), QStringLiteral("4"));
    const QString file =
        folder + QLatin1Char('/') + UserSettings::applicationName() + QStringLiteral(".ini");
    // Both failure slots must start empty, so what is taken after the save belongs to this save
    // alone.
    ASSERT_EQ(UserSettings::takeWriteFailure(), std::nullopt);
    ASSERT_EQ(UserSettings::takeReadFailure(), std::nullopt);
    if (t.held != StoreTrouble::Held::Settings) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contentOf(t.held));
    }
    // Guards made only for their own cause and reset right after the save, so the checks and
    // QTemporaryDir's cleanup run on a folder that is writable again and a disk without the limit.
    std::optional<ReadOnlyFolder> readOnly;
    std::optional<filelimit::Scoped> full;
    switch (t.cause) {
        case StoreTrouble::Cause::FolderInTheFilesPlace:
            // The file is replaced by a folder of the same path, so the save cannot open the file
            // to read or write it.
            ASSERT_TRUE(QFile::remove(file));
            ASSERT_TRUE(QDir().mkpath(file));
            break;
        case StoreTrouble::Cause::FileInTheFoldersPlace: {
            ASSERT_TRUE(QDir(folder).removeRecursively());
            QFile f(folder);
            // The empty file stands where the folder was; f closes when the block ends.
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            break;
        }
        case StoreTrouble::Cause::ReadOnlyFolder:
            readOnly.emplace(folder);
            // When a read-only mode does not hold (as for root), the case is skipped. The folder
            // is not cleared on this path.
            if (!readOnly->held()) GTEST_SKIP() << "the file system lets root write any folder";
            break;
        case StoreTrouble::Cause::DiskFull:
            // Limits how large a written file may grow to t.room bytes: 8 by default, 200 for the
            // part-way cases.
            full.emplace(t.room);
            break;
        case StoreTrouble::Cause::None:
            break;
    }

    const std::optional<SettingsFailure> failure = UserSettings::SaveSetting(
        QStringLiteral("Start"), QStringLiteral("ID"), QStringLiteral("12"));
    // Undoes the disk limit and then the read-only folder, in that order, before anything else is
    // read or written.
    full.reset();
    readOnly.reset();
    // The returned failure and the held one must be equal, so the save both reports and keeps its
    // failure.
    EXPECT_EQ(UserSettings::takeWriteFailure(), failure) << "the first failure is kept to report";
    if (t.why) {
        // For FileInTheFoldersPlace, "%1 is a file, not a folder" becomes the full folder path
        // followed by that text.
        const QString why = QString::fromLatin1(t.why).replace(QStringLiteral("%1"), folder);
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->file, file);
        EXPECT_EQ(failure->why, why);
        // The shown text is the file, " cannot be written (", the reason and ")".
        EXPECT_EQ(failure->text(),
                  file + QStringLiteral(" cannot be written (") + why + QLatin1Char(')'));
    } else {
        EXPECT_EQ(failure, std::nullopt);
        // When the write goes through, even over a file holding Bytes or a damaged line, the new
        // value reads back.
        EXPECT_EQ(UserSettings::GetSetting(QStringLiteral("Start"), QStringLiteral("ID")),
                  QStringLiteral("12"));
    }
    const std::optional<SettingsFailure> unreadable = UserSettings::takeReadFailure();
    ASSERT_EQ(unreadable.has_value(), t.unreadable);
    // A read failure comes exactly when the case marks the file unreadable, and then it names the
    // settings file. value_or supplies the same file when there is none, so the check passes in
    // that case.
    EXPECT_EQ(unreadable.value_or(SettingsFailure{file, QString()}).file, file);
    UserSettings::setStorageFolder(QString());
}

using Held = StoreTrouble::Held;
using Cause = StoreTrouble::Cause;
// The name lambda gives each case its name field, so gtest reports it as, for example,
// Causes/StoreTroubleTest.AFullDisk/… .
INSTANTIATE_TEST_SUITE_P(
    Causes, StoreTroubleTest,
    ::testing::Values(
        StoreTrouble{"AFolderInTheFilesPlace", Held::Settings, Cause::FolderInTheFilesPlace,
                     "a folder stands in its place", true},
        StoreTrouble{"AFileInTheFoldersPlace", Held::Settings, Cause::FileInTheFoldersPlace,
                     "%1 is a file, not a folder"},
        StoreTrouble{"AReadOnlyFolder", Held::Settings, Cause::ReadOnlyFolder,
                     "its folder is read-only"},
        StoreTrouble{"AFullDisk", Held::Settings, Cause::DiskFull,
                     "the disk took no more of it: it may be full"},
        // Full part way through the file, which is put in place short.
        StoreTrouble{"AFullDiskPartWayThrough", Held::ManySettings, Cause::DiskFull,
                     "the disk took no more of it: it may be full", false, 200},
        StoreTrouble{"BytesThatAreNoSettings", Held::Bytes, Cause::None, nullptr, true},
        StoreTrouble{"ADamagedLine", Held::ADamagedLine, Cause::None, nullptr, true},
        StoreTrouble{"BytesThatAreNoSettings_AReadOnlyFolder", Held::Bytes, Cause::ReadOnlyFolder,
                     "its folder is read-only", true},
        // What could not be read must not hide that the write failed too.
        StoreTrouble{"ADamagedLine_AFullDisk", Held::ADamagedLine, Cause::DiskFull,
                     "the disk took no more of it: it may be full", true, 200}),
    [](const auto& info) { return std::string(info.param.name); });

// A settings file that does not open at all gives every setting its
// default and is told as it is found, once, with the reason a write of it
// is refused for too; what it holds stays, and counts again once it opens.
struct Refusal {
    const char* name;
    // How UnreadableFile makes the settings file unopenable for the length of its scope.
    UnreadableFile::Way way;
    // "%1": the file's owner.
    const char* why;
};

void PrintTo(const Refusal& r, std::ostream* os) {
    *os << r.name;
}

class RefusedStoreTest : public ::testing::TestWithParam<Refusal> {};

// Writes "Com=3" to the file, makes it unopenable, and checks that reads give the default and that
// the reason is reported once. A save must fail with the same reason. Once the file opens again,
// the held 3 counts again.
TEST_P(RefusedStoreTest, GivesTheDefaultsAndOneReasonForReadAndWrite) {
    const Refusal& r = GetParam();
    QTemporaryDir dir;
    UserSettings::setStorageFolder(dir.path());
    const QString file = dir.filePath(UserSettings::applicationName() + QStringLiteral(".ini"));
    QFile held(file);
    ASSERT_TRUE(held.open(QIODevice::WriteOnly));
    held.write("[Start]\nCom=3\n");
    held.close();
    auto com = [] {
        return UserSettings::GetSetting(QStringLiteral("Start"), QStringLiteral("Com"),
                                        QStringLiteral("1"));
    };
    {
        UnreadableFile unreadable(file, r.way);
        // notMade() is non-empty when the chosen way could not be set up; the folder is cleared
        // before skipping, with that text as the reason.
        if (!unreadable.notMade().isEmpty()) {
            UserSettings::setStorageFolder(QString());
            GTEST_SKIP() << unreadable.notMade().toStdString();
        }
        // For AnotherUsersFile, "%1" takes the owner UnreadableFile reports.
        const QString why =
            QString::fromLatin1(r.why).replace(QStringLiteral("%1"), unreadable.owner());
        EXPECT_EQ(com(), QStringLiteral("1"));
        // The first read reports the file with the reason and with refused set.
        EXPECT_EQ(UserSettings::takeReadFailure(), (SettingsFailure{file, why, true}));
        EXPECT_EQ(com(), QStringLiteral("1"));
        // The same read again gives the default but no second report.
        EXPECT_EQ(UserSettings::takeReadFailure(), std::nullopt) << "told once";
        EXPECT_EQ(UserSettings::SaveSetting(QStringLiteral("Start"), QStringLiteral("Com"),
                                            QStringLiteral("5")),
                  (SettingsFailure{file, why}));
        // The refused save does not raise a second read failure.
        EXPECT_EQ(UserSettings::takeReadFailure(), std::nullopt);
    }
    // The guard is gone, so the file opens again and shows the held 3, not the refused 5.
    EXPECT_EQ(com(), QStringLiteral("3"));
    EXPECT_EQ(UserSettings::takeReadFailure(), std::nullopt);
    // Takes the refused save's held failure so it cannot reach the next test.
    UserSettings::takeWriteFailure();
    UserSettings::setStorageFolder(QString());
}

// The Refusal cases are named by their name field.
INSTANTIATE_TEST_SUITE_P(
    Ways, RefusedStoreTest,
    ::testing::Values(Refusal{"NoPermission", UnreadableFile::Way::NoPermission,
                              "you may neither read nor write it"},
                      // As a run as root leaves it for the user who runs the program next.
                      Refusal{"AnotherUsersFile", UnreadableFile::Way::AnotherUsersFile,
                              "it belongs to %1, and you may neither read nor write it"},
                      Refusal{"AFolderInItsPlace", UnreadableFile::Way::FolderInItsPlace,
                              "a folder stands in its place"}),
    [](const auto& info) { return std::string(info.param.name); });

// Many keys go in one write.
TEST(UserSettings, KeysAreSavedAndDeletedTogether) {
    // Saves 50 keys K0..K49 = x0..x49 in one SaveSettings call. It then adds "Stays" and removes
    // the 50 in one DeleteSettings call, leaving "Stays" alone in the section.
    QTemporaryDir dir;
    UserSettings::setStorageFolder(dir.path());
    QStringList keys;
    QList<QPair<QString, QString>> values;
    for (int i = 0; i < 50; ++i) {
        keys << QStringLiteral("K%1").arg(i);
        values.append({keys.back(), QStringLiteral("x%1").arg(i)});
    }
    EXPECT_EQ(UserSettings::SaveSettings(QStringLiteral("Unlocked"), values), std::nullopt);
    // GetAllSettings returns every key of the section, 50 here.
    EXPECT_EQ(UserSettings::GetAllSettings(QStringLiteral("Unlocked")).size(), 50);
    EXPECT_EQ(UserSettings::GetSetting(QStringLiteral("Unlocked"), QStringLiteral("K49")),
              QStringLiteral("x49"));
    UserSettings::SaveSetting(QStringLiteral("Unlocked"), QStringLiteral("Stays"),
                              QStringLiteral("y"));
    // DeleteSettings removes only the listed keys and returns nullopt when its single write
    // succeeds.
    EXPECT_EQ(UserSettings::DeleteSettings(QStringLiteral("Unlocked"), keys), std::nullopt);
    const auto left = UserSettings::GetAllSettings(QStringLiteral("Unlocked"));
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0].first, QStringLiteral("Stays"));
    UserSettings::setStorageFolder(QString());
}
