#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "DeviceEmulator.h"
#include "DeviceIdentity.h"
#include "LinkTestSupport.h"
#include "platform/QtComPort.h"

namespace MEMLINK_NS::test {

// The real clock without the protocol's fixed pauses, so that a few thousand
// exchanges over the pseudo-terminal take seconds; time-outs stay real.
class NoPauseClock : public RealClock {
public:
    void sleepMs(int) override { yield(); }
    void yield() override {
        RealClock::yield();
        if (onYield) onYield();
    }
    std::function<void()> onYield;
};

// The emulated device on a pseudo-terminal behind COM1, opened through the
// serial port the program uses.
class PtyLink : public LinkTestBase {
protected:
    void start(int platform, int eepromSize = 8192, emu::Protocol protocol = emu::Protocol::VoBus) {
        auto p = emu::DeviceProfile::ofPlatform(platform);
        p.eepromSize = eepromSize;
        p.protocol = protocol;
        device = std::make_unique<emu::DeviceEmulator>(p);
        gProtokoll = protocol == emu::Protocol::Modbus ? voMB : voVO;
        const QString path = QString::fromStdString(device->devicePath());
        frmCom().install(1, std::make_unique<QtComPort>([path] { return path; }));
        sensor = std::make_unique<ISensMem>();
        watch(*sensor);
        sensor->Connect(1, -1);
        image = sensor->AdressLevel();
    }
    void TearDown() override {
        image.reset();
        sensor.reset();
        LinkTestBase::TearDown();
    }

    // Random EEPROM contents that keep the size code in its place.
    std::vector<uint8_t> randomEeprom(int size) {
        std::mt19937 random(static_cast<unsigned>(size));
        std::vector<uint8_t> data(static_cast<size_t>(size));
        for (uint8_t& b : data) b = static_cast<uint8_t>(random());
        data[static_cast<size_t>(emu::eepromSizeCodeAddress(size))] = *emu::eepromSizeCode(size);
        device->setEeprom(0, data);
        return data;
    }
    std::vector<std::vector<uint8_t>> received() const {
        std::vector<std::vector<uint8_t>> frames;
        for (const auto& e : device->frameLog().entries()) {
            if (e.direction == emu::Direction::Received && e.note.rfind("select", 0) != 0) {
                frames.push_back(e.bytes);
            }
        }
        return frames;
    }
    std::vector<std::string> requests() const {
        std::vector<std::string> notes;
        for (const auto& e : device->frameLog().entries()) {
            if (e.direction == emu::Direction::Received && e.note.rfind("select", 0) != 0) {
                notes.push_back(e.note.substr(0, e.note.find(" [")));
            }
        }
        return notes;
    }
    ComPort& com1() { return frmCom().port(1); }
    void expectPortAfterTransfer() {
        if constexpr (VENTORA_IS_LEGACY_BUILD) {
            EXPECT_TRUE(com1().PortOpen()) << "the older build keeps the port until ClosePort";
            sensor->ClosePort(1);
        }
        EXPECT_FALSE(com1().PortOpen());
    }

    NoPauseClock clock;
    ScopedClock scopedClock{clock};
    std::unique_ptr<emu::DeviceEmulator> device;
    std::unique_ptr<ISensMem> sensor;
    std::shared_ptr<clsAdressLevel> image;
};

}  // namespace MEMLINK_NS::test
