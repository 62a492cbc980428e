#pragma once

#include <gtest/gtest.h>

#include <QObject>
#include <QString>

// A dialog's control by its name; the test stops when the control is missing.
template <typename T>
T* control(const QObject& dialog, const QString& name) {
    T* found = dialog.findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}

// The name of an element of a control array, as "txbFa(2)".
inline QString idx(const char* name, int i) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i);
}
