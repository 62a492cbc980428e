#include "common/WriteGate.h"

#include <QScopedValueRollback>
#include <utility>

namespace {
WriteGate* g_gate = nullptr;
}  // namespace

WriteGate::WriteGate(Check check)
    : m_check(std::move(check)), m_previous(std::exchange(g_gate, this)) {}

WriteGate::~WriteGate() {
    g_gate = m_previous;
}

void WriteGate::check() {
    const QScopedValueRollback checking(m_checking, true);
    m_refusal = m_check ? m_check() : std::nullopt;
    m_checked = true;
}

std::optional<QString> WriteGate::beforeWrite() {
    if (!g_gate || g_gate->m_checking) return std::nullopt;
    if (!g_gate->m_checked) g_gate->check();
    return g_gate->m_refusal;
}

std::optional<QString> WriteGate::newStep() {
    if (!g_gate || g_gate->m_checking) return std::nullopt;
    g_gate->check();
    return g_gate->m_refusal;
}
