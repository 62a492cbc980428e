#pragma once

#include <QColor>
#include <QPalette>
#include <QRect>
#include <QString>
#include <QWidget>

// Small helpers the window's files share to place and name controls.
namespace ventora::transmitter {

// The window is designed in twips; 15 twips make one pixel at 96 dpi.
inline QRect twips(int left, int top, int width, int height) {
    return {left / 15, top / 15, width / 15, height / 15};
}
inline int twipsToPixels(int twips) {
    return twips / 15;
}

template <typename W>
W* named(W* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

// Controls of an array are named as the array's element: "txbFa(2)".
inline QString indexed(const char* name, int i) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i);
}

inline void setColours(QWidget* w, const QColor& text, const QColor& back) {
    QPalette p = w->palette();
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        if (text.isValid()) p.setColor(role, text);
    for (QPalette::ColorRole role : {QPalette::Base, QPalette::Window, QPalette::Button})
        if (back.isValid()) p.setColor(role, back);
    w->setPalette(p);
    if (back.isValid()) w->setAutoFillBackground(true);
}

}  // namespace ventora::transmitter
