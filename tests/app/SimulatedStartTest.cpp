/*
 * Tests the simulated start. Each test writes ".sim" images into the program folder with the
 * program's own SettingsSave, starts the program, picks an entry in the start dialog, and checks
 * which window opens or which message brings it back to the start dialog. writeImage clears the
 * memory images on both sides of the save. As a result, anything a started window holds can only
 * have come from a file.
 */
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTest>

#include "AppTestSupport.h"
#include "ventora/app/frmSim.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/SettingsImage.h"

using namespace ventora;

namespace {

// Sets the value and its valid flag together, so the cell counts as read when the settings are
// saved.
void setEE(int address, float value) {
    EEImage[static_cast<size_t>(address)] = value;
    EEValid[static_cast<size_t>(address)] = true;
}

class SimulatedStartTest : public AppTest {
protected:
    // A simulation image of a platform-61 device of that variant, written
    // through the program's own settings code, as the shipped ones are.
    void writeImage(const QString& name, uint8_t part, int variant, uint8_t blockType = 0) {
        // Starts from empty images so that no cell from an earlier writeImage or test ends up in
        // this file.
        ClearImages(30);
        RAMImage[65] = part;
        RAMValid[65] = true;
        // Fills the whole EEPROM image first; for example, cell 200 holds 200 & 0x7F = 72. Cells
        // 164, 173, 165 and 90 are then overwritten with the values under test.
        for (int a = 0; a < 512; ++a) setEE(a, static_cast<float>(a & 0x7F));
        setEE(164, part);
        setEE(173, static_cast<float>(variant));
        setEE(165, 1);
        setEE(90, 0);
        QString file = QDir(programFolder()).filePath(QStringLiteral("image.set"));
        ASSERT_TRUE(SettingsSave(blockType, file, 1, false)) << StatusText.toStdString();
        ASSERT_TRUE(
            QFile::rename(file, QDir(programFolder()).filePath(name + QStringLiteral(".sim"))));
        // Clears the images after saving, so a started window's values can only come from the
        // ".sim" file.
        ClearImages(30);
    }
    void startSimulated(const QString& entry) {
        simEntry = entry;
        program->Main();
        // Runs the start dialog with start mode 2 chosen; every test here goes through this
        // option.
        QTest::mouseClick(dialog().optStartMode(2), Qt::LeftButton);
        clickStart();
    }
};

TEST_F(SimulatedStartTest, AnImageOpensItsWindowInSimulatedMode) {
    writeImage(QStringLiteral("Monitor"), 0xD6, 1);
    startSimulated(QStringLiteral("Monitor"));
    TestWindow* window = shownWindow();
    ASSERT_NE(window, nullptr) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(window->name, QStringLiteral("frm61"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Ventora Simulated mode"));
    EXPECT_EQ(window->simModes, std::vector<bool>{true});
    EXPECT_FALSE(window->cbxSimulated()->isVisible());
    EXPECT_FALSE(window->mReadfromsensor()->isEnabled());
    EXPECT_FALSE(window->mSendtosensor()->isEnabled());
    EXPECT_FALSE(window->mCalibrate()->isEnabled());
    EXPECT_FALSE(window->btnReadFromSensor()->isEnabled());
    EXPECT_FALSE(window->btnSendToSensor()->isEnabled());
    EXPECT_TRUE(window->mComSet()->isChecked());
    EXPECT_EQ(EEImage[173], 1.0f);
}

TEST_F(SimulatedStartTest, TheListShowsEveryImageByNameOnce) {
    writeImage(QStringLiteral("b"), 0xD6, 1);
    writeImage(QStringLiteral("A"), 0xD6, 0);
    // Renames "b.sim" to "b.SIM" so that one image has an uppercase extension. The list must still
    // show it, with exactly two entries and each name once.
    QFile::rename(QDir(programFolder()).filePath(QStringLiteral("b.sim")),
                  QDir(programFolder()).filePath(QStringLiteral("b.SIM")));
    startSimulated(QStringLiteral("A"));
    QComboBox* list = program->simDialog().cmbTypeOfS();
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->itemText(0), QStringLiteral("A"));
    EXPECT_EQ(list->itemText(1), QStringLiteral("b"));
    EXPECT_EQ(program->simDialog().windowTitle(), QStringLiteral("Simulated mode"));
    EXPECT_EQ(program->simDialog().Label1()->text(), QStringLiteral("Type of sensor to simulate:"));
}

TEST_F(SimulatedStartTest, AnEmptyFolderTriesTheFileDotSim) {
    // With no entry chosen, the program looks for the file named only ".sim" and reports that it
    // is missing.
    startSimulated(QString());
    EXPECT_TRUE(atStartDialog());
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].startsWith(QLatin1String("File not found")));
    EXPECT_TRUE(messages()[0].endsWith(QLatin1String("/.sim")));
}

TEST_F(SimulatedStartTest, CancelReturnsWithoutAMessage) {
    writeImage(QStringLiteral("Monitor"), 0xD6, 1);
    // Cancelling the choice must leave no message and no status text, even though an image exists.
    simCancel = true;
    startSimulated(QString());
    EXPECT_TRUE(atStartDialog());
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_TRUE(StatusText.isEmpty());
}

TEST_F(SimulatedStartTest, TheCloseBoxOfTheChoiceCancels) {
    writeImage(QStringLiteral("Monitor"), 0xD6, 1);
    program->showSimDialog = [](frmSim& sim) {
        sim.show();
        sim.close();
    };
    startSimulated(QString());
    EXPECT_TRUE(atStartDialog());
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(SimulatedStartTest, LastOpensTheDeviceOfTheWindowClosedLast) {
    writeImage(QStringLiteral("Monitor"), 0xD6, 1);
    writeImage(QStringLiteral("Last"), 0xD8, 3);
    startSimulated(QStringLiteral("Monitor"));
    ASSERT_NE(shownWindow(), nullptr);
    // Marks cell 200 with 77 rather than the 72 it was written with. If 77 comes back after the
    // "Last" start, the values came from last.set.
    EEImage[200] = 77;
    shownWindow()->PostAction(14);
    // Runs the posted action, which the test expects to close the window and write last.set.
    QCoreApplication::processEvents();
    ASSERT_TRUE(atStartDialog());
    EXPECT_TRUE(QFile::exists(LastSetPath()));

    // Zeroes the marker so the check that follows can only pass if it is read back.
    EEImage[200] = 0;
    simEntry = QStringLiteral("Last");
    clickStart();
    TestWindow* window = shownWindow();
    ASSERT_NE(window, nullptr) << messages().join(QLatin1Char('|')).toStdString();
    // Last.sim itself (a platform-6 image) is not read: "Last" is last.set.
    EXPECT_EQ(window->name, QStringLiteral("frm61"));
    EXPECT_EQ(EEImage[200], 77.0f);
}

TEST_F(SimulatedStartTest, ZelvanIsTheBuiltInCentralUnit) {
    // Zelvan.sim is written as a platform-61 image with part 0xD6 (214). The chart window and a
    // part of 154 show that this file was not read.
    writeImage(QStringLiteral("Zelvan"), 0xD6, 1);
    startSimulated(QStringLiteral("Zelvan"));
    TestWindow* window = shownWindow();
    ASSERT_NE(window, nullptr) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(window->name, QStringLiteral("frmM7310Chart"));
    EXPECT_EQ(RAMImage[65], 154.0f);
}

TEST_F(SimulatedStartTest, APlatform8ImageHasNoSimulatedWindow) {
    ClearImages(30);
    RAMImage[65] = 0xA8;
    RAMValid[65] = true;
    // Saved with block type 1 instead of writeImage's 0, with only the RAM part byte set.
    uint8_t ramBlock = 1;
    QString file = QDir(programFolder()).filePath(QStringLiteral("p8.set"));
    ASSERT_TRUE(SettingsSave(ramBlock, file, 1, false));
    QFile::rename(file, QDir(programFolder()).filePath(QStringLiteral("Central.sim")));
    startSimulated(QStringLiteral("Central"));
    EXPECT_TRUE(atStartDialog());
    EXPECT_EQ(messages(),
              QStringList{QStringLiteral("Unknown sensor type, can't connect to sensor.")});
}

}  // namespace
