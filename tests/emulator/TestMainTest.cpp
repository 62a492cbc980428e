#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>

// Proves that test programs get the shared main, not GoogleTest's own.
TEST(TestMain, WidgetApplicationRunsOffscreen) {
    ASSERT_NE(qobject_cast<QApplication*>(QCoreApplication::instance()), nullptr);
    EXPECT_EQ(QGuiApplication::platformName(), "offscreen");
}
