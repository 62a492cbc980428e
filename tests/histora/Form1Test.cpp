/*
 * Loads the test window with its settings pointing at a temporary folder and the first port at a
 * path with no device behind it. The test then checks that the user sees the logger read failure
 * followed by the save error, that the result label shows the save error, and that no data folder
 * is created.
 */
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>

#include "ScriptedDialogs.h"
#include "histora/testwindow/Form1.h"
#include "platform/UserSettings.h"

namespace {

TEST(Form1, LoadWithoutADeviceShowsTheReadFailureThenTheSaveError) {
    QTemporaryDir dir;
    UserSettings::setStorageFolder(dir.filePath(QStringLiteral("settings")));
    UserSettings::SaveSetting(QStringLiteral("Histora"), QStringLiteral("DumpFolder"), dir.path());
    UserSettings::SaveSetting(QStringLiteral("Histora"), QStringLiteral("TestWindowFile"),
                              dir.filePath(QStringLiteral("wesk.txt")));
    qputenv("VENTORA_COM1", dir.filePath(QStringLiteral("no-device")).toLocal8Bit());
    // The per-user data folder, which the settings above leave unused.
    const QString data = dir.filePath(QStringLiteral("data"));
    qputenv("VENTORA_DATA_DIR", data.toLocal8Bit());
    ScriptedDialogs dialogs;
    ScopedDialogs scoped(dialogs);

    histora::Form1 form;
    form.Form_Load();

    // The scripted dialogs record prompts in order, so the read failure must be shown before the
    // save error.
    EXPECT_EQ(dialogs.prompts(),
              (QStringList{QStringLiteral("LoggerError"), QStringLiteral("Invalid filepath")}));
    auto* result = form.findChild<QLabel*>(QStringLiteral("lblResult"));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->text(), QStringLiteral("Invalid filepath"));
    EXPECT_EQ(histora::Form1::exportFilePath(), dir.filePath(QStringLiteral("wesk.txt")));
    EXPECT_FALSE(QFileInfo::exists(data)) << "the data folder was made";

    // The environment and the settings folder are reset so that later tests in the process see
    // neither.
    qunsetenv("VENTORA_DATA_DIR");
    qunsetenv("VENTORA_COM1");
    UserSettings::setStorageFolder(QString());
}

}  // namespace
