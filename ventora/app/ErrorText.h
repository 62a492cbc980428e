#pragma once

#include <QString>

class VbError;

namespace ventora {

// A library error as the technician sees it: its text and its number.
QString ErrorText(const VbError& error);

}  // namespace ventora
