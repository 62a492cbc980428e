/*
 * Opens the About dialog, checks its title, object name, version label and fixed texts, and checks
 * that OK hides it.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "DialogTesting.h"
#include "ventora/central/m7310/frmM7310About.h"

using ventora::frmM7310About;

TEST(frmM7310AboutTest, ShowsTheVersionAndClosesOnOK) {
    frmM7310About dialog;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("About Ventora"));
    EXPECT_EQ(dialog.objectName(), QStringLiteral("frmM7310About"));
    EXPECT_EQ(control<QLabel>(dialog, QStringLiteral("lblVersion"))->text(),
              QStringLiteral("2.1.0"));
    QStringList labels;
    // The product name and the "Version:" caption are looked for among the texts of every label,
    // not by object name.
    for (const QLabel* label : dialog.findChildren<QLabel*>()) labels << label->text();
    EXPECT_TRUE(labels.contains(QStringLiteral("Ventora")));
    EXPECT_TRUE(labels.contains(QStringLiteral("Version:")));
    auto* ok = control<QPushButton>(dialog, QStringLiteral("btnOK"));
    EXPECT_EQ(ok->text(), QStringLiteral("OK"));
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
}
