#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include "ScriptedDialogs.h"
#include "ventora/kit/LabelPickers.h"

using ventora::kit::LabelPickers;

namespace {

class LabelPickersTest : public ::testing::Test {
protected:
    LabelPickersTest() {
        label.setText(QStringLiteral("CO2"));
        menu.addAction(QStringLiteral("TEMP"));
        menu.addSeparator();
        hidden = menu.addAction(QStringLiteral("CH9"));
        hidden->setVisible(false);
        menu.addAction(QStringLiteral("TWA"));
        for (QAction* item : menu.actions()) pickers.captionItem(item);
    }

    ScriptedDialogs dialogs;
    ScopedDialogs scoped{dialogs};
    QWidget owner;
    QLabel label{&owner};
    QMenu menu;
    QAction* hidden;
    LabelPickers pickers{&owner};
};

TEST_F(LabelPickersTest, AClickOffersTheShownItemsAndTheChoiceSetsTheCaption) {
    int afterChoice = 0;
    LabelPickers::Picker picker;
    picker.menu = &menu;
    picker.afterChoice = [&] { ++afterChoice; };
    pickers.add(&label, picker);
    dialogs.choose(QStringLiteral("TWA"));
    QTest::mouseClick(&label, Qt::LeftButton);
    ASSERT_EQ(dialogs.questions().size(), 1u);
    EXPECT_EQ(dialogs.questions()[0].kind, ScriptedDialogs::Question::Kind::Popup);
    EXPECT_EQ(dialogs.questions()[0].extra, QStringLiteral("TEMP|TWA"));
    EXPECT_EQ(label.text(), QStringLiteral("TWA"));
    EXPECT_EQ(pickers.target(), &label);
    EXPECT_EQ(afterChoice, 1);
    // Left without a choice: the caption stays, the after-choice step runs.
    dialogs.cancel();
    QTest::mouseClick(&label, Qt::LeftButton);
    EXPECT_EQ(label.text(), QStringLiteral("TWA"));
    EXPECT_EQ(afterChoice, 2);
}

TEST_F(LabelPickersTest, ALabelThatDoesNotOpenNowOrABeforeStepThatRefusesAsksNothing) {
    bool opens = false;
    bool before = false;
    LabelPickers::Picker picker;
    picker.menu = &menu;
    picker.opens = [&] { return opens; };
    picker.beforeOpen = [&] { return before; };
    pickers.add(&label, picker);
    EXPECT_FALSE(pickers.open(&label));
    opens = true;
    EXPECT_FALSE(pickers.open(&label));
    EXPECT_TRUE(dialogs.questions().empty());
    before = true;
    dialogs.choose(QStringLiteral("TEMP"));
    EXPECT_TRUE(pickers.open(&label));
    EXPECT_EQ(label.text(), QStringLiteral("TEMP"));
}

}  // namespace
