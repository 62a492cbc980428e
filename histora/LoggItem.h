#pragma once

namespace histora {

// The element of LoggItems; it carries nothing yet.
class LoggItem {};

}  // namespace histora
