#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QString>

#include "ventora/frame/MemoryImages.h"
#include "ventora/frame/ProgramState.h"
#include "ventora/frame/SettingsImage.h"

// A fixture with the memory images of a shipped platform-6 transmitter of one
// variant, so the channel conversions run without a device.
class TransmitterImageTest : public ::testing::Test {
protected:
    void loadVariant(int variant) {
        ventora::ClearImages(30);
        const QString file =
            QDir(QStringLiteral(VENTORA_SIM_FOLDER))
                .filePath(QStringLiteral("Transmitter, platform 6 variant %1.sim").arg(variant));
        uint8_t type = 0;
        ASSERT_TRUE(ventora::ReadSetFile(file, type, true, true))
            << ventora::StatusText.toStdString();
    }
    // Temperature (codes 2 and 3) in tenths of a degree and CO2 (code 11) in
    // ppm, both carrying the +5000 zero.
    void useSignedChannels() {
        for (const int code : {2, 3}) ventora::EEImage[218 + code] = 0x80 | (1 << 2) | 0x03;
        ventora::EEImage[218 + 11] = 0x80 | (4 << 2);
    }
    void TearDown() override { ventora::ClearImages(30); }
};
