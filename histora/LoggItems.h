/*
 * The list type of a Logg's LoggItem entries, built on AppendList.
 */
#pragma once

#include "histora/AppendList.h"
#include "histora/LoggItem.h"

namespace histora {

class LoggItems : public AppendList<LoggItem> {};

}  // namespace histora
