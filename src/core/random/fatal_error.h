#pragma once

#include <string>

namespace ls {

// Called for the one error that ends the program (an invalid data
// distribution code); must not return. Each front end installs one that
// shows the message its way and exits with status 1.
using FatalErrorHandler = void (*)(const std::string& message, const std::string& caption);
void SetFatalErrorHandler(FatalErrorHandler handler);

// Reports the error through the installed handler, or on standard error
// without one, and ends the process with status 1 should the handler return.
[[noreturn]] void ReportFatalError(const std::string& message, const std::string& caption);

} // namespace ls
