#include <QLineEdit>

#include "P61Devices.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/ProgramState.h"
#include "ventora/engine/frmCom.h"

using namespace ventora;

namespace {

// A platform-7 device that stops answering in the middle of the read, on
// virtual time: a hundred attempts per request pass at once.
class frm61ReadFailureTest : public P61Test {
protected:
    void TearDown() override {
        frmCom::closeComm1();
        m_virtual.reset();
        P61Test::TearDown();
    }
    std::unique_ptr<emu::DeviceOnCom<emu::VirtualTime>> m_virtual;
};

TEST_F(frm61ReadFailureTest, ARangeThatFailsLeavesTheWindowSimulatedAndUnrefreshed) {
    const P61Device d = Sensor7(2);
    m_virtual = std::make_unique<emu::DeviceOnCom<emu::VirtualTime>>(frmCom::ports(), ProfileOf(d));
    LoadDevice(m_virtual->device(), d);
    auto w = OpenWindow(false);
    ASSERT_TRUE(w->ActionSensorRead()) << StatusText.toStdString();
    StatusText.clear();
    m_virtual->device().setEeprom(16, {21});
    // The configuration byte, EEPROM 16 and the six requests of 834-857
    // pass; from the serial number on the device is silent.
    m_virtual->device().injectFault({emu::FaultKind::None}, 8);
    m_virtual->device().injectFault({emu::FaultKind::NoReply}, 100000);
    EXPECT_FALSE(w->ActionSensorRead());
    EXPECT_EQ(StatusText, QStringLiteral("Can't read from sensor"));
    EXPECT_TRUE(EEValid[16]);
    for (int a = 834; a <= 857; ++a) EXPECT_TRUE(EEValid[a]) << a;
    for (int a : {925, 932, 385, 388}) EXPECT_FALSE(EEValid[a]) << a;
    EXPECT_TRUE(w->isSimulated());
    EXPECT_EQ(Find<QLineEdit>(*w, QStringLiteral("txbID"))->text(), QStringLiteral("7"))
        << "the window is not refreshed from a read that failed";
}

}  // namespace
