#pragma once

#include <QAction>
#include <QColor>
#include <QMenu>
#include <QPalette>
#include <QRect>
#include <QString>
#include <QWidget>

// What every device window uses to place, name and colour its controls.
namespace ventora::layout {

// The windows are designed in twips; 15 twips make one pixel at 96 dpi.
constexpr int px(int twips) {
    return twips / 15;
}

inline QRect twips(int left, int top, int width, int height) {
    return {px(left), px(top), px(width), px(height)};
}

template <typename W>
W* named(W* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

// The object name of element i of a control array: "txbCHact(2)".
inline QString indexed(const char* name, int i) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i);
}

// The text colour of a disabled control: its own colour at half strength,
// so that it fades into whatever lies behind it when drawn. A disabled
// control then reads as one on any panel and with any text colour, as the
// style's grey does on its own grey.
inline QColor disabledText(const QColor& text) {
    QColor faded = text;
    faded.setAlpha(text.alpha() / 2);
    return faded;
}

// One text role in every colour group: as given while enabled, faded when
// disabled.
inline void setTextRole(QPalette& p, QPalette::ColorRole role, const QColor& text) {
    p.setColor(QPalette::Active, role, text);
    p.setColor(QPalette::Inactive, role, text);
    p.setColor(QPalette::Disabled, role, disabledText(text));
}

// Text and background colours of a control; an invalid colour leaves that
// side as it is, and an invalid background lets the parent show through.
inline void setColours(QWidget* w, const QColor& text, const QColor& back) {
    QPalette p = w->palette();
    if (back.isValid())
        for (QPalette::ColorRole role : {QPalette::Base, QPalette::Window, QPalette::Button})
            p.setColor(role, back);
    if (text.isValid())
        for (QPalette::ColorRole role :
             {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
            setTextRole(p, role, text);
    w->setPalette(p);
    w->setAutoFillBackground(back.isValid());
}

// The text colour of a central unit's own temperature alarm box: one colour
// per state while live, "Enabled" green and "Disabled" red, from the moment
// the window shows it; white while simulated, where a click flips the state.
inline QColor tempAlarmStateColour(const QString& shown, bool simulated) {
    if (simulated) return Qt::white;
    return shown == QLatin1String("Disabled") ? QColor(255, 0, 0) : QColor(0, 255, 0);
}

// A menu item named for its handler ("mReadfromsensor"); a submenu's own item
// carries the submenu's name too, so that either can be found by it.
inline QAction* menuItem(QMenu* menu, const QString& name, const QString& caption) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    return a;
}
inline QMenu* submenu(QMenu* parent, const QString& name, const QString& caption) {
    QMenu* m = parent->addMenu(caption);
    m->setObjectName(name);
    m->menuAction()->setObjectName(name);
    return m;
}

}  // namespace ventora::layout
