/*
 * Fixture for tests of the M7310 chart window against an emulated unit, run once per protocol. The
 * constructor sets the model's protocol and fills the start dialog with COM port 1, start mode 0
 * and the protocol option. It hands that dialog to the window and then fills every cell the window
 * reads. A test calls open() to start the window, then inspects its controls by object name.
 * settingsCells reads the settings cells from the emulator, so a test can compare them before and
 * after an action.
 */
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QRadioButton>
#include <QStringList>
#include <memory>
#include <string>

#include "DialogTesting.h"
#include "M7310Unit.h"
#include "ProgramSandbox.h"
#include "ScriptedDialogs.h"
#include "platform/Dialogs.h"
#include "ventora/app/frmComSet.h"
#include "ventora/central/m7310/frmM7310Chart.h"
#include "ventora/engine/ProgramState.h"

// Declared inline, so each test file that includes this header can carry the definition without a
// duplicate-symbol clash.
inline std::string protocolName(const ::testing::TestParamInfo<emu::Protocol>& info) {
    return info.param == emu::Protocol::Modbus ? "Modbus" : "OwnProtocol";
}

// Case bytes: TEMP 1 and TEMP 2 tenths of degrees C, WEIGHT whole numbers
// without unit, TWA whole ppm, CO2 hundredths of a percent.
inline constexpr int32_t kTempCase = 0x07;
inline constexpr int32_t kWeightCase = 0x00;
inline constexpr int32_t kTwaCase = 0x10;
inline constexpr int32_t kCo2Case = 0x16;

// A window started live on COM1 against an emulated M7310 unit, with the
// start dialog set to a single sensor on the unit's protocol, in a fresh
// program state (ProgramSandbox).
class M7310WindowFixture : public ProgramFixtureWithParam<emu::Protocol> {
protected:
    M7310WindowFixture() {
        // modbus must be set before fillUnit runs, because fillUnit writes the case cells
        // differently for each protocol.
        modbus = GetParam() == emu::Protocol::Modbus;
        keys.setProtocolInUse(modbus ? ventora::snsM7310::ModbusProtocol
                                     : ventora::snsM7310::OwnProtocol);
        start = std::make_unique<ventora::frmComSet>();
        start->txbComPort()->setText(QStringLiteral("1"));
        start->optStartMode(0)->setChecked(true);
        // Option 1 selects Modbus and option 0 the own protocol.
        start->optComProt(modbus ? 1 : 0)->setChecked(true);
        window.setStartDialog(start.get());
        fillUnit();
    }

    void fillUnit() {
        unit.setCell(QStringLiteral("eaUserInfo_29"), 1);
        unit.setCell(keys.Temp2IRValue(), 250);
        unit.setCell(keys.WeightIRValue(), 500);
        unit.setCell(QStringLiteral("eaSensorID_0"), 12);
        unit.setCell(ventora::snsM7310::P0Algorithm(), ventora::snsM7310::TWAonP0Value());
        unit.setCell(ventora::snsM7310::Temp1CaseNode(), kTempCase);
        unit.setCell(ventora::snsM7310::Temp2CaseNode(), kTempCase);
        if (modbus) {
            // TEMP 1 shares its register with CO2, in the high byte.
            unit.setCell(keys.Temp1IRCase(), kTempCase << 8 | kCo2Case);
            unit.setCell(keys.Temp2IRCase(), kTempCase << 8);
        } else {
            unit.setCell(keys.CO2IRCase(), kCo2Case);
        }
        unit.setCell(keys.WeightIRCase(), kWeightCase);
        unit.setCell(keys.TWAIRCase(), kTwaCase);
        unit.setCell(keys.Temp1HRCOMP_A(), 300);
        unit.setCell(keys.Temp1HRCOMP_B(), 50);
        unit.setCell(keys.Temp2HRCOMP_A(), 250);
        unit.setCell(keys.Temp2HRCOMP_B(), 65516);  // -2.0
        unit.setCell(keys.WeightHRCOMP_A(), 130);
        unit.setCell(keys.WeightHRCOMP_B(), 200);
        unit.setCell(keys.WeightHRHysteresis(), 10);
        unit.setCell(keys.TWAHRCOMP_A(), 5000);
        unit.setCell(keys.TWAHRCOMP_B(), 5000);
        unit.setCell(keys.CO2HRCOMP_A(), 300);
        unit.setCell(keys.CO2HRCOMP_B(), 150);
        // By DisplayText, step channels 5, 4, 8 and 11 are CO2, TEMP 1, TWA CO2 and WEIGHT. The
        // second set of every step shows 9, which is TEMP 2.
        const int32_t display[4] = {5, 4, 8, 11};
        for (int i = 0; i < 4; ++i) {
            unit.setCell(QStringLiteral("eaMenuItemMPar%1_0").arg(i + 1), display[i]);
            unit.setCell(QStringLiteral("eaMenuItemMPar%1_1").arg(i + 1), 9);
        }
        unit.setCell(QStringLiteral("eaCountPar_9"), 2153);
        unit.setCell(QStringLiteral("eaCountPar_10"), 2153);  // &H0869
        unit.setCell(QStringLiteral("eaCountPar_11"), 0xE0F9);
        // Serial number 12345, least significant byte first.
        unit.device().setEeprom((M7310Unit::kEepromSize - 1) & 0xFFE6, {0x39, 0x30, 0x00});
    }

    void open() {
        // A failed ASSERT here returns only from open(). The calling test carries on unless it
        // checks HasFatalFailure.
        ASSERT_TRUE(window.FormUpdateInit()) << ventora::StatusText.toStdString();
        ASSERT_TRUE(window.GetAllStaticValues(true));
    }

    QString text(const QString& name) {
        // Looks for a line edit first, then a label. If neither exists, it adds a non-fatal
        // failure and returns an empty text.
        if (auto* e = window.findChild<QLineEdit*>(name)) return e->text();
        if (auto* l = window.findChild<QLabel*>(name)) return l->text();
        ADD_FAILURE() << "no control " << name.toStdString();
        return {};
    }
    QCheckBox* box(const char* name, int i) { return window.findChild<QCheckBox*>(idx(name, i)); }
    QAction* action(const QString& name) { return window.findChild<QAction*>(name); }
    QColor background(const QString& name) {
        return window.findChild<QWidget*>(name)->palette().color(QPalette::Base);
    }

    // Every settings cell the window reads or writes, as the unit holds it.
    QMap<QString, int32_t> settingsCells() {
        QStringList list{keys.Temp1HRCOMP_A(),
                         keys.Temp1HRCOMP_B(),
                         keys.Temp2HRCOMP_A(),
                         keys.Temp2HRCOMP_B(),
                         keys.WeightHRCOMP_A(),
                         keys.WeightHRCOMP_B(),
                         keys.WeightHRHysteresis(),
                         keys.TWAHRCOMP_A(),
                         keys.TWAHRCOMP_B(),
                         keys.CO2HRCOMP_A(),
                         keys.CO2HRCOMP_B(),
                         ventora::snsM7310::P0Algorithm(),
                         ventora::snsM7310::Temp1CaseNode(),
                         ventora::snsM7310::Temp2CaseNode(),
                         QStringLiteral("eaSensorID_0"),
                         QStringLiteral("eaCountPar_9"),
                         QStringLiteral("eaCountPar_10"),
                         QStringLiteral("eaCountPar_11")};
        for (int step = 1; step <= 4; ++step)
            for (int set = 0; set <= 1; ++set)
                list << QStringLiteral("eaMenuItemMPar%1_%2").arg(step).arg(set);
        QMap<QString, int32_t> cells;
        // Each value is read through unit.cell from the emulator's memory, not from the link's
        // image.
        for (const QString& key : list) cells[key] = unit.cell(key);
        return cells;
    }

    bool modbus = false;
    M7310Unit unit{GetParam()};
    ventora::snsM7310 keys;
    std::unique_ptr<ventora::frmComSet> start;
    // Members are destroyed in reverse order of declaration. So the window goes first, while the
    // start dialog it was given still exists, and unit outlives both.
    ventora::frmM7310Chart window;
};
