/*
 * Runs both builds in one process and checks that their connection globals, cancel flag, protocol
 * and port tables stay apart. It also checks that part byte 154 maps to a platform only in the
 * current build. The fixture resets the legacy library before and after each test, so legacy state
 * never carries from one test into the next.
 */
#include <gtest/gtest.h>

#include "BothBuildsLegacySide.h"
#include "LinkTestSupport.h"

namespace memlink::test {
namespace {

class BothBuilds : public LinkTestBase {
protected:
    void SetUp() override {
        LinkTestBase::SetUp();
        bothbuilds::legacyReset();
    }
    void TearDown() override {
        bothbuilds::legacyReset();
        LinkTestBase::TearDown();
    }
};

TEST_F(BothBuilds, EachBuildKeepsItsOwnConnectionState) {
    ISensMem current;
    current.Connect(2, 5);
    auto legacy = bothbuilds::legacyState();
    EXPECT_FALSE(legacy.onLine);
    EXPECT_EQ(legacy.comPort, 0);

    // Connecting the legacy side leaves the current build's port and ID as set above.
    bothbuilds::legacyConnect(3, 7);
    EXPECT_TRUE(gOnLine);
    EXPECT_EQ(gComPort, 2);
    EXPECT_EQ(gComID, 5);
    legacy = bothbuilds::legacyState();
    EXPECT_TRUE(legacy.onLine);
    EXPECT_EQ(legacy.comPort, 3);
    EXPECT_EQ(legacy.comID, 7);

    bothbuilds::legacyCancel();
    // Legacy cancel and protocol calls leave the current build's flag and protocol untouched; the
    // current calls below leave the legacy values as set.
    bothbuilds::legacySetProtokoll(voMB);
    EXPECT_FALSE(gCancel);
    EXPECT_EQ(current.Protokoll(), voVO);
    current.Cancel();
    EXPECT_TRUE(bothbuilds::legacyState().cancel);
    EXPECT_EQ(bothbuilds::legacyState().protokoll, voMB);

    EXPECT_NE(&frmCom(), &bothbuilds::legacyPorts()) << "each build has its own ports";
}

TEST_F(BothBuilds, OnlyTheCurrentBuildKnowsPartFamily19) {
    ISensMem current;
    auto image = current.AdressLevel();
    image->setPart(false, 154);
    EXPECT_EQ(image->Platform(), 8);
    // The legacy build refuses 154 with 1205 but agrees with the current build on 160.
    EXPECT_EQ(bothbuilds::legacyPlatformOfPart(154), 1205);
    EXPECT_EQ(bothbuilds::legacyPlatformOfPart(160), 8);
}

}  // namespace
}  // namespace memlink::test
