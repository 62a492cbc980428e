/*
 * Declares the Qt-based dialogs. Each override blocks until the user answers, and an empty
 * std::optional means the user cancelled or chose nothing.
 */
#pragma once

#include "platform/Dialogs.h"

// The dialogs of the programs: Qt's standard message, input and file boxes.
class QtDialogs : public Dialogs {
public:
    Answer messageBox(const QString& prompt, Buttons buttons, Icon icon,
                      const QString& title) override;
    std::optional<QString> inputBox(const QString& prompt, const QString& title,
                                    const QString& defaultText) override;
    std::optional<QString> openFileName(const QString& title, const QString& filter,
                                        const QString& initialPath) override;
    std::optional<QString> saveFileName(const QString& title, const QString& filter,
                                        const QString& initialPath) override;
    // Returns the chosen item's position, counted from 0.
    std::optional<int> popupMenu(const QStringList& items) override;
};
