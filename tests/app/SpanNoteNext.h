#pragma once

#include <QApplication>
#include <QTimer>
#include <QtTest/QTest>

#include "ventora/engine/widgets/frmSpanCalNote.h"

// Answers the span calibration's note with "Next" as soon as it shows, as
// a technician reading it would, for as long as it lives.
class SpanNoteNext {
public:
    SpanNoteNext() {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* note = qobject_cast<ventora::frmSpanCalNote*>(w);
                if (!note || !note->isVisible()) continue;
                m_timer.stop();
                QTest::mouseClick(note->Command2(), Qt::LeftButton);
            }
        });
        m_timer.start(10);
    }

private:
    QTimer m_timer;
};
