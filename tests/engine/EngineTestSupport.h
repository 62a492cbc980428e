#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "DeviceOnCom.h"
#include "DeviceProfile.h"
#include "FrameLog.h"
#include "ScriptedDialogs.h"
#include "common/Clock.h"
#include "ventora/engine/MemoryImages.h"
#include "ventora/engine/frmCom.h"

// Part bytes as the engine decodes them, with the emulator profile of a device
// that carries them.
struct FrameDevice {
    uint8_t part;
    int platform;
    emu::vobus::CommandSet commandSet;
    int eepromSize;
};

inline constexpr FrameDevice Platform5V1{0xE8, 5, emu::vobus::CommandSet::Variant1, 512};
inline constexpr FrameDevice Platform5V2{0xE0, 5, emu::vobus::CommandSet::Variant2, 512};
inline constexpr FrameDevice Platform6{0xDD, 6, emu::vobus::CommandSet::Variant1, 512};
inline constexpr FrameDevice Platform61{0xD6, 61, emu::vobus::CommandSet::Variant2, 512};
inline constexpr FrameDevice Platform7{0xB8, 7, emu::vobus::CommandSet::Variant2, 1024};
inline constexpr FrameDevice Platform8{0xA8, 8, emu::vobus::CommandSet::Variant2, 8192};

emu::DeviceProfile profileOf(const FrameDevice& device);
// The device's configuration byte in the RAM image, as an identification
// read leaves it.
void identify(const FrameDevice& device);
// The requests a device received (selects and ignored bytes left out), and
// every byte sequence it received.
std::vector<QByteArray> requestsOf(const emu::FrameLog& log);
std::vector<QByteArray> receivedBy(const emu::FrameLog& log);

// Image cells as if read from the device.
inline void setRAM(int cell, float value) {
    ventora::RAMImage[static_cast<size_t>(cell)] = value;
    ventora::RAMValid[static_cast<size_t>(cell)] = true;
}
inline void setEE(int address, float value) {
    ventora::EEImage[static_cast<size_t>(address)] = value;
    ventora::EEValid[static_cast<size_t>(address)] = true;
}
// A word high byte first, as the devices keep it.
inline void setEEWord(int high, int word) {
    setEE(high, static_cast<float>((word >> 8) & 0xFF));
    setEE(high + 1, static_cast<float>(word & 0xFF));
}

// Every frame test starts from a fresh program state: images cleared with the
// single-sensor ID, no status text, tracing off, scripted dialogs, and a data
// and settings folder of its own.
class FrameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static QByteArray bytes(std::initializer_list<int> values);
    // The trace file's lines.
    static QStringList traceLines();

    QTemporaryDir m_folder;
    ScriptedDialogs m_dialogs;
};

// A device behind COM 1: on virtual time with the device in process
// (DeviceTest<emu::VirtualTime>), or on a pseudo-terminal on the real clock
// (DeviceTest<emu::PseudoTerminal>).
template <class Mode>
class DeviceTest : public FrameTest {
protected:
    void TearDown() override {
        FrameTest::TearDown();
        m_line.reset();
    }
    auto& startDevice(const FrameDevice& d) {
        m_line.reset();
        m_line = std::make_unique<emu::DeviceOnCom<Mode>>(ventora::frmCom::ports(), profileOf(d));
        return m_line->device();
    }
    auto& device() { return m_line->device(); }
    auto& port() { return m_line->port(); }
    auto& clock() { return m_line->clock(); }
    // What the PC sent, frame by frame, select bytes left out.
    std::vector<QByteArray> requests() const { return requestsOf(m_line->device().frameLog()); }
    // Every byte sequence the device received, in order.
    std::vector<QByteArray> received() const { return receivedBy(m_line->device().frameLog()); }

    std::unique_ptr<emu::DeviceOnCom<Mode>> m_line;
};

using EmulatorTest = DeviceTest<emu::PseudoTerminal>;
using VirtualLineTest = DeviceTest<emu::VirtualTime>;
