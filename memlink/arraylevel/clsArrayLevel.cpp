#include "memlink/arraylevel/clsArrayLevel.h"

#include "common/clsErrors.h"
#include "memlink/arraylevel/MapBuilder.h"
#include "memlink/arraylevel/MapSections.h"
#include "memlink/arraylevel/voArrayNode.h"
#include "memlink/arraylevel/voArrayNodes.h"
#include "memlink/link/clsAdressLevel.h"
#include "memlink/link/mdlCom.h"

namespace MEMLINK_NS {

namespace {

// What the builders of platforms 7 and 8 read first: the six base pointers
// and the first three words of the four logger parameter records where they
// stand when Ba_TWAarray holds -2048, each as an offset from the top of the
// EEPROM and a byte count.
struct PreRead {
    int32_t offset;
    int32_t bytes;
};
constexpr PreRead kPreReads[] = {
    {-16, 12}, {-2048, 6}, {-2040, 6}, {-2032, 6}, {-2024, 6},
};

}  // namespace

clsArrayLevel::clsArrayLevel() : m_nodes(std::make_shared<voArrayNodes>()) {}

clsArrayLevel::~clsArrayLevel() = default;

void clsArrayLevel::Clear() {
    m_nodes.reset();
    m_index.reset();
    m_generated = false;
}

std::shared_ptr<voArrayNodes> clsArrayLevel::Nodes() {
    Generate();
    if (!m_nodes) m_nodes = std::make_shared<voArrayNodes>();
    return m_nodes;
}

void clsArrayLevel::setNodes(std::shared_ptr<voArrayNodes> nodes) {
    m_nodes = std::move(nodes);
    m_index.reset();
}

std::shared_ptr<voArrayNode> clsArrayLevel::GetNode(const QString& strKey) {
    QString parent;
    return GetNode(strKey, parent);
}

std::shared_ptr<voArrayNode> clsArrayLevel::GetNode(const QString& strKey, QString& strParent) {
    Generate();
    const std::shared_ptr<voArrayNodes> root = Nodes();
    voArrayNode* found = m_index.find(*root, strKey, strParent);
    if (!found) clsErrors::Raise(clsErrors::ObjectNotFound);
    return found->shared_from_this();
}

void clsArrayLevel::Generate() {
    if (m_generated) return;
    // Set first: the builders reach the top level through Nodes(), which
    // comes back here.
    m_generated = true;
    switch (currentAdressLevel().Platform()) {
        case 5:
            BuildArrayMapP5();
            break;
        case 7:
            readBasePointers();
            if (currentAdressLevel().IsFlashProc()) {
                BuildArrayMapFlash();
            } else {
                BuildArrayMapP7();
            }
            break;
        case 8:
            readBasePointers();
            BuildArrayMapFlash();
            break;
        default:
            break;
    }
}

int32_t clsArrayLevel::AddressToUnsigned(int32_t& lngAdr) {
    if (lngAdr < 0) lngAdr += 65536;
    return lngAdr;
}

// Brings the base pointers and the logger records into the memory image in
// five block reads, so that the builders find them there; bytes the image
// already holds are not read again.
void clsArrayLevel::readBasePointers() {
    for (const PreRead& p : kPreReads) {
        int32_t start = p.offset;
        AddressToUnsigned(start);
        int32_t count = p.bytes;
        currentAdressLevel().ReadFromSensor(start, count, voEEPROM, voAutoReadFromSensor);
    }
}

void clsArrayLevel::BuildArrayMapP5() {
    MapBuilder b(*this, Maps::Both);
    mapsections::buildP5(b);
}

void clsArrayLevel::BuildArrayMapP7() {
    buildPlatformMap(Maps::P7);
}

void clsArrayLevel::BuildArrayMapFlash() {
    buildPlatformMap(Maps::Flash);
}

void clsArrayLevel::buildPlatformMap(Maps map) {
    MapBuilder b(*this, map);
    mapsections::buildSys(b);
    mapsections::buildAlgorithm(b);
    mapsections::buildCaseMenu(b);
    mapsections::buildParameters(b);
    mapsections::buildUserInfoLogger(b);
    mapsections::buildRam(b);
    if (map == Maps::Flash) mapsections::buildModbus(b);
}

void clsArrayLevel::BuildOutputCalMap() {
    MapBuilder b(*this, Maps::Both);
    mapsections::buildOutputCal(b);
}

}  // namespace MEMLINK_NS
