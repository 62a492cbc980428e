#include <gtest/gtest.h>

#include <QFile>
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

TEST(UserSettings, AWriteThatDoesNotReachTheStoreIsKnownOnce) {
    QTemporaryDir dir;
    UserSettings::setStorageFolder(dir.path());
    UserSettings::SaveSetting(QStringLiteral("Start"), QStringLiteral("Com"), QStringLiteral("4"));
    EXPECT_EQ(UserSettings::takeWriteFailure(), std::nullopt);

    // A file where the settings folder should be: nothing can be written
    // below it, not even by root.
    const QString blocked = dir.filePath(QStringLiteral("blocked"));
    QFile file(blocked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    UserSettings::setStorageFolder(blocked);
    UserSettings::SaveSetting(QStringLiteral("Start"), QStringLiteral("Com"), QStringLiteral("5"));
    UserSettings::SaveSetting(QStringLiteral("Start"), QStringLiteral("ID"), QStringLiteral("3"));
    const std::optional<QString> failure = UserSettings::takeWriteFailure();
    ASSERT_TRUE(failure.has_value());
    EXPECT_TRUE(failure->startsWith(blocked)) << failure->toStdString();
    EXPECT_EQ(UserSettings::takeWriteFailure(), std::nullopt) << "reported once";

    UserSettings::setStorageFolder(dir.path());
    UserSettings::DeleteSetting(QStringLiteral("Start"), QStringLiteral("Com"));
    EXPECT_EQ(UserSettings::takeWriteFailure(), std::nullopt);
    UserSettings::setStorageFolder(QString());
}
