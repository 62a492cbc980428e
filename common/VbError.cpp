/*
 * Builds the VbError objects the libraries throw. A constructor fixes the number and text and
 * formats what(), and one factory per VB run-time error named in the header pairs its
 * VbErrorNumber constant with VB's message.
 */
#include "common/VbError.h"

// what() returns a pointer into m_what, so the "number: text" string is built once here and lives
// as long as the error; 6 with "Overflow" gives "6: Overflow". m_text can be read here because it
// is declared, and so initialised, before m_what.
VbError::VbError(int number, QString text)
    : m_number(number),
      m_text(std::move(text)),
      m_what(QStringLiteral("%1: %2").arg(number).arg(m_text).toStdString()) {}

VbError VbError::invalidArgument() {
    return VbError(VbErrorNumber::InvalidArgument,
                   QStringLiteral("Invalid procedure call or argument"));
}
VbError VbError::overflow() {
    return VbError(VbErrorNumber::Overflow, QStringLiteral("Overflow"));
}
VbError VbError::subscriptOutOfRange() {
    return VbError(VbErrorNumber::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
}
VbError VbError::divisionByZero() {
    return VbError(VbErrorNumber::DivisionByZero, QStringLiteral("Division by zero"));
}
VbError VbError::typeMismatch() {
    return VbError(VbErrorNumber::TypeMismatch, QStringLiteral("Type mismatch"));
}
VbError VbError::objectNotSet() {
    return VbError(VbErrorNumber::ObjectNotSet,
                   QStringLiteral("Object variable or With block variable not set"));
}
VbError VbError::duplicateKey() {
    return VbError(
        VbErrorNumber::DuplicateKey,
        QStringLiteral("This key is already associated with an element of this collection"));
}
