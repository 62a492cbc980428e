/*
 * Checks label pickers: a click on a caption label offers the shown items of a menu through the
 * scripted dialogs and writes the choice into the label. A picker may carry a test of whether it
 * opens now, a step before opening that can refuse, and a step after the choice. With a command
 * loop attached, a click during an action opens its menu only once the action is over.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include "ClickAfterEdit.h"
#include "KitWindow.h"
#include "ScriptedDialogs.h"
#include "ventora/app/ActionCodes.h"
#include "ventora/app/CommandLoop.h"
#include "ventora/engine/ProgramState.h"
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
        // Every item, the separator included, is registered as a caption item.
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
    // The hidden CH9 and the separator are left out of the offered items.
    EXPECT_EQ(dialogs.questions()[0].extra, QStringLiteral("TEMP|TWA"));
    EXPECT_EQ(label.text(), QStringLiteral("TWA"));
    // The picker records the label it last opened for as its target.
    EXPECT_EQ(pickers.target(), &label);
    EXPECT_EQ(afterChoice, 1);
    // Left without a choice: the caption stays, the after-choice step runs.
    dialogs.cancel();
    // A cancelled choice leaves TWA in place, yet afterChoice still counts up to 2.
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
    // The opens test refuses first, then the before step does; each time open returns false and
    // nothing is asked.
    EXPECT_FALSE(pickers.open(&label));
    opens = true;
    EXPECT_FALSE(pickers.open(&label));
    EXPECT_TRUE(dialogs.questions().empty());
    before = true;
    dialogs.choose(QStringLiteral("TEMP"));
    EXPECT_TRUE(pickers.open(&label));
    EXPECT_EQ(label.text(), QStringLiteral("TEMP"));
}

// A label clicked while an action waits on the line: a menu open then would
// hold the exchange half done, so it opens once the action is over.
TEST(LabelPickersOnAWindowTest, AClickDuringAnActionOpensTheMenuAfterIt) {
    ventora::ResetProgramState();
    ScriptedDialogs dialogs;
    ScopedDialogs scoped{dialogs};
    KitWindow window;
    QLabel label(QStringLiteral("CO2"), &window);
    QMenu menu;
    menu.addAction(QStringLiteral("TEMP"));
    LabelPickers pickers(&window);
    // This form of add takes the menu alone, with no hooks.
    pickers.add(&label, &menu);
    for (QAction* item : menu.actions()) pickers.captionItem(item);
    ventora::CommandLoop loop([] {});
    loop.attach(&window);
    // Starts true, so it turns false only if the action ran and found no question asked.
    bool askedDuringAction = true;
    window.onAction = [&](int) {
        dialogs.choose(QStringLiteral("TEMP"));
        QTest::mouseClick(&label, Qt::LeftButton);
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        askedDuringAction = !dialogs.questions().empty();
    };
    window.PostAction(ventora::ActionCodes::ReadFromSensor);
    ASSERT_TRUE(click_after_edit::waitUntil([&] { return !dialogs.questions().empty(); }));
    loop.detach();
    EXPECT_FALSE(askedDuringAction);
    // After the action ended, the deferred menu was asked and the choice set the caption.
    EXPECT_EQ(label.text(), QStringLiteral("TEMP"));
    // Between actions it opens at once, inside the click.
    dialogs.clear();
    dialogs.choose(QStringLiteral("TEMP"));
    label.setText(QStringLiteral("CO2"));
    QTest::mouseClick(&label, Qt::LeftButton);
    // With no action running, the question is asked inside the click itself.
    EXPECT_EQ(dialogs.questions().size(), 1u);
    EXPECT_EQ(label.text(), QStringLiteral("TEMP"));
    ventora::ResetProgramState();
}

}  // namespace
