#pragma once

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "ProgramSandbox.h"
#include "ScriptedDialogs.h"
#include "ventora/sensors/p5/frm5.h"

// The name of an element of a control array, as "txbFa(2)".
inline QString idx(const char* name, int i) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i);
}

// A control of the window by name; the test stops when it is missing.
template <typename T>
T* control(const QObject& window, const QString& name) {
    T* found = window.findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}

// Channels of the product definitions the tests write: names, formats
// (1 degrees C, 4 ppm, 7 per cent with two decimals) and units.
struct P5Channel {
    const char* name;
    int format;
    const char* unit;
};
inline constexpr P5Channel kP5Channels[4] = {
    {"TEMP", 1, "C"}, {"CO2", 4, "ppm"}, {"CO2 TWA", 4, "ppm"}, {"RH", 7, "%"}};

// The platform-5 variant-0 sensor as the window meets it: a product definition
// with the first `channels` channels beside the program, the configuration
// byte 232 in the RAM image, scripted dialogs, and a window of its own.
class P5WindowTest : public ProgramFixture {
protected:
    static constexpr uint8_t kPart = 232;

    void SetUp() override;
    void TearDown() override;

    // Writes the definition and lays the window out for it.
    void openWith(int channels);
    // Every RAM cell valid with the value given, the configuration byte kept.
    static void fillImage(float value);
    static void setRam(int address, int value);
    static int ram(int address);
    void writeDefinition(int channels);

    // A technician's edit: focus, the text, Enter.
    void type(const QString& box, const QString& text);
    void click(const QString& name);

    std::unique_ptr<ventora::frm5> window;
};
