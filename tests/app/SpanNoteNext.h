#pragma once

#include <QApplication>
#include <QTimer>
#include <QtTest/QTest>
#include <functional>
#include <utility>

#include "ventora/engine/widgets/frmSpanCalNote.h"

// Answers the span calibration's note with "Next" as soon as it shows, as
// a technician reading it would, for as long as it lives; whileShown runs
// first, as what happens while the technician reads it.
class SpanNoteNext {
public:
    explicit SpanNoteNext(std::function<void()> whileShown = {})
        : m_whileShown(std::move(whileShown)) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* note = qobject_cast<ventora::frmSpanCalNote*>(w);
                if (!note || !note->isVisible()) continue;
                m_timer.stop();
                if (m_whileShown) m_whileShown();
                QTest::mouseClick(note->Command2(), Qt::LeftButton);
            }
        });
        m_timer.start(10);
    }

private:
    std::function<void()> m_whileShown;
    QTimer m_timer;
};
