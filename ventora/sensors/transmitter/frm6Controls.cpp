/*
 * Connects the window's controls to its behaviour. Check boxes, option buttons and function shape
 * pictures commit the window when clicked. The sign pictures of the digital and trigger levels
 * swap which picture shows and rewrite the level text. The channel labels open pickers, and a
 * function's channel picker writes the chosen menu index into that function's input cell, then
 * refreshes.
 */
#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "ventora/engine/MemoryImages.h"
#include "ventora/sensors/transmitter/FunctionShapeWidget.h"
#include "ventora/sensors/transmitter/frm6.h"
#include "ventora/sensors/transmitter/model/TextBoxRules.h"

namespace ventora::transmitter {

namespace {

// A function's input channel, EEPROM 106 + 5i.
constexpr int kFunctionInputCell = 106;
// Function i's input channel is at cell 106 + 5i: P1 (i = 0) at 106, P2 at 111, P6 (i = 5) at 131.
constexpr int kFunctionStride = 5;

}  // namespace

void frm6::ConnectPanelHandlers() {
    connectVavPanel();
    connectJumperPanel();
    connectControls();
    connectTextBoxes();
}

void frm6::connectControls() {
    // Boxes the window's refresh also sets commit only on the technician's
    // click: a refresh must never commit half-filled controls.
    const auto commitOnClick = [this](QAbstractButton* button) {
        // clicked is emitted on a user click or click(), not on setChecked, so a refresh that sets
        // these boxes never triggers a commit.
        connect(button, &QAbstractButton::clicked, this, [this] { Commit(); });
    };
    for (int i = 0; i < FunctionCount; ++i) {
        for (QCheckBox* box : function(i).cbxFout) commitOnClick(box);
        for (FunctionShapeWidget* picture : function(i).shapes) {
            connect(picture, &FunctionShapeWidget::clicked, this, [this, i] {
                // The shape is advanced before Commit, so the image receives the newly shown
                // shape.
                FunkTypeUpdate(i, true, false, false);
                Commit();
            });
        }
    }
    for (int k = 0; k < OutputCount; ++k) {
        commitOnClick(cbxDigout[static_cast<size_t>(k)]);
        commitOnClick(cbxDigTout[static_cast<size_t>(k)]);
        const OutputPanel& out = output(k);
        for (QAbstractButton* b : {static_cast<QAbstractButton*>(out.optOut6Analog),
                                   static_cast<QAbstractButton*>(out.optOut6Digital),
                                   static_cast<QAbstractButton*>(out.optOut6TMO),
                                   static_cast<QAbstractButton*>(out.cbxOut6Invert)})
            commitOnClick(b);
    }
    commitOnClick(cbxDigActive);

    connect(pctDigNSign, &FunctionShapeWidget::clicked, this, [this] {
        // Clicking the negative picture shows the positive one, hides the negative one, and
        // rewrites the level as TextBoxRules gives it for a positive level; the other three
        // connections follow the same pattern.
        flipSign(pctDigPSign, pctDigNSign, txbDigLevel,
                 TextBoxRules::DigitalLevelPositive(txbDigLevel->text()));
    });
    connect(pctDigPSign, &FunctionShapeWidget::clicked, this, [this] {
        flipSign(pctDigNSign, pctDigPSign, txbDigLevel,
                 TextBoxRules::LevelNegative(txbDigLevel->text()));
    });
    connect(pctDigTNsign, &FunctionShapeWidget::clicked, this, [this] {
        flipSign(pctDigTPsign, pctDigTNsign, txbDigTlevel,
                 TextBoxRules::TriggerLevelPositive(txbDigTlevel->text()));
    });
    connect(pctDigTPsign, &FunctionShapeWidget::clicked, this, [this] {
        flipSign(pctDigTNsign, pctDigTPsign, txbDigTlevel,
                 TextBoxRules::LevelNegative(txbDigTlevel->text()));
    });

    for (QLabel* slot : lblDisp) MakePicker(slot, mChannels);
    for (QAction* item : mCHannel) MakePickerItem(item);
    MakePicker(lblDigTunit, mTimeUnits);
    MakePickerItem(mTimeUnitMin);
    MakePickerItem(mTimeUnitSec);
    for (QAction* item : mFchannel) MakePickerItem(item);
    for (int i = 0; i < FunctionCount; ++i) {
        QLabel* label = function(i).lblFchannel;
        // The window is committed before the picker opens, so the popup's
        // choice lands on the image of what the technician sees.
        MakePicker(
            label, mFChannels, [this, i] { chooseFunctionChannel(i); }, [this] { Commit(); });
    }

    connect(btnDigTrig, &QPushButton::clicked, this, &frm6::btnDigTrig_Click);
}

void frm6::flipSign(FunctionShapeWidget* shown, FunctionShapeWidget* hidden, QLineEdit* box,
                    const QString& text) {
    // The text is set before the pictures swap, so the box already holds the new sign when the
    // positive or negative picture appears.
    box->setText(text);
    shown->show();
    hidden->hide();
}

void frm6::chooseFunctionChannel(int i) {
    const QString caption = function(i).lblFchannel->text();
    // Every menu item whose text equals the label's caption writes its index, so with duplicate
    // captions the last one wins. With no match the cell is left as it was, but the refresh still
    // runs. Example: caption equal to item 3 for i = 1 writes 3 to cell 111.
    for (int n = 0; n < static_cast<int>(mFchannel.size()); ++n)
        if (mFchannel[static_cast<size_t>(n)]->text() == caption)
            EEImage[kFunctionInputCell + kFunctionStride * i] = static_cast<float>(n);
    FormUpdate();
}

}  // namespace ventora::transmitter
