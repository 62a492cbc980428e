/*
 * Tests pieces of ISetFile that need no device transfer. It covers the EEPROM size codes, backup
 * file names stamped with the current date, the shared lock and warning lists, the open and save
 * dialogs, the shared cancel flag and the error table. The clock and dialogs are test doubles from
 * the base fixture, so dates and answers are fixed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>

#include "SetFileTestSupport.h"
#include "setstore/clsErrors.h"
#include "setstore/mdlSetFile.h"

namespace SETSTORE_NS::test {
namespace {

using ::testing::ElementsAre;

class ISetFileTest : public SetFileTestBase {};

TEST_F(ISetFileTest, EepromSizeCodes) {
    // The code is log2(size / 1024) for powers of two from 1024 up to 1024 << 15: 8192 is 1024 *
    // 8, code 3. Zero, negatives, non-powers and larger sizes give 16.
    const std::pair<int32_t, int32_t> rows[] = {
        {1024, 0}, {2048, 1}, {8192, 3},  {32768, 5},  {1024 << 15, 15},
        {0, 16},   {512, 16}, {1000, 16}, {-1024, 16}, {1024 << 16, 16},
    };
    for (const auto& [size, code] : rows) EXPECT_EQ(setFile.GetEEsizeCode(size), code) << size;
}

TEST_F(ISetFileTest, BackupNamesTakeTheFirstFreeNumberOfTheDay) {
    // The fixed clock makes the day stamp 090305, in yymmdd form.
    VirtualClock march5(QDateTime(QDate(2009, 3, 5), QTime(10, 0)));
    ScopedClock scoped(march5);
    const QString folder = path("backups") + QLatin1Char('/');
    QDir().mkpath(folder);
    EXPECT_EQ(setFile.GetNewBackupFileName("18400042", folder), "18400042_090305_01.set");
    writeFile(folder + "18400042_090305_01.set", "x");
    writeFile(folder + "18400042_090305_02.SET", "x");  // Windows would see it too
    writeFile(folder + "18400042_090304_03.set", "x");  // another day
    // The name is checked without regard to case, so the ".SET" file takes 02 and the next free
    // number is 03. The file from another day blocks nothing.
    EXPECT_EQ(setFile.GetNewBackupFileName("18400042", folder), "18400042_090305_03.set");
    EXPECT_EQ(setFile.GetNewBackupFileName("SN", folder), "SN_090305_01.set");

    // The path goes in front of the name without a separator of its own.
    EXPECT_EQ(setFile.GetNewBackupFileName("", folder + "18400042"), "_090305_03.set");
    // Without a trailing separator the search looks at names starting with "backups18400042",
    // finds none and starts at 01.
    EXPECT_EQ(setFile.GetNewBackupFileName("18400042", path("backups")), "18400042_090305_01.set");

    VirtualClock newYear(QDateTime(QDate(2010, 1, 2), QTime(0, 0)));
    Clock::setCurrent(&newYear);
    // The clock change is picked up on the next call: 2010-01-02 gives 100102.
    EXPECT_EQ(setFile.GetNewBackupFileName("1", folder), "1_100102_01.set");
    Clock::setCurrent(&march5);
}

TEST_F(ISetFileTest, BackupNumbersGrowPastNinetyNine) {
    VirtualClock day(QDateTime(QDate(2009, 3, 5), QTime(10, 0)));
    ScopedClock scoped(day);
    const QString folder = path("many") + QLatin1Char('/');
    QDir().mkpath(folder);
    for (int n = 1; n <= 99; ++n)
        writeFile(folder + QStringLiteral("S_090305_%1.set").arg(n, 2, 10, QLatin1Char('0')), "x");
    // With 01..99 taken, the number grows to three digits instead of wrapping.
    EXPECT_EQ(setFile.GetNewBackupFileName("S", folder), "S_090305_100.set");
}

TEST_F(ISetFileTest, ConditionListsAreCreatedOnceAndShared) {
    const auto locks = setFile.SetFileLocks();
    // Each call returns the same shared list object, not a copy.
    EXPECT_EQ(setFile.SetFileLocks(), locks);
    locks->ClearAll();
    EXPECT_EQ(locks->Count(), 0);
    const auto first = locks->Add(1, 0x12345, 0x0F);
    locks->Add(2, 20, 0);
    locks->Add(3, 30, 0);
    // Items are numbered from 1, and Add returns the item it stored.
    EXPECT_EQ(locks->Item(1), first);
    EXPECT_EQ(first->Address(), 0x12345) << "the list keeps all 32 bits";
    locks->Remove(2);
    // Removing item 2 moves the former item 3 down to 2, so Item(3) then throws.
    EXPECT_EQ(locks->Item(2)->BlockNr(), 3);
    EXPECT_THROW(locks->Item(3), VbError);
    const int yieldsBefore = clock.yieldCount();
    locks->ClearAll();
    EXPECT_EQ(locks->Count(), 0);
    // ClearAll yields once per item, so two items give two yields.
    EXPECT_EQ(clock.yieldCount() - yieldsBefore, 2) << "one yield before each removal";

    auto own = std::make_shared<voSetFileWarnings>();
    // A list set from outside replaces the shared one, and the getter then returns that same
    // object.
    setFile.setSetFileWarnings(own);
    EXPECT_EQ(setFile.SetFileWarnings(), own);
    own->Add(0, 1, 2);
    EXPECT_EQ(setFile.SetFileWarnings()->Count(), 1);
}

TEST_F(ISetFileTest, SelectFileAsksWithTheChosenFormAndKeepsNameOnCancel) {
    setFile.setFileName("before.set");
    dialogs.cancel();
    // Cancel raises 32755 and leaves the previous FileName in place.
    EXPECT_VB_ERROR(setFile.SelectFile(), 32755);
    EXPECT_EQ(setFile.FileName(), "before.set");
    ASSERT_EQ(dialogs.questions().size(), 1u);
    EXPECT_EQ(dialogs.questions()[0].kind, ScriptedDialogs::Question::Kind::OpenFile);

    const QString folder = path("settings");
    QDir().mkpath(folder);
    writeFile(folder + "/there.set", "x");
    dialogs.choose(folder + "/there.set");
    setFile.SelectFile(folder + "/", voFileBoxOpen, "there.set");
    EXPECT_EQ(setFile.FileName(), folder + "/there.set");
    // extra carries the file filter followed by the initial name. The initial name is folder plus
    // the given name when that file exists.
    EXPECT_EQ(dialogs.questions()[1].extra, "(*.Set)|*.Set|" + folder + "/there.set");

    // A file that is not there leaves the dialog's last name.
    dialogs.choose(folder + "/other.set");
    setFile.SelectFile(folder + "/", voFileBoxOpen, "missing.set");
    EXPECT_EQ(dialogs.questions()[2].extra, "(*.Set)|*.Set|" + folder + "/there.set");

    // The save form takes the name whether it exists or not.
    dialogs.choose(folder + "/new.set");
    setFile.SelectFile(folder + "/", voFileBoxSave, "new.set");
    EXPECT_EQ(dialogs.questions()[3].kind, ScriptedDialogs::Question::Kind::SaveFile);
    EXPECT_EQ(dialogs.questions()[3].extra, "(*.Set)|*.Set|" + folder + "/new.set");
    EXPECT_EQ(setFile.FileName(), folder + "/new.set");

    // An empty answer empties FileName and fails.
    dialogs.choose(QString());
    // An empty answer clears FileName and raises 32755.
    EXPECT_VB_ERROR(setFile.SelectFile(), 32755);
    EXPECT_EQ(setFile.FileName(), "");
}

TEST_F(ISetFileTest, CancelIsSharedByTheLibraryAndClearedByTheCallThatSawIt) {
    ISetFile other;
    other.Cancel();
    // gSetCancel is a library-wide flag, so Cancel on one ISetFile is seen by another.
    EXPECT_EQ(gSetCancel, -1);
    auto image = offlineSensor(fixture::kPart7, 1024);
    setFile.setSensor(image.get());
    setFile.setFileName(path("c.set"));
    EXPECT_VB_ERROR(setFile.SaveFile(voSaveMask), 32755);
    // The save that meets the flag raises 32755 and resets it to 0, so the next save below runs
    // normally.
    EXPECT_EQ(gSetCancel, 0);
    EXPECT_THAT(log.milestones(), ElementsAre("Logg:Saving setfile", "Action:Saving setfile",
                                              "Action:", "Logg:Cancel was selected"));
    EXPECT_NO_THROW(setFile.SaveFile(voSaveMask));
    setFile.setSensor(nullptr);
}

TEST_F(ISetFileTest, ErrorTable) {
    const std::tuple<int, int, const char*> rows[] = {
        {clsErrors::NoMaskFound, 1301, "No mask found"},
        {clsErrors::Cancel, 32755, "Cancel was selected"},
        {clsErrors::UnknownPackType, 1302, "Unknown file package type"},
        {clsErrors::FileCantBeUsed, 1303, "This file cant be used on this sensor"},
        {clsErrors::SerialNoMismatch, 1304, "SerialNo mismatch"},
        {5, 5, nullptr},
    };
    // Known ids map to their VB numbers and texts. An unknown id such as 5 passes through as its
    // own number, and its text is not checked.
    for (const auto& [id, number, text] : rows) {
        const VbError error = clsErrors::error(id);
        EXPECT_EQ(error.number(), number);
        if (text) {
            EXPECT_EQ(error.text(), text);
        }
    }
}

}  // namespace
}  // namespace SETSTORE_NS::test
