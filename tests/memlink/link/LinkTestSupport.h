#pragma once

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "DeviceOnCom.h"
#include "DeviceProfile.h"
#include "DeviceState.h"
#include "FaultQueue.h"
#include "FrameLog.h"
#include "ModbusResponder.h"
#include "VbErrorAssertions.h"
#include "VoBusResponder.h"
#include "common/Clock.h"
#include "memlink/link/ISensMem.h"
#include "memlink/link/clsAdress.h"
#include "memlink/link/clsAdressLevel.h"
#include "memlink/link/mdlCom.h"
#include "platform/ComPortTable.h"
#include "platform/UserSettings.h"

namespace MEMLINK_NS::test {

// Library state, per-user settings and COM1 of a fresh process for each test.
class LinkTestBase : public ::testing::Test {
protected:
    void SetUp() override {
        resetLibraryState();
        ASSERT_TRUE(m_settings.isValid());
        UserSettings::setStorageFolder(m_settings.path());
    }
    void TearDown() override {
        frmCom().install(1, nullptr);
        resetLibraryState();
    }

    // Collects the trace lines and status texts of a connection object.
    void watch(ISensMem& sensor) {
        QObject::connect(&sensor, &ISensMem::ComLogg,
                         [this](const QString& t) { traceLines << t; });
        QObject::connect(&sensor, &ISensMem::Action, [this](const QString& t) { actions << t; });
        QObject::connect(&sensor, &ISensMem::Progress, [this](int p) { progress << p; });
    }

    QStringList traceLines;
    QStringList actions;
    QList<int> progress;

private:
    QTemporaryDir m_settings;
};

// A device of the emulator inside the test process, on virtual time, behind
// COM1. The line stays silent until a test plugs a device in.
class VirtualDeviceTest : public LinkTestBase {
protected:
    void SetUp() override {
        LinkTestBase::SetUp();
        line = std::make_unique<emu::DeviceOnCom<emu::VirtualTime>>(frmCom());
        port = &line->port();
        port->setResponder(nullptr);
    }
    void TearDown() override {
        LinkTestBase::TearDown();
        port = nullptr;
        line.reset();
    }

    // Puts a device of the profile on the line, speaking the profile's protocol.
    void plug(const emu::DeviceProfile& p) {
        profile = p;
        line->plug(p);
    }
    // A Modbus device of the platform, and the library switched to Modbus.
    void plugModbus(int platform) {
        auto p = emu::DeviceProfile::ofPlatform(platform);
        p.protocol = emu::Protocol::Modbus;
        plug(p);
        gProtokoll = voMB;
    }
    void plugPlatform(int platform) { plug(emu::DeviceProfile::ofPlatform(platform)); }

    // A connection object on COM1, online.
    std::unique_ptr<ISensMem> connect(int16_t id = -1, int16_t x = 0, int16_t y = 0) {
        auto sensor = std::make_unique<ISensMem>();
        watch(*sensor);
        sensor->Connect(1, id, x, y);
        return sensor;
    }

    // The frames the library sent, each Output call one entry.
    std::vector<QByteArray> sent() const { return port->outputs(); }

    // What the device made of each request, in order ("read RAM 65 x1",
    // "command UnlockEEPROM" ...), without the selects.
    std::vector<std::string> requests() const {
        std::vector<std::string> notes;
        for (const emu::FrameLogEntry& e : line->device().frameLog().entries()) {
            if (e.direction != emu::Direction::Received) continue;
            if (e.note.rfind("select", 0) == 0 || e.note == "ignored") continue;
            if (e.note == "not a request" || e.note == "incomplete request") continue;
            notes.push_back(e.note.substr(0, e.note.find(" [")));
        }
        return notes;
    }

    VirtualClock& clock() { return line->clock(); }
    emu::DeviceState& state() { return line->device().state(); }
    emu::FaultQueue& faults() { return line->device().faults(); }
    emu::FrameLog& log() { return line->device().frameLog(); }

    std::unique_ptr<emu::DeviceOnCom<emu::VirtualTime>> line;
    InProcessPort* port = nullptr;
    emu::DeviceProfile profile;
};

inline QByteArray bytes(std::initializer_list<int> values) {
    QByteArray b;
    for (int v : values) b.append(static_cast<char>(v));
    return b;
}

}  // namespace MEMLINK_NS::test
