#include <QDir>
#include <QFile>
#include <QTest>
#include <cerrno>
#include <cstdio>

#include "AppTestSupport.h"
#include "InProcessDevice.h"
#include "InProcessPort.h"
#include "common/Clock.h"
#include "memlink/link/mdlCom.h"
#include "platform/UserSettings.h"
#include "ventora/app/PortProblem.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/frmCom.h"

using namespace ventora;

namespace {

// Failures of the start that need the line's timing run on virtual time, with
// the device in process; the 2-second listen for another master included.
class StartFailureTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        Clock::setCurrent(&clock);
        program->listenSeconds = 2.0f;
    }
    void TearDown() override {
        AppTest::TearDown();
        memlink::frmCom().install(1, nullptr);
        Clock::setCurrent(nullptr);
    }
    // The device in process on COM 1 of the program's own protocol.
    InProcessPort& virtualDevice(const AppDevice& d) {
        devices.push_back(std::make_unique<emu::InProcessDevice>(profileOf(d)));
        auto port = std::make_unique<InProcessPort>(clock, &devices.back()->responder());
        InProcessPort& result = *port;
        frmCom::ports().install(1, std::move(port));
        return result;
    }
    emu::InProcessDevice& lastDevice() { return *devices.back(); }
    void expectBackAtStartDialogWith(const QString& text) {
        EXPECT_TRUE(atStartDialog());
        EXPECT_EQ(messages(), QStringList{text});
        EXPECT_TRUE(StatusText.isEmpty());
        EXPECT_FALSE(frmCom::Comm1().PortOpen());
    }

    VirtualClock clock;
    std::vector<std::unique_ptr<emu::InProcessDevice>> devices;
};

TEST_F(StartFailureTest, AnotherMasterOnTheLineIsReported) {
    InProcessPort& port = virtualDevice(AppDevice{"p61", 0xD6, 512, 1});
    port.deliver(QByteArray(1, '\x01'), 1.9);
    program->Main();
    clickStart();
    expectBackAtStartDialogWith(
        QStringLiteral("Central unit must be set to slave mode or be disconnected."));
    EXPECT_GE(clock.monotonicSeconds(), 1.9);
}

TEST_F(StartFailureTest, ASilentDeviceCannotBeRead) {
    InProcessPort& port = virtualDevice(AppDevice{"p61", 0xD6, 512, 1});
    port.setSilent(true);
    program->Main();
    clickStart();
    expectBackAtStartDialogWith(QStringLiteral("Can't read from sensor"));
    // The whole quiet listen ran before the first request.
    EXPECT_GE(clock.monotonicSeconds(), 2.0);
}

TEST_F(StartFailureTest, ALibraryErrorIsShownWithItsNumber) {
    // The part byte comes over the program's own protocol; the device link
    // then finds nobody on its line.
    virtualDevice(AppDevice{"p9", 0x9A, 8192, 1});
    auto silent = std::make_unique<InProcessPort>(clock);
    memlink::frmCom().install(1, std::move(silent));
    program->Main();
    clickStart();
    EXPECT_TRUE(atStartDialog());
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].endsWith(QLatin1String("(error 1000)")))
        << messages()[0].toStdString();
}

TEST_F(StartFailureTest, AWindowThatRefusesReturnsWithItsOwnText) {
    virtualDevice(AppDevice{"p61", 0xD6, 512, 1});
    emu::DeviceState& state = lastDevice().state();
    const std::uint8_t one[] = {1};
    const std::uint8_t zero[] = {0};
    state.writeEeprom(173, one);
    state.writeEeprom(165, one);
    state.writeEeprom(90, zero);
    auto* window = static_cast<TestWindow*>(windows->window(QStringLiteral("frm61")));
    window->initResult = false;
    window->initStatus = QStringLiteral("Window says no");
    program->Main();
    clickStart();
    expectBackAtStartDialogWith(QStringLiteral("Window says no"));
    EXPECT_FALSE(window->isVisible());
}

TEST_F(StartFailureTest, WithTheDialogSwitchedOffAFailureStillShowsIt) {
    UserSettings::SaveSetting(QStringLiteral("Start"), QStringLiteral("Dont"), QStringLiteral("1"));
    virtualDevice(AppDevice{"p61", 0xD6, 512, 1}).setSilent(true);
    program->Main();
    expectBackAtStartDialogWith(QStringLiteral("Can't read from sensor"));
    EXPECT_FALSE(ended);
}

class PortFailureTest : public AppTest {};

TEST_F(PortFailureTest, APortThatCannotBeOpenedIsReported) {
    qputenv("VENTORA_COM1", "/nonexistent/ventora-no-such-port");
    program->Main();
    testing::internal::CaptureStderr();
    clickStart();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(atStartDialog());
    EXPECT_EQ(messages(), QStringList{QStringLiteral("This port is locked by other devise")});
    EXPECT_NE(err.find("/nonexistent/ventora-no-such-port does not exist"), std::string::npos)
        << err;
}

TEST_F(PortFailureTest, APortWithoutPermissionSaysSoOnStandardErrorAndInTheTrace) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may open any device";
    const QString path = folder.filePath(QStringLiteral("locked-tty"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QFile::setPermissions(path, QFileDevice::ReadOwner);
    qputenv("VENTORA_COM1", path.toLocal8Bit());
    program->Main();
    QTest::mouseClick(dialog().cbxLoggcom(), Qt::LeftButton);
    testing::internal::CaptureStderr();
    clickStart();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("This port is locked by other devise")});
    EXPECT_NE(err.find("no permission to open"), std::string::npos) << err;
    const QStringList trace = [] {
        QFile file(
            QDir(qEnvironmentVariable("VENTORA_DATA_DIR")).filePath(QStringLiteral("ComLogg.txt")));
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    }();
    EXPECT_TRUE(trace.join(QLatin1Char('|')).contains(QLatin1String("no permission to open")));
}

TEST(PortProblemText, NamesTheDeviceAndTheReason) {
    EXPECT_EQ(PortProblemText(2, QStringLiteral("/dev/ttyUSB0"), false, 0),
              QStringLiteral("COM2: /dev/ttyUSB0 does not exist"));
    const QString denied = PortProblemText(1, QStringLiteral("/dev/ttyS0"), true, EACCES);
    EXPECT_TRUE(denied.startsWith(QLatin1String("COM1: no permission to open /dev/ttyS0")));
    EXPECT_TRUE(denied.contains(QLatin1String("dialout")));
    // A port in use by another program says nothing more than the message box.
    EXPECT_TRUE(PortProblemText(1, QStringLiteral("/dev/ttyS0"), true, 0).isEmpty());
    EXPECT_TRUE(PortProblemText(1, QStringLiteral("/dev/ttyS0"), true, EBUSY).isEmpty());
}

}  // namespace
