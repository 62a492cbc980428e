#include <gtest/gtest.h>
#include <modbus/modbus.h>
#include <poll.h>
#include <unistd.h>

#include <QString>
#include <QStringList>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "DeviceFamily.h"
#include "EmulatorTool.h"
#include "ModbusDeviceFrames.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Registers = std::vector<std::uint16_t>;
using namespace std::chrono_literals;

// A standard Modbus RTU master (libmodbus) on the tool's device, at the
// line settings the tool names.
class Master {
public:
    Master(const QString& device, int slave) : m_slave(slave) {
        m_ctx = modbus_new_rtu(device.toLocal8Bit().constData(), 9600, 'N', 8, 2);
        modbus_set_slave(m_ctx, slave);
        m_connected = modbus_connect(m_ctx) == 0;
        // A healthy answer takes milliseconds; the margin is for a busy machine.
        modbus_set_response_timeout(m_ctx, 2, 0);
    }
    ~Master() {
        modbus_close(m_ctx);
        modbus_free(m_ctx);
    }
    Master(const Master&) = delete;
    Master& operator=(const Master&) = delete;

    bool connected() const { return m_connected; }
    modbus_t* ctx() { return m_ctx; }

    // The registers, or nothing with the reason when the read failed.
    ::testing::AssertionResult readInput(int first, int count, Registers& values) {
        values.assign(static_cast<std::size_t>(count), 0);
        return verdict(modbus_read_input_registers(m_ctx, first, count, values.data()), count);
    }
    ::testing::AssertionResult readHolding(int first, int count, Registers& values) {
        values.assign(static_cast<std::size_t>(count), 0);
        return verdict(modbus_read_registers(m_ctx, first, count, values.data()), count);
    }
    // TEMP 1, input register 7: the unit is still in step with the master.
    std::uint16_t temp1() {
        Registers values;
        EXPECT_TRUE(readInput(7, 1, values));
        return values.front();
    }

    // Bytes as they are, without a CRC: noise, or a piece of a request.
    void put(const Bytes& bytes) {
        ASSERT_EQ(::write(modbus_get_socket(m_ctx), bytes.data(), bytes.size()),
                  static_cast<ssize_t>(bytes.size()));
    }
    // The bytes that come, as they are, until `count` have come or none has
    // for the master's time-out.
    Bytes take(std::size_t count) {
        Bytes taken;
        while (taken.size() < count) {
            pollfd line{modbus_get_socket(m_ctx), POLLIN, 0};
            if (::poll(&line, 1, 2000) <= 0) break;
            std::uint8_t byte = 0;
            if (::read(line.fd, &byte, 1) != 1) break;
            taken.push_back(byte);
        }
        return taken;
    }
    // A request to the master's slave with these bytes after the address
    // and its CRC; the reply as it came, empty when none came.
    Bytes ask(const Bytes& pdu) {
        Bytes request{static_cast<std::uint8_t>(m_slave)};
        request.insert(request.end(), pdu.begin(), pdu.end());
        if (modbus_send_raw_request(m_ctx, request.data(), static_cast<int>(request.size())) < 0)
            return {};
        std::uint8_t reply[MODBUS_RTU_MAX_ADU_LENGTH];
        const int length = modbus_receive_confirmation(m_ctx, reply);
        return length > 0 ? Bytes(reply, reply + length) : Bytes{};
    }

private:
    static ::testing::AssertionResult verdict(int result, int count) {
        if (result == count) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << modbus_strerror(errno);
    }

    int m_slave;
    modbus_t* m_ctx = nullptr;
    bool m_connected = false;
};

// The M7310 served over Modbus by the tool, and a standard master on it.
class EmulatorToolModbusMaster : public ::testing::Test {
protected:
    void serve(const QStringList& options, int slave) {
        tool = std::make_unique<EmulatorTool>(
            QStringList{QStringLiteral("--family"), QStringLiteral("m7310"),
                        QStringLiteral("--modbus"), QStringLiteral("--quiet")} +
            options);
        const QString device = tool->comVariable();
        ASSERT_FALSE(device.isEmpty());
        master = std::make_unique<Master>(device, slave);
        ASSERT_TRUE(master->connected()) << modbus_strerror(errno);
    }
    // At slave address 1, as the tool has it by default, asked for by name
    // so that the line's rules are tried whatever the default.
    void SetUp() override { serve({QStringLiteral("--address"), QStringLiteral("1")}, 1); }

    std::unique_ptr<EmulatorTool> tool;
    std::unique_ptr<Master> master;
};

// A register the unit serves from one whole cell of its factory settings,
// and that cell's value.
struct FactoryRegister {
    emu::DeviceState::RegisterKind kind;
    int number;
    std::uint16_t value;
};

std::vector<FactoryRegister> factoryRegisters(const emu::DeviceFamily& family) {
    std::vector<FactoryRegister> found;
    for (const emu::KeyedRegister& reg : family.registers) {
        if (reg.parts.size() != 1 || reg.parts[0].mask != 0 || reg.parts[0].shift != 0) continue;
        for (const emu::KeyedCell& cell : family.keyedSettings)
            if (std::strcmp(cell.key, reg.parts[0].key) == 0)
                found.push_back({reg.kind, reg.number, static_cast<std::uint16_t>(cell.value)});
    }
    return found;
}

// The recipe as it stands: no address asked for, a standard master at its
// usual slave address 1 reads the unit's live values and alarm levels, and
// a written alarm level reads back, the writes echoed as the master waits
// for them.
TEST(EmulatorToolModbusRecipe, AStandardMasterReadsAndWritesTheUnitsRegisters) {
    EmulatorTool tool({QStringLiteral("--family"), QStringLiteral("m7310"),
                       QStringLiteral("--modbus"), QStringLiteral("--echo-writes"),
                       QStringLiteral("--quiet")});
    const QString device = tool.comVariable();
    ASSERT_FALSE(device.isEmpty());
    Master master(device, 1);
    ASSERT_TRUE(master.connected());
    Registers input;
    Registers holding;
    ASSERT_TRUE(master.readInput(0, emu::modbus::kRegisters, input));
    ASSERT_TRUE(master.readHolding(0, emu::modbus::kRegisters, holding));
    const auto expected = factoryRegisters(*emu::findDeviceFamily("m7310"));
    ASSERT_GE(expected.size(), 16u) << "the live values and the alarm levels";
    for (const FactoryRegister& r : expected) {
        const bool isInput = r.kind == emu::DeviceState::RegisterKind::Input;
        EXPECT_EQ((isInput ? input : holding)[static_cast<std::size_t>(r.number)], r.value)
            << (isInput ? "input register " : "holding register ") << r.number;
    }

    // TEMP 1 level A, from 30.0 C to 35.0 C; level B beside it stays.
    ASSERT_EQ(modbus_write_register(master.ctx(), 20, 350), 1) << modbus_strerror(errno);
    Registers levels;
    ASSERT_TRUE(master.readHolding(20, 2, levels));
    EXPECT_EQ(levels, (Registers{350, 50}));
    // The last register the unit has, one no cell lies behind.
    ASSERT_EQ(modbus_write_register(master.ctx(), 31, 0xBEEF), 1) << modbus_strerror(errno);
    ASSERT_TRUE(master.readHolding(30, 2, levels));
    EXPECT_EQ(levels, (Registers{50, 0xBEEF}));
}

// The unit acknowledges a write of one register with its own four bytes, its
// address, the function and their CRC; asked to, the tool echoes the write as
// a standard slave does. Either way the register holds what was written and
// the next request is answered in step.
TEST(EmulatorToolModbusRecipe, ARegisterWriteIsAcknowledgedOrEchoedWhenAsked) {
    for (const bool echoes : {false, true}) {
        SCOPED_TRACE(echoes ? "--echo-writes" : "the unit's acknowledgement");
        QStringList arguments{QStringLiteral("--family"), QStringLiteral("m7310"),
                              QStringLiteral("--modbus"), QStringLiteral("--quiet")};
        if (echoes) arguments << QStringLiteral("--echo-writes");
        EmulatorTool tool(arguments);
        const QString device = tool.comVariable();
        ASSERT_FALSE(device.isEmpty());
        Master master(device, 1);
        ASSERT_TRUE(master.connected());
        const Bytes write = emu::modbus::withCrc({1, 0x06, 0, 20, 0x01, 0x5E});
        master.put(write);
        EXPECT_EQ(master.take(write.size()), echoes ? write : emu::modbus::withCrc({1, 0x06}));
        Registers levels;
        ASSERT_TRUE(master.readHolding(20, 1, levels));
        EXPECT_EQ(levels.front(), 350);
    }
}

// What the unit cannot do is refused with its exception at once, and the
// next request, without a pause, is answered.
TEST_F(EmulatorToolModbusMaster, RefusesWhatTheUnitCannotDoWithItsException) {
    struct Case {
        const char* name;
        Bytes pdu;
        std::uint8_t exception;
    };
    const Case cases[] = {
        {"read coils", {0x01, 0, 0, 0, 8}, 1},
        {"read discrete inputs", {0x02, 0, 0, 0, 8}, 1},
        {"read exception status", {0x07}, 1},
        {"diagnostics, echo", {0x08, 0, 0, 0x12, 0x34}, 1},
        {"write registers", {0x10, 0, 20, 0, 1, 2, 0x01, 0x5E}, 1},
        {"read device identification", {0x2B, 0x0E, 0x01, 0x00}, 1},
        {"input register 1000", {0x04, 0x03, 0xE8, 0, 1}, 2},
        {"holding registers 31 and 32", {0x03, 0, 31, 0, 2}, 2},
        {"write holding register 65535", {0x06, 0xFF, 0xFF, 0, 1}, 2},
        {"read no register", {0x03, 0, 0, 0, 0}, 3},
        {"read 126 registers", {0x04, 0, 0, 0, 126}, 3},
        {"read 300 registers", {0x03, 0, 0, 0x01, 0x2C}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes reply = master->ask(c.pdu);
        ASSERT_EQ(reply.size(), 5u) << modbus_strerror(errno);
        EXPECT_EQ(reply[1], c.pdu[0] | 0x80);
        EXPECT_EQ(reply[2], c.exception);
        EXPECT_EQ(master->temp1(), 215);
    }
    Registers levels;
    ASSERT_TRUE(master->readHolding(20, 1, levels));
    EXPECT_EQ(levels.front(), 300) << "the refused write of register 20 stored nothing";
}

// Noise on the line before a request, with or without a pause, costs only
// the noise.
TEST_F(EmulatorToolModbusMaster, ARequestAfterNoiseIsAnswered) {
    struct Case {
        Bytes noise;
        std::chrono::milliseconds pause;
    };
    const Case cases[] = {
        {{0x55}, 0ms},  {{0x00}, 20ms}, {{0x01}, 0ms},
        {{0x01}, 40ms}, {{0xFE}, 20ms}, {{0xFF, 0x03, 0x00}, 0ms},
        {{0x04}, 40ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.noise) + " " + std::to_string(c.pause.count()) +
                     " ms before");
        master->put(c.noise);
        std::this_thread::sleep_for(c.pause);
        EXPECT_EQ(master->temp1(), 215);
    }
}

// A request parted by a pause is two pieces of noise, not a request: the
// next request gets its own answer, and only that.
TEST_F(EmulatorToolModbusMaster, ARequestPartedByAPauseIsNotAnswered) {
    // CO2 and TEMP 1, input registers 6 and 7.
    const Bytes request = emu::modbus::withCrc({1, 0x04, 0, 6, 0, 2});
    master->put(Bytes(request.begin(), request.begin() + 4));
    std::this_thread::sleep_for(300ms);
    master->put(Bytes(request.begin() + 4, request.end()));
    Registers values;
    ASSERT_TRUE(master->readInput(7, 1, values)) << "the reply is the one to this request";
    EXPECT_EQ(values.front(), 215);
}

}  // namespace
