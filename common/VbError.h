#pragma once

#include <QString>
#include <exception>
#include <string>

// The one exception type of every library: a number and a text, as the
// libraries' error tables give them, or one of the VB run-time errors that
// pass through the libraries unchanged.
class VbError : public std::exception {
public:
    VbError(int number, QString text);

    int number() const { return m_number; }
    const QString& text() const { return m_text; }
    const char* what() const noexcept override { return m_what.c_str(); }

    // VB run-time errors that the behaviour names.
    static VbError invalidArgument();      // 5
    static VbError overflow();             // 6
    static VbError subscriptOutOfRange();  // 9
    static VbError divisionByZero();       // 11
    static VbError typeMismatch();         // 13
    static VbError objectNotSet();         // 91
    static VbError duplicateKey();         // 457

private:
    int m_number;
    QString m_text;
    std::string m_what;
};

namespace VbErrorNumber {
inline constexpr int InvalidArgument = 5;
inline constexpr int Overflow = 6;
inline constexpr int SubscriptOutOfRange = 9;
inline constexpr int DivisionByZero = 11;
inline constexpr int TypeMismatch = 13;
inline constexpr int ObjectNotSet = 91;
inline constexpr int DuplicateKey = 457;
}  // namespace VbErrorNumber
