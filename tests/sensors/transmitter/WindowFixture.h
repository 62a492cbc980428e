#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <memory>

#include "ProgramSandbox.h"
#include "ScriptedDialogs.h"
#include "TransmitterDevice.h"
#include "ventora/sensors/transmitter/FunctionShapeWidget.h"
#include "ventora/sensors/transmitter/frm6.h"

// A fresh program state (ProgramSandbox) and one transmitter window.
class WindowFixture : public ProgramFixture {
public:
    // Replaces a box's text as the technician types it.
    static void typeInto(QLineEdit* box, const QString& text);

protected:
    void SetUp() override;
    void TearDown() override;

    // The control of that objectName, failing the test when there is none.
    template <typename W>
    W* control(const QString& name) const {
        W* w = window->findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    QLineEdit* box(const QString& name) const { return control<QLineEdit>(name); }
    QLabel* label(const QString& name) const { return control<QLabel>(name); }
    QCheckBox* check(const QString& name) const { return control<QCheckBox>(name); }
    QRadioButton* option(const QString& name) const { return control<QRadioButton>(name); }
    // A menu item of the window's menus and popups.
    QAction* item(const QString& name) const { return control<QAction>(name); }
    // Picture s of function panel i.
    ventora::transmitter::FunctionShapeWidget* shape(int i, int s) const;
    // The name of element i of a control array: "txbCHact(2)".
    static QString at(const char* name, int i);
    // The memory map alone: no VAV defaults table before the VAV panel's
    // cells, no jumper derivation (the panels' computations have tests of
    // their own).
    void withoutPanelComputations() {
        window->WriteVavDefaults = {};
        window->DeriveJumperFunctions = {};
        window->ShowJumperBoxes = {};
    }
    // Lays the window out for the device the images hold and shows them.
    void open(const Transmitter& t);

    std::unique_ptr<ventora::transmitter::frm6> window;
};
