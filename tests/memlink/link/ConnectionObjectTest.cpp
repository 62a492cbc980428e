/*
 * Checks the ISensMem connection object against a virtual device. The tests cover Connect only
 * recording its values, and only the object that last installed its state into the library-wide
 * globals having a working image. They also cover shared protocol and cancel, and how the memory,
 * array and object levels are created, shared and dropped. The rest covers image event relaying,
 * serial numbers per platform and when the port gets closed. The port, device plugging and connect
 * helpers come from the VirtualDeviceTest fixture.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "LinkTestSupport.h"
#include "memlink/arraylevel/clsArrayLevel.h"
#include "memlink/objectlevel/clsObjectLevel.h"
#include "memlink/objectlevel/voEnums.h"

using ::testing::ElementsAre;

namespace MEMLINK_NS::test {
namespace {

class ConnectionObject : public VirtualDeviceTest {};

TEST_F(ConnectionObject, ConnectStoresItsValuesAndSendsNothing) {
    ISensMem sensor;
    EXPECT_FALSE(sensor.OnLine());
    EXPECT_EQ(sensor.ComID(), 0);
    watch(sensor);
    // With no arguments Connect uses port 1 and ID -1, as the trace shows.
    sensor.Connect();
    EXPECT_THAT(traceLines, ElementsAre("Connect port=1 ID=-1"));
    EXPECT_TRUE(sensor.OnLine());
    EXPECT_EQ(sensor.ComPort(), 1);
    EXPECT_EQ(sensor.ComID(), -1);
    EXPECT_EQ(sensor.ComIDx(), 0);
    EXPECT_EQ(sensor.ComIDy(), 0);
    EXPECT_TRUE(gOnLine);
    EXPECT_EQ(gComID, -1);
    // Connect only records values; the port sees no event at all.
    EXPECT_TRUE(port->events().empty());

    sensor.Connect(3, 12, 4, 5);
    EXPECT_EQ(traceLines.last(), "Connect port=3 ID=12");
    EXPECT_EQ(gComPort, 3);
    EXPECT_EQ(gComIDx, 4);
    EXPECT_EQ(gComIDy, 5);
}

TEST_F(ConnectionObject, TheObjectThatInstalledLastTalks) {
    plugPlatform(7);
    auto first = connect();
    auto image = first->AdressLevel();
    // Constructing any ISensMem installs its offline values into the globals, cutting the first
    // object's image off the line.
    ISensMem second;
    EXPECT_FALSE(gOnLine) << "a new object installs its offline values";
    EXPECT_VB_ERROR(image->Value(65, 1), 1100);
    // Calling a getter on the first object installs its values again, so the same image now reads
    // the device's part byte.
    first->AdressLevel();
    EXPECT_EQ(image->Value(65, 1), state().part());

    // After DisConnect the image still talks until the object installs again.
    first->DisConnect();
    EXPECT_FALSE(first->OnLine());
    // Still works after DisConnect because the globals keep the online values until an object
    // installs again.
    image->ReadFromSensor(0, 1, voRAM, voReadFromSensor);
    // PartNr installs the now offline values, after which the image is refused with 1100.
    first->PartNr();
    EXPECT_VB_ERROR(image->ReadFromSensor(0, 1, voRAM, voReadFromSensor), 1100);
}

TEST_F(ConnectionObject, ProtocolAndCancelAreLibraryWide) {
    ISensMem a;
    ISensMem b;
    a.setProtokoll(voMB);
    EXPECT_EQ(b.Protokoll(), voMB);
    b.setProtokoll(voVO);
    EXPECT_EQ(a.Protokoll(), voVO);
    a.Cancel();
    EXPECT_TRUE(gCancel);
}

TEST_F(ConnectionObject, LevelsComeOnFirstUseAndClearAllDropsThemButNotTheEnums) {
    plugPlatform(7);
    auto sensor = connect();
    auto enums = sensor->Enums();
    EXPECT_FALSE(enums->ADSTree());
    EXPECT_EQ(enums->Count(), 0);
    auto image = sensor->AdressLevel();
    EXPECT_EQ(gAdressLevel, image);
    EXPECT_EQ(sensor->AdressLevel(), image);
    auto array = sensor->ArrayLevel();
    EXPECT_EQ(gArrayLevel, nullptr) << "only the object level getter sets it";
    auto objects = sensor->ObjectLevel();
    EXPECT_EQ(gArrayLevel, array);
    EXPECT_EQ(gAdressLevel, image);

    image->setValue(1, 1, voRAM, false, 0, voLSByteAtHighAdress, 1);
    // ClearAll drops the object's levels, so the next getters build new ones, but keeps Enums;
    // gAdressLevel holds its own reference to the old image.
    sensor->ClearAll();
    EXPECT_EQ(gAdressLevel, image) << "the shared references keep the dropped levels";
    auto fresh = sensor->AdressLevel();
    EXPECT_NE(fresh, image);
    // The new image starts empty: the byte stored at RAM 1 is gone.
    EXPECT_FALSE(fresh->AdressGotValueP(1, voRAM));
    EXPECT_NE(sensor->ArrayLevel(), array);
    EXPECT_NE(sensor->ObjectLevel(), objects);
    EXPECT_EQ(sensor->Enums(), enums);

    sensor->Connect();
    EXPECT_NE(sensor->AdressLevel(), fresh) << "Connect starts with new levels";
}

TEST_F(ConnectionObject, RelaysTheImagesEventsInOrder) {
    plugPlatform(7);
    auto sensor = connect();
    auto image = sensor->AdressLevel();
    QStringList fromImage;
    QObject::connect(image.get(), &clsAdressLevel::ComLogg,
                     [&](const QString& t) { fromImage << "log " + t; });
    QObject::connect(image.get(), &clsAdressLevel::Action,
                     [&](const QString& t) { fromImage << "action " + t; });
    QObject::connect(image.get(), &clsAdressLevel::Progress,
                     [&](int p) { fromImage << "progress " + QString::number(p); });
    QStringList fromSensor;
    QObject::connect(sensor.get(), &ISensMem::ComLogg,
                     [&](const QString& t) { fromSensor << "log " + t; });
    QObject::connect(sensor.get(), &ISensMem::Action,
                     [&](const QString& t) { fromSensor << "action " + t; });
    QObject::connect(sensor.get(), &ISensMem::Progress,
                     [&](int p) { fromSensor << "progress " + QString::number(p); });
    // An eight-byte read emits enough log, action and progress events to compare their order.
    image->ReadFromSensor(0, 8, voRAM, voReadFromSensor);
    // Every image signal reaches the sensor's listeners in the same order.
    EXPECT_EQ(fromSensor, fromImage);
    EXPECT_GT(fromSensor.size(), 10);

    // A memory image handed in takes over the relay.
    auto other = std::make_shared<clsAdressLevel>();
    // After setAdressLevel the sensor relays only the new image, so the old image's action is not
    // seen.
    sensor->setAdressLevel(other);
    fromSensor.clear();
    emit image->Action("old");
    emit other->Action("new");
    EXPECT_THAT(fromSensor, ElementsAre("action new"));
}

TEST_F(ConnectionObject, SerialNumberByPlatform) {
    struct Case {
        int platform;
        int eepromSize;
        std::function<void(emu::DeviceState&)> serial;
        std::function<QString(uint8_t)> expected;
    };
    // Each case plugs a platform and writes the serial bytes where that platform keeps them. It
    // then expects the part number followed by five zero-padded digits, or an empty string.
    const Case cases[] = {
        {7, 8192,
         [](emu::DeviceState& s) {
             // Platform 7 reads three bytes, low byte first, 26 below the end of EEPROM: 8192 - 26
             // = 8166; 123 gives the part followed by 00123.
             s.writeEeprom(8166, std::vector<uint8_t>{123, 0, 0});
         },
         [](uint8_t part) { return QString::number(part) + "00123"; }},
        {8, 16384,
         [](emu::DeviceState& s) {
             // Same layout on 16384 bytes: 16384 - 26 = 16358; zeros still give a serial.
             s.writeEeprom(16358, std::vector<uint8_t>{0, 0, 0});
         },
         [](uint8_t part) { return QString::number(part) + "00000"; }},
        {7, 8192,
         [](emu::DeviceState& s) {
             // 0x01E240 = 123456 has six digits, which gives an empty serial.
             s.writeEeprom(8166, std::vector<uint8_t>{0x40, 0xE2, 0x01});
         },
         [](uint8_t) { return QString(); }},  // 123456: six digits
        {5, 8192,
         [](emu::DeviceState& s) {
             // Platform 5 reads two RAM bytes at 66, high byte first: 0x3039 = 12345.
             s.writeRam(66, std::vector<uint8_t>{0x30, 0x39});
         },
         [](uint8_t part) { return QString::number(part) + "12345"; }},
        {6, 512,
         [](emu::DeviceState& s) {
             // Platform 6 reads two bytes at EEPROM 170: 0x0007 gives 00007.
             s.writeEeprom(170, std::vector<uint8_t>{0, 7});
         },
         [](uint8_t part) { return QString::number(part) + "00007"; }},
        {61, 512, [](emu::DeviceState&) {}, [](uint8_t) { return QString(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.platform);
        auto p = emu::DeviceProfile::ofPlatform(c.platform);
        // The EEPROM size is set per case, since the serial's address follows it.
        p.eepromSize = c.eepromSize;
        plug(p);
        c.serial(state());
        auto sensor = connect();
        EXPECT_EQ(sensor->SerialNr(), c.expected(state().part()));
    }
}

TEST_F(ConnectionObject, ClosePortClosesTheGivenPort) {
    port->setPortOpen(true);
    ISensMem sensor;
    sensor.ClosePort(1);
    EXPECT_FALSE(port->PortOpen());
    // Closing an already closed port is accepted without error.
    sensor.ClosePort(1);
    EXPECT_VB_ERROR(sensor.ClosePort(9), 340);
}

TEST_F(ConnectionObject, PortIsClosedAfterEveryTransferOnlyInTheCurrentBuild) {
    plugPlatform(8);
    auto sensor = connect();
    // Twelve RAM bytes take the part byte read plus two block reads.
    sensor->AdressLevel()->ReadFromSensor(0, 12, voRAM, voReadFromSensor);
    // The legacy build opens once and holds the port; the current one opens and closes around each
    // of the three exchanges.
    if constexpr (VENTORA_IS_LEGACY_BUILD) {
        EXPECT_TRUE(port->PortOpen());
        EXPECT_EQ(port->opens(), 1) << "opened once, left open";
        sensor->ClosePort(sensor->ComPort());
        EXPECT_FALSE(port->PortOpen());
    } else {
        EXPECT_FALSE(port->PortOpen());
        EXPECT_EQ(port->opens(), port->closes());
        EXPECT_EQ(port->opens(), 3) << "the part byte and two blocks";
    }
}

}  // namespace
}  // namespace MEMLINK_NS::test
