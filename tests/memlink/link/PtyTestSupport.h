#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "DeviceIdentity.h"
#include "DeviceOnCom.h"
#include "LinkTestSupport.h"

namespace MEMLINK_NS::test {

// The emulated device on a pseudo-terminal behind COM1, opened through the
// serial port the program uses.
class PtyLink : public LinkTestBase {
protected:
    // unit: what sets this unit apart from its platform's, if anything.
    void start(int platform, int eepromSize = 8192, emu::Protocol protocol = emu::Protocol::VoBus,
               const std::function<void(emu::DeviceProfile&)>& unit = {}) {
        auto p = emu::DeviceProfile::ofPlatform(platform);
        p.eepromSize = eepromSize;
        p.protocol = protocol;
        if (unit) unit(p);
        // The protocol's fixed pauses pass at once, so that a few thousand
        // exchanges take seconds; every time-out stays real. The line before
        // goes first, taking its port and clock with it.
        image.reset();
        sensor.reset();
        line.reset();
        line = std::make_unique<emu::DeviceOnCom<emu::PseudoTerminal>>(
            frmCom(), p, 1, emu::LineClock::Pauses::Skipped);
        device = &line->device();
        gProtokoll = protocol == emu::Protocol::Modbus ? voMB : voVO;
        sensor = std::make_unique<ISensMem>();
        watch(*sensor);
        sensor->Connect(1, -1);
        image = sensor->AdressLevel();
    }
    void TearDown() override {
        image.reset();
        sensor.reset();
        LinkTestBase::TearDown();
        device = nullptr;
        line.reset();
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
    // The frames received against the frames a transfer must send. A frame
    // that repeats the one before it where the transfer has no such repeat
    // is passed over: on a busy machine a reply can come later than the link
    // waits for it, and the link then asks again, as it must (the retries
    // themselves are judged on virtual time).
    ::testing::AssertionResult receivedInOrder(
        const std::vector<std::vector<uint8_t>>& want) const {
        const auto got = received();
        size_t next = 0;
        int retries = 0;
        for (size_t i = 0; i < got.size(); ++i) {
            if (next < want.size() && got[i] == want[next]) {
                ++next;
            } else if (i > 0 && got[i] == got[i - 1]) {
                ++retries;
            } else {
                return ::testing::AssertionFailure()
                       << "frame " << i << " is not frame " << next << " of the transfer";
            }
        }
        if (next < want.size())
            return ::testing::AssertionFailure()
                   << "only " << next << " of " << want.size() << " frames arrived";
        return ::testing::AssertionSuccess() << retries << " retries";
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

    emu::LineClock& clock() { return line->clock(); }

    std::unique_ptr<emu::DeviceOnCom<emu::PseudoTerminal>> line;
    emu::DeviceEmulator* device = nullptr;
    std::unique_ptr<ISensMem> sensor;
    std::shared_ptr<clsAdressLevel> image;
};

}  // namespace MEMLINK_NS::test
