#pragma once
// Diagnostic lines on standard error, written only when VELMO_TRACE is set. The player
// keeps no log; tests and bug reports turn this on to see what the player decided.

#include <string_view>

namespace velmo {

bool TraceEnabled();
void Trace(std::string_view what, std::string_view detail);

}  // namespace velmo
