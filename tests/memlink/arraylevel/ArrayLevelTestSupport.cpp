/*
 * Builds the test fixtures for the array-level tests. DeviceFixture::complete sets every base
 * pointer and logger record, and eepromImage lays them into a byte vector as long as the EEPROM.
 * ArrayLevelTest makes a fresh clsAdressLevel the global image and fill copies that vector into it
 * byte by byte. SetUp must run before identify, fill, poke or peek, since they all use image.
 * countNodes and forEachNode walk a node tree recursively.
 */
#include "ArrayLevelTestSupport.h"

#include "platform/ComPortTable.h"

namespace MEMLINK_NS::test {

DeviceFixture DeviceFixture::complete(uint8_t part) {
    DeviceFixture f;
    f.part = part;
    f.baAdsCode = 4096;
    f.baTable = 0x0300;
    f.baMenu = 0x0400;
    f.baRangePar = 0x0500;
    f.baUserInfo = 4096 + 64;
    // eepromSize follows sizeCode, so the default 3 gives 8192 - 2048 = 6144. A test that changes
    // sizeCode afterwards must set baTwaArray again.
    f.baTwaArray = static_cast<uint16_t>(f.eepromSize() - 2048);
    f.lastByte = 1;
    f.menuNr = 1;
    f.loggers[0] = {3, 1000};
    f.loggers[1] = {0, 2000};
    f.loggers[2] = {10, 3000};
    f.loggers[3] = {5, 4000};
    return f;
}

std::vector<uint8_t> DeviceFixture::eepromImage() const {
    const int size = eepromSize();
    std::vector<uint8_t> e(static_cast<size_t>(size), 0xFF);
    // Negative offsets count from the top, so on 8192 bytes at(-23) is byte 8169 and at(-1) is
    // byte 8191; offsets from size up to 2*size-1 wrap to the bottom.
    auto at = [&](int offset) -> uint8_t& {
        return e[static_cast<size_t>((offset + size) % size)];
    };
    // Stores the high byte first, so word(-16, 4096) puts 0x10 at 8176 and 0x00 at 8177.
    auto word = [&](int offset, uint16_t v) {
        at(offset) = static_cast<uint8_t>(v >> 8);
        at(offset + 1) = static_cast<uint8_t>(v & 0xFF);
    };
    at(-23) = static_cast<uint8_t>(sizeCode);
    word(-16, baAdsCode);
    word(-14, baTable);
    word(-12, baMenu);
    word(-10, baRangePar);
    word(-8, baUserInfo);
    word(-6, baTwaArray);
    at(-1) = lastByte;
    // A pointer of 0xFFFF marks an erased block: no menu header byte and no logger records are
    // written, and those bytes stay 0xFF.
    if (baMenu < 0xFFFF) at(baMenu + 1) = menuNr;
    if (baTwaArray < 0xFFFF) {
        // Each record takes 8 bytes: a size word, a zero word, a buffer word and a zero word. With
        // base 6144, logger 3's buffer word lies at 6144 + 24 + 4 = 6172.
        for (int n = 0; n < 4; ++n) {
            word(baTwaArray + 8 * n, loggers[n].size);
            word(baTwaArray + 8 * n + 2, 0);
            word(baTwaArray + 8 * n + 4, loggers[n].buffer);
            word(baTwaArray + 8 * n + 6, 0);
        }
    }
    return e;
}

void ArrayLevelTest::SetUp() {
    resetLibraryState();
    // Online tests talk to COM1, which leads nowhere: whatever reached for
    // the device would fail.
    qputenv("VENTORA_COM1", "/nonexistent/ventora-array-level");
    // The image is made the global gAdressLevel before level is created; tests that replace level
    // keep this same image.
    frmCom().install(1, nullptr);
    gComPort = 1;
    image = std::make_shared<clsAdressLevel>();
    gAdressLevel = image;
    level = std::make_shared<clsArrayLevel>();
}

void ArrayLevelTest::TearDown() {
    // level is released before the image it reads.
    level.reset();
    image.reset();
    frmCom().install(1, nullptr);
    qunsetenv("VENTORA_COM1");
    resetLibraryState();
}

void ArrayLevelTest::identify(uint8_t part, int sizeCode) {
    image->setPart(false, part);
    poke(voEEPROM, 65513, {sizeCode});
}

void ArrayLevelTest::fill(const DeviceFixture& fixture) {
    identify(fixture.part, fixture.sizeCode);
    const std::vector<uint8_t> e = fixture.eepromImage();
    for (size_t a = 0; a < e.size(); ++a) {
        image->setValue(static_cast<int32_t>(a), 1, voEEPROM, false, 0, voLSByteAtHighAdress, e[a]);
    }
}

void ArrayLevelTest::poke(voMemTypes memType, int32_t adr, std::initializer_list<int> bytes) {
    for (int b : bytes) image->setValue(adr++, 1, memType, false, 0, voLSByteAtHighAdress, b);
}

uint8_t ArrayLevelTest::peek(voMemTypes memType, int32_t adr) {
    return static_cast<uint8_t>(image->Value(adr, 1, memType));
}

// Only VbError 1110 counts as absent; any other error is rethrown so the test fails instead of
// reporting a missing key.
bool ArrayLevelTest::has(const QString& key) {
    try {
        level->GetNode(key);
        return true;
    } catch (const VbError& e) {
        if (e.number() != 1110) throw;
        return false;
    }
}

int countNodes(const voArrayNodes& nodes) {
    int count = 0;
    for (const auto& n : nodes) count += countNodes(*n);
    return count;
}

// A leaf counts 1, so a parent with 17 leaves counts 18.
int countNodes(const voArrayNode& node) {
    return 1 + (node.hasChildren() ? countNodes(*node.Nodes()) : 0);
}

void forEachNode(const voArrayNodes& nodes, const std::function<void(const voArrayNode&)>& f) {
    for (const auto& n : nodes) {
        f(*n);
        if (n->hasChildren()) forEachNode(*n->Nodes(), f);
    }
}

}  // namespace MEMLINK_NS::test
