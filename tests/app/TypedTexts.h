#pragma once

#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTest>

// What a technician may type where the program asks for a number, for the
// tables of every setting box, answer and dialog value.
namespace typed_texts {

// Texts that are no number as they stand: an emptied box, a number in
// another notation, words, another script's digit, a sign alone, a number
// with a slip of the keyboard after it.
inline QStringList notNumbers() {
    return {QString(),
            QStringLiteral("1e3"),
            QStringLiteral("nan"),
            QStringLiteral("0x10"),
            QStringLiteral("\u0663"),
            QStringLiteral("-"),
            QStringLiteral("5") + QString(299, QLatin1Char('x'))};
}

// A refusal "<what> takes <low> to <high> <unit>" as the desktop's language
// writes its numbers.
inline QString inLanguage(const char* text) {
    static const QRegularExpression point(QStringLiteral("(\\d)\\.(\\d)"));
    QString shown = QString::fromUtf8(text);
    return shown.replace(point,
                         QStringLiteral("\\1") + QLocale().decimalPoint() + QStringLiteral("\\2"));
}

// The unit a range's refusal names after its ends; none for another text.
inline QString unitOf(const char* refusal) {
    const QString text = QString::fromUtf8(refusal);
    if (!text.contains(QStringLiteral(" takes "))) return {};
    return text.section(QStringLiteral(" to "), -1).section(QLatin1Char(' '), 1);
}

// The number written otherwise: "," as its point, blanks around it, a "+"
// before a number that is not below 0, and the unit after it where the box
// shows one.
inline QStringList otherForms(const QString& number, const QString& unit) {
    QString comma = number;
    comma.replace(QLatin1Char('.'), QLatin1Char(','));
    QStringList forms{comma, QLatin1Char(' ') + number + QLatin1Char(' ')};
    if (!number.startsWith(QLatin1Char('-'))) forms << QLatin1Char('+') + number;
    if (!unit.isEmpty()) forms << number + QLatin1Char(' ') + unit;
    return forms;
}

// Empties the box and types the text as keys; a key of another script
// comes with its text.
inline void typeKeys(QLineEdit* box, const QString& text) {
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    for (const QChar ch : text) {
        if (ch.unicode() < 128)
            QTest::keyClick(box, ch.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

// The desktop's language for one test.
class ScopedLanguage {
public:
    explicit ScopedLanguage(const char* name) { QLocale::setDefault(QLocale(QLatin1String(name))); }
    ~ScopedLanguage() { QLocale::setDefault(m_before); }
    ScopedLanguage(const ScopedLanguage&) = delete;
    ScopedLanguage& operator=(const ScopedLanguage&) = delete;

private:
    QLocale m_before;
};

}  // namespace typed_texts
