#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "DeviceEmulator.h"
#include "DeviceProfile.h"
#include "ScriptedDialogs.h"
#include "VirtualLinePort.h"
#include "common/Clock.h"
#include "ventora/frame/MemoryImages.h"

// Part bytes as the frame decodes them, with the emulator profile of a device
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

// A device on a pseudo-terminal behind COM 1.
class EmulatorTest : public FrameTest {
protected:
    void TearDown() override;
    emu::DeviceEmulator& startDevice(const FrameDevice& device);
    emu::DeviceEmulator& device() { return *m_device; }
    // What the PC sent, frame by frame, select bytes left out.
    std::vector<QByteArray> requests() const;
    // Every byte sequence the device received, in order.
    std::vector<QByteArray> received() const;

    std::unique_ptr<emu::DeviceEmulator> m_device;
};

// The device in process on virtual time, behind COM 1.
class VirtualLineTest : public FrameTest {
protected:
    void SetUp() override;
    void TearDown() override;
    VirtualLinePort& startDevice(const FrameDevice& device);
    VirtualLinePort& port() { return *m_port; }
    std::vector<QByteArray> requests() const;

    VirtualClock m_clock;
    VirtualLinePort* m_port = nullptr;
};
