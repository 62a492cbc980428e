/*
 * Drives the M7310 options dialog through its seconds box and buttons, and checks three things:
 * what the dialog shows, what it stores in the program-wide ventora::UpdatePeriod, and what it
 * saves under the M7310 UpdatePeriod user setting. Each test gets a fresh fixture in which
 * settings go to a temporary folder, program state is reset and the period is set to 5 before the
 * dialog is built. Every prompt the dialog raises is recorded by the scripted dialogs. A
 * parameterised suite feeds the texts that must be refused.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "DialogTesting.h"
#include "ScriptedDialogs.h"
#include "platform/UserSettings.h"
#include "ventora/central/m7310/frmM7310Options.h"
#include "ventora/engine/ProgramState.h"

using ventora::frmM7310Options;

namespace {

// Prompt expected after each accepted change; it is compared verbatim, so its wording must match
// the dialog's exactly.
const QString kSaved = QStringLiteral("Update frequency has been succesfully changed.");

class frmM7310OptionsTest : public ::testing::Test {
protected:
    // The order matters: the storage folder and the period of 5 must be in place before the dialog
    // is built, because the box reads the period on construction and the refusal tests expect 5
    // and no saved key.
    frmM7310OptionsTest() {
        UserSettings::setStorageFolder(folder.path());
        ventora::ResetProgramState();
        ventora::UpdatePeriod = 5;
        dialogPtr = std::make_unique<frmM7310Options>();
    }
    // Clears the storage folder so later tests do not write into this fixture's temporary
    // directory, which QTemporaryDir removes when it is destroyed.
    ~frmM7310OptionsTest() override { UserSettings::setStorageFolder(QString()); }

    // Returns "none" when the key was never written, which is how the refusal tests prove nothing
    // was saved.
    QString saved() {
        return UserSettings::GetSetting(UserSettings::applicationName(), QStringLiteral("M7310"),
                                        QStringLiteral("UpdatePeriod"), QStringLiteral("none"));
    }

    // Empties the box and types the text key by key before pressing the change button, so the
    // dialog sees the text exactly as a user would enter it.
    void change(const QString& text) {
        auto* seconds = control<QLineEdit>(dialog(), QStringLiteral("txtSeconds"));
        seconds->clear();
        QTest::keyClicks(seconds, text);
        QTest::mouseClick(control<QPushButton>(dialog(), QStringLiteral("btnChangeUpdate")),
                          Qt::LeftButton);
    }

    // Declared first, so it is built before the dialog and destroyed after it.
    QTemporaryDir folder;
    ScriptedDialogs dialogs;
    // Declared after dialogs, so it is built after it and destroyed before it; prompts raised
    // during a test are read back from dialogs.
    ScopedDialogs scoped{dialogs};
    std::unique_ptr<frmM7310Options> dialogPtr;
    frmM7310Options& dialog() { return *dialogPtr; }
};

TEST_F(frmM7310OptionsTest, ShowsTheCurrentPeriodAndItsTexts) {
    EXPECT_EQ(dialog().windowTitle(), QStringLiteral("Options..."));
    EXPECT_EQ(dialog().objectName(), QStringLiteral("frmM7310Options"));
    EXPECT_EQ(control<QLineEdit>(dialog(), QStringLiteral("txtSeconds"))->text(),
              QStringLiteral("5"));
    EXPECT_EQ(control<QPushButton>(dialog(), QStringLiteral("btnChangeUpdate"))->text(),
              QStringLiteral("Change update frequency"));
    EXPECT_EQ(control<QPushButton>(dialog(), QStringLiteral("btnCancel"))->text(),
              QStringLiteral("Cancel"));
}

TEST_F(frmM7310OptionsTest, AcceptsOneSecondAndKeepsItForTheUser) {
    change(QStringLiteral("1"));
    EXPECT_EQ(dialogs.prompts(), QStringList{kSaved});
    EXPECT_EQ(ventora::UpdatePeriod, 1);
    EXPECT_EQ(saved(), QStringLiteral("1"));
}

// The period is kept in whole seconds: the box shows the one kept.
TEST_F(frmM7310OptionsTest, ShowsTheWholeSecondsItKeeps) {
    // Comma and point both act as decimal separator, and both 1,5 and 2.5 keep 2, so a half goes
    // to the even neighbour; a leading plus sign is accepted.
    const struct {
        const char* typed;
        int kept;
    } cases[] = {{"1,5", 2}, {"2.5", 2}, {"+7", 7}, {"3,0", 3}};
    for (const auto& c : cases) {
        // Drops the previous case's prompts so each case must show exactly one.
        dialogs.clear();
        change(QLatin1String(c.typed));
        EXPECT_EQ(dialogs.prompts(), QStringList{kSaved}) << c.typed;
        EXPECT_EQ(ventora::UpdatePeriod, c.kept) << c.typed;
        EXPECT_EQ(saved(), QString::number(c.kept)) << c.typed;
        EXPECT_EQ(control<QLineEdit>(dialog(), QStringLiteral("txtSeconds"))->text(),
                  QString::number(c.kept))
            << c.typed;
    }
}

TEST_F(frmM7310OptionsTest, StaysOpenAfterAChangeAndClosesOnCancel) {
    // Shown first, since isVisible is false for a dialog that was never shown.
    dialog().show();
    change(QStringLiteral("3"));
    EXPECT_TRUE(dialog().isVisible());
    QTest::mouseClick(control<QPushButton>(dialog(), QStringLiteral("btnCancel")), Qt::LeftButton);
    EXPECT_FALSE(dialog().isVisible());
    EXPECT_EQ(ventora::UpdatePeriod, 3);
}

struct RefusedText {
    const char* name;
    const char* text;
};

class frmM7310OptionsRefusalTest : public frmM7310OptionsTest,
                                   public ::testing::WithParamInterface<RefusedText> {};

TEST_P(frmM7310OptionsRefusalTest, RefusesAndKeepsThePeriod) {
    change(QString::fromLatin1(GetParam().text));
    EXPECT_EQ(dialogs.prompts(),
              QStringList{QStringLiteral("Continious update takes 1 to 32767 second(s)")});
    EXPECT_EQ(ventora::UpdatePeriod, 5);
    EXPECT_EQ(saved(), QStringLiteral("none"));
}

// 0,5 is refused although it is a number, 40000 lies above the 32767 named in the prompt, and 1e3
// is refused although it would read as 1000; each case is named after its name field.
INSTANTIATE_TEST_SUITE_P(
    Texts, frmM7310OptionsRefusalTest,
    ::testing::Values(RefusedText{"Zero", "0"}, RefusedText{"Negative", "-5"},
                      RefusedText{"NotANumber", "abc"}, RefusedText{"Empty", ""},
                      RefusedText{"BeyondInteger", "40000"}, RefusedText{"BelowOneSecond", "0,5"},
                      RefusedText{"Exponent", "1e3"}),
    [](const ::testing::TestParamInfo<RefusedText>& info) { return std::string(info.param.name); });

}  // namespace
