#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/UserSettings.h"

TEST(UserSettings, SavedValuesComeBackPerApplicationAndSection) {
    QTemporaryDir dir;
    UserSettings::setStorageFolder(dir.path());
    EXPECT_EQ(UserSettings::GetSetting(QStringLiteral("Start"), QStringLiteral("Com"),
                                       QStringLiteral("1")),
              "1");
    UserSettings::SaveSetting(QStringLiteral("Start"), QStringLiteral("Com"), QStringLiteral("4"));
    UserSettings::SaveSetting(QStringLiteral("Tuvo"), QStringLiteral("Start"),
                              QStringLiteral("Dont"), QStringLiteral("1"));
    EXPECT_EQ(UserSettings::GetSetting(QStringLiteral("Start"), QStringLiteral("Com")), "4");
    EXPECT_EQ(UserSettings::GetSetting(QStringLiteral("Start"), QStringLiteral("Dont"),
                                       QStringLiteral("0")),
              "0");
    EXPECT_EQ(UserSettings::GetSetting(QStringLiteral("Tuvo"), QStringLiteral("Start"),
                                       QStringLiteral("Dont"), QStringLiteral("0")),
              "1");
    UserSettings::DeleteSetting(QStringLiteral("Start"), QStringLiteral("Com"));
    EXPECT_EQ(UserSettings::GetSetting(QStringLiteral("Start"), QStringLiteral("Com"),
                                       QStringLiteral("1")),
              "1");
    UserSettings::setStorageFolder(QString());
}
