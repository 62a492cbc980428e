#pragma once

#include <QString>

// The value a library member hands back where VB would return a Variant:
// Empty (nothing read, no value), a number, or a text.
class VbVariant {
public:
    enum class Kind { Empty, Number, Text };

    VbVariant() = default;
    VbVariant(double number) : m_kind(Kind::Number), m_number(number) {}
    VbVariant(int number) : VbVariant(static_cast<double>(number)) {}
    VbVariant(QString text) : m_kind(Kind::Text), m_text(std::move(text)) {}
    VbVariant(const char* text) : VbVariant(QString::fromUtf8(text)) {}

    Kind kind() const { return m_kind; }
    bool isEmpty() const { return m_kind == Kind::Empty; }
    bool isNumber() const { return m_kind == Kind::Number; }
    bool isText() const { return m_kind == Kind::Text; }

    // Empty is 0; a text must hold a number, else error 13 (type mismatch).
    double toDouble() const;
    // Empty is ""; numbers as VB's CStr writes them (up to 15 significant digits).
    QString toString() const;

    bool operator==(const VbVariant& o) const {
        return m_kind == o.m_kind && m_number == o.m_number && m_text == o.m_text;
    }

private:
    Kind m_kind = Kind::Empty;
    double m_number = 0.0;
    QString m_text;
};
