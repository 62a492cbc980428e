#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "VbErrorAssertions.h"
#include "common/VbError.h"
#include "memlink/arraylevel/clsArrayLevel.h"
#include "memlink/arraylevel/voArrayNode.h"
#include "memlink/arraylevel/voArrayNodes.h"
#include "memlink/link/MemlinkTypes.h"
#include "memlink/link/clsAdressLevel.h"
#include "memlink/link/mdlCom.h"

namespace MEMLINK_NS::test {

inline constexpr uint8_t kPartP5 = 0x68;  // family 13
inline constexpr uint8_t kPartP6 = 0xD8;  // family 27
inline constexpr uint8_t kPartP7 = 0xB8;  // family 23
inline constexpr uint8_t kPartP8 = 0xA0;  // family 20

// What a device holds in the places the map builders read: the part byte, the
// EEPROM size code, the six base pointers, the processor version, the menu
// header byte and the four logger parameter records.
struct DeviceFixture {
    uint8_t part = kPartP7;
    int sizeCode = 3;  // 8192 bytes
    uint16_t baAdsCode = 0xFFFF;
    uint16_t baTable = 0xFFFF;
    uint16_t baMenu = 0xFFFF;
    uint16_t baRangePar = 0xFFFF;
    uint16_t baUserInfo = 0xFFFF;
    uint16_t baTwaArray = 0xFFFF;
    // The last EEPROM byte (the platform-7 processor version).
    uint8_t lastByte = 1;
    uint8_t menuNr = 0;
    struct Logger {
        uint16_t size = 0;
        uint16_t buffer = 0;
    };
    Logger loggers[4];

    int eepromSize() const { return 1024 << (sizeCode & 15); }
    // A fixture with every block present: the sizes a central unit has.
    static DeviceFixture complete(uint8_t part);
    // The whole EEPROM as these values put it, every other byte erased (0xFF).
    std::vector<uint8_t> eepromImage() const;
};

// Each test gets a fresh library state: a memory image of its own as the
// current image, offline, and a new array level.
class ArrayLevelTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The part byte and the EEPROM size code in the image, nothing else.
    void identify(uint8_t part, int sizeCode = 3);
    // The whole EEPROM of the fixture in the image, as if read from the device.
    void fill(const DeviceFixture& fixture);
    // Program-side bytes of the image.
    void poke(voMemTypes memType, int32_t adr, std::initializer_list<int> bytes);
    uint8_t peek(voMemTypes memType, int32_t adr);

    std::shared_ptr<voArrayNode> node(const QString& key) { return level->GetNode(key); }
    bool has(const QString& key);

    std::shared_ptr<clsAdressLevel> image;
    std::shared_ptr<clsArrayLevel> level;
};

// Nodes of a subtree, the node itself included.
int countNodes(const voArrayNode& node);
int countNodes(const voArrayNodes& nodes);
// Every node of the tree in depth-first order.
void forEachNode(const voArrayNodes& nodes, const std::function<void(const voArrayNode&)>& f);

}  // namespace MEMLINK_NS::test
