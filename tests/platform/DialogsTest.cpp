/*
 * Checks ScriptedDialogs, which answers dialogs from a queue in order and records each prompt.
 * Also checks ScopedDialogs, which makes a dialogs object Dialogs::current() for its scope and
 * restores the previous one on exit, when nested too.
 */
#include <gtest/gtest.h>

#include "platform/Dialogs.h"

TEST(ScriptedDialogs, AnswersInOrderAndRecordsTheQuestions) {
    ScriptedDialogs script;
    ScopedDialogs installed(script);
    script.answer(Dialogs::Answer::No);
    script.type(QStringLiteral("400"));
    script.cancel();
    Dialogs& d = Dialogs::current();
    EXPECT_EQ(d.messageBox(QStringLiteral("Continue?"), Dialogs::Buttons::YesNo),
              Dialogs::Answer::No);
    EXPECT_EQ(d.inputBox(QStringLiteral("Gas value")), QStringLiteral("400"));
    EXPECT_EQ(d.openFileName(QStringLiteral("Open"), QStringLiteral("*.set")), std::nullopt);
    // Script used up: the first button, and dialogs that ask for text are cancelled.
    EXPECT_EQ(d.messageBox(QStringLiteral("Retry?"), Dialogs::Buttons::RetryCancel),
              Dialogs::Answer::Retry);
    EXPECT_EQ(d.saveFileName(QStringLiteral("Save"), QStringLiteral("*.set")), std::nullopt);
    EXPECT_EQ(script.prompts(), (QStringList{"Continue?", "Gas value", "Open", "Retry?", "Save"}));
}

TEST(ScopedDialogs, GivesBackTheDialogsInForceBefore) {
    ScriptedDialogs outer;
    ScriptedDialogs inner;
    Dialogs* before = &Dialogs::current();
    {
        ScopedDialogs installOuter(outer);
        {
            ScopedDialogs installInner(inner);
            EXPECT_EQ(&Dialogs::current(), &inner);
        }
        EXPECT_EQ(&Dialogs::current(), &outer);
    }
    EXPECT_EQ(&Dialogs::current(), before);
}
