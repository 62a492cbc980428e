/*
 * Checks ComPortTable: how a COM number becomes a device path, the range of port numbers, and what
 * a failed open leaves. The fixture points UserSettings at a temporary folder and clears
 * VENTORA_COM3 before and after each test. Earlier settings and the caller's environment therefore
 * cannot change which path wins.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "common/VbError.h"
#include "platform/ComPortTable.h"
#include "platform/UserSettings.h"

namespace {
class ComPortTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        UserSettings::setStorageFolder(m_dir.path());
        qunsetenv("VENTORA_COM3");
    }
    void TearDown() override {
        qunsetenv("VENTORA_COM3");
        UserSettings::setStorageFolder(QString());
    }
    QTemporaryDir m_dir;
};
}  // namespace

TEST_F(ComPortTableTest, DeviceNameComesFromEnvironmentThenSettingThenPlatform) {
    // With neither a setting nor the variable, COM3 maps to /dev/ttyS2; a saved Ports setting
    // overrides that, and the variable overrides both.
    EXPECT_EQ(ComPortTable::deviceName(3), "/dev/ttyS2");
    UserSettings::SaveSetting(QStringLiteral("Ports"), QStringLiteral("COM3"),
                              QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(ComPortTable::deviceName(3), "/dev/ttyUSB0");
    qputenv("VENTORA_COM3", "/tmp/pty-3");
    EXPECT_EQ(ComPortTable::deviceName(3), "/tmp/pty-3");
}

TEST_F(ComPortTableTest, OnlyEightPorts) {
    ComPortTable table;
    // Numbers outside 1 to 8 fail with 340; port 8 exists, starts closed, and each call returns
    // the same object.
    for (int bad : {0, 9, -1}) {
        try {
            table.port(bad);
            ADD_FAILURE() << bad;
        } catch (const VbError& e) {
            EXPECT_EQ(e.number(), 340);
        }
    }
    EXPECT_FALSE(table.port(8).PortOpen());
    EXPECT_EQ(&table.port(8), &table.port(8));
}

TEST_F(ComPortTableTest, MissingDeviceGivesAnErrorNamingIt) {
    qputenv("VENTORA_COM3", "/nonexistent/ttyNothing");
    ComPortTable table;
    try {
        table.port(3).setPortOpen(true);
        ADD_FAILURE();
    } catch (const VbError& e) {
        EXPECT_TRUE(e.text().contains("/nonexistent/ttyNothing")) << e.text().toStdString();
    }
    EXPECT_FALSE(table.port(3).PortOpen());
}
