/*
 * Routes fatal errors through one process-wide handler pointer before the process exits.
 */
#include "core/random/fatal_error.h"

#include <cstdio>
#include <cstdlib>

namespace ls {

namespace {

FatalErrorHandler fatalHandler = nullptr;

} // namespace

void SetFatalErrorHandler(FatalErrorHandler handler)
{
    // Replaces the earlier handler; null brings back the standard error output.
    fatalHandler = handler;
}

void ReportFatalError(const std::string& message, const std::string& caption)
{
    if (fatalHandler)
        fatalHandler(message, caption);
    else
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), message.c_str());
    std::exit(1);
}

} // namespace ls
