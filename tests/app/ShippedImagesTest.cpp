#include <QDir>
#include <QFile>
#include <QTest>

#include "AppTestSupport.h"
#include "SimImages.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/ProductDefinition.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/SettingsImage.h"
#include "ventora/engine/SnsInfo.h"

using namespace ventora;

namespace {

const QString kShipped = QStringLiteral(VENTORA_SIM_FOLDER);

class ShippedImageTest : public AppTest, public ::testing::WithParamInterface<SimImage> {
protected:
    void SetUp() override {
        AppTest::SetUp();
        qputenv("VENTORA_PROGRAM_DIR", kShipped.toLocal8Bit());
    }
};

// Each shipped image opens the window of its family and variant in simulated
// mode, without a device.
TEST_P(ShippedImageTest, OpensItsWindowWithoutADevice) {
    const SimImage& image = GetParam();
    if (QString::fromLatin1(image.name) == QLatin1String("Last")) {
        EXPECT_TRUE(QFile::exists(QDir(kShipped).filePath(QStringLiteral("Last.sim"))));
        return;
    }
    simEntry = QString::fromLatin1(image.name);
    program->Main();
    QTest::mouseClick(dialog().optStartMode(2), Qt::LeftButton);
    clickStart();
    TestWindow* window = shownWindow();
    ASSERT_NE(window, nullptr) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(GetPlatform(), image.platform);
    EXPECT_EQ(GetVariant(), static_cast<float>(image.variant));
    EXPECT_EQ(window->name, WindowTable::find(image.platform, image.variant, true)->window);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Ventora Simulated mode"));
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedImageTest, ::testing::ValuesIn(kSimImages),
                         [](const auto& info) {
                             std::string name;
                             for (const char c : std::string(info.param.name))
                                 if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             return name;
                         });

class ShippedCentralUnitTest : public ShippedImageTest {};

TEST_F(ShippedCentralUnitTest, ZelvanOpensTheCentralUnitWindow) {
    simEntry = QStringLiteral("Zelvan");
    program->Main();
    QTest::mouseClick(dialog().optStartMode(2), Qt::LeftButton);
    clickStart();
    ASSERT_NE(shownWindow(), nullptr);
    EXPECT_EQ(shownWindow()->name, QStringLiteral("frmM7310Chart"));
}

}  // namespace
