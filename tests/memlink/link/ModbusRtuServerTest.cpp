/*
 * Runs a libmodbus RTU server on a background thread at the master end of a pseudo-terminal, and
 * drives the image against it through a QtComPort opened on the slave end, so the protocol is
 * checked against a standard implementation rather than the emulator. RtuServer owns the pty, the
 * libmodbus context, its register map and the thread. The test fills the registers before the
 * image connects, and the thread answers every request from that same map. For each of three slave
 * addresses the test reads holding and input registers into the image, writes two changed
 * registers back, and detaches the port before the server is destroyed.
 */
#include <gtest/gtest.h>
#include <modbus/modbus.h>

#include <atomic>
#include <thread>

#include "PtyPair.h"
#include "PtyTestSupport.h"
#include "platform/QtComPort.h"

namespace MEMLINK_NS::test {
namespace {

// A standard Modbus RTU server (libmodbus) on the far side of a
// pseudo-terminal, serving holding and input registers.
class RtuServer {
public:
    // The pair is created with Link::None, and the context below is bound to its master
    // descriptor.
    explicit RtuServer(int slave) : m_pty(emu::PtyPair::Link::None) {
        m_ctx = modbus_new_rtu("/dev/null", 9600, 'N', 8, 2);
        modbus_set_slave(m_ctx, slave);
        // modbus_set_socket makes the context read and write the pty master descriptor rather than
        // open the path given above.
        modbus_set_socket(m_ctx, m_pty.masterFd());
        // A 100 ms wait for a request makes modbus_receive return regularly, so serve sees m_stop.
        // Without it, the destructor's join could wait on a read that never ends.
        modbus_set_indication_timeout(m_ctx, 0, 100000);
        // No coils or discrete inputs, and 64 holding and 64 input registers, of which the test
        // uses the first 16 of each.
        m_map = modbus_mapping_new(0, 0, 64, 64);
        m_thread = std::thread([this] { serve(); });
    }
    ~RtuServer() {
        // The thread is stopped and joined before the map and the context it uses are freed.
        m_stop = true;
        m_thread.join();
        modbus_mapping_free(m_map);
        modbus_free(m_ctx);
    }
    std::string path() const { return m_pty.slavePath(); }
    // The registers; the server thread is idle between the library's requests.
    uint16_t* holding() { return m_map->tab_registers; }
    uint16_t* input() { return m_map->tab_input_registers; }

private:
    void serve() {
        uint8_t query[MODBUS_RTU_MAX_ADU_LENGTH];
        while (!m_stop) {
            const int rc = modbus_receive(m_ctx, query);
            // Timeouts and failed receptions give a count that is not positive and are skipped,
            // and the loop then checks m_stop again.
            if (rc > 0) modbus_reply(m_ctx, query, rc, m_map);
        }
    }

    emu::PtyPair m_pty;
    modbus_t* m_ctx = nullptr;
    modbus_mapping_t* m_map = nullptr;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

class StandardModbusServer : public LinkTestBase {
protected:
    // A peer of its own, not the emulator: the real clock, the protocol's
    // fixed pauses skipped.
    emu::LineClock clock{emu::LineClock::Pauses::Skipped};
    // Declared after clock, so clock is constructed before this guard refers to it and is
    // destroyed after it.
    ScopedClock scopedClock{clock};
};

TEST_F(StandardModbusServer, RegistersAreReadAndWrittenThroughTheImage) {
    for (int slave : {1, 17, 29}) {
        SCOPED_TRACE(slave);
        RtuServer server(slave);
        for (int r = 0; r < 16; ++r) {
            // Values are truncated to 16 bits. For slave 17, 0x1100 * 17 is 0x12100, so holding
            // register 4 holds 0x2104.
            server.holding()[r] = static_cast<uint16_t>(0x1100 * slave + r);
            server.input()[r] = static_cast<uint16_t>(0xA000 + 3 * r + slave);
        }
        const QString path = QString::fromStdString(server.path());
        // Port 1 now opens the pty's slave path.
        frmCom().install(1, std::make_unique<QtComPort>([path] { return path; }));
        ISensMem sensor;
        sensor.setProtokoll(voMB);
        sensor.Connect(1, static_cast<int16_t>(slave));
        auto image = sensor.AdressLevel();
        image->setPart(false, 160);

        // Each register takes two image bytes, so bytes 0 to 31 cover registers 0 to 15, and Value
        // at 2r with length 2 reads register r.
        image->ReadFromSensor(0, 32, voMBHR, voReadFromSensor);
        image->ReadFromSensor(0, 32, voMBIR, voReadFromSensor);
        for (int r = 0; r < 16; ++r) {
            EXPECT_EQ(image->Value(2 * r, 2, voMBHR), server.holding()[r]) << r;
            EXPECT_EQ(image->Value(2 * r, 2, voMBIR), server.input()[r]) << r;
        }

        // Registers 3 and 9 change; each goes as a standard single-register write.
        image->setValue(6, 2, voMBHR, false, 0, voLSByteAtHighAdress, 0xBEEF);
        // Byte 6, set just above, is register 3, and byte 18 is register 9.
        image->setValue(18, 2, voMBHR, false, 0, voLSByteAtHighAdress, 0x0102);
        image->WriteToSensor(0, 32, voMBHR, voAutoWriteToSensor);
        EXPECT_EQ(server.holding()[3], 0xBEEF);
        EXPECT_EQ(server.holding()[9], 0x0102);
        // Byte 7, the second byte of register 3, is marked as written after the server's answer.
        EXPECT_TRUE(image->AdressGotValueS(7, voMBHR));
        EXPECT_EQ(server.holding()[4], static_cast<uint16_t>(0x1100 * slave + 4))
            << "nothing else was written";
        if constexpr (!VENTORA_IS_LEGACY_BUILD) {
            EXPECT_FALSE(frmCom().port(1).PortOpen());
        }
        // The port is closed and uninstalled before the server, and with it the pty, is destroyed
        // at the end of the iteration.
        sensor.ClosePort(1);
        frmCom().install(1, nullptr);
    }
}

}  // namespace
}  // namespace MEMLINK_NS::test
