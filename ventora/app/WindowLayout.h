#pragma once

#include <QColor>
#include <QPalette>
#include <QRect>
#include <QString>
#include <QWidget>

// What every device window uses to place, name and colour its controls.
namespace ventora::layout {

// The windows are designed in twips; 15 twips make one pixel at 96 dpi.
inline QRect twips(int left, int top, int width, int height) {
    return {left / 15, top / 15, width / 15, height / 15};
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

// Text and background colours of a control; an invalid colour leaves that
// side as it is, and an invalid background lets the parent show through.
inline void setColours(QWidget* w, const QColor& text, const QColor& back) {
    QPalette p = w->palette();
    if (text.isValid())
        for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
            p.setColor(role, text);
    if (back.isValid())
        for (QPalette::ColorRole role : {QPalette::Base, QPalette::Window, QPalette::Button})
            p.setColor(role, back);
    w->setPalette(p);
    w->setAutoFillBackground(back.isValid());
}

}  // namespace ventora::layout
