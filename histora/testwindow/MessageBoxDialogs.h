/*
 * Declares the test window program's Dialogs implementation, which overrides the message box, the
 * text input box and the open and save file pickers. Its three text results are optional, so each
 * of those calls can come back without a value.
 */
#pragma once

#include "platform/Dialogs.h"

namespace histora {

// The dialogs of the test window program: Qt's standard boxes.
class MessageBoxDialogs : public Dialogs {
public:
    Answer messageBox(const QString& prompt, Buttons buttons, Icon icon,
                      const QString& title) override;
    std::optional<QString> inputBox(const QString& prompt, const QString& title,
                                    const QString& defaultText) override;
    std::optional<QString> openFileName(const QString& title, const QString& filter,
                                        const QString& initialPath) override;
    std::optional<QString> saveFileName(const QString& title, const QString& filter,
                                        const QString& initialPath) override;
};

}  // namespace histora
