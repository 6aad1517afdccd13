#include "cli/cli.h"

namespace ls::cli {

// Placeholder until the command lands.
int Convert(const Arguments&, const Context& context)
{
    Complain(context, "the 'convert' command is not available in this build");
    return kExitUsage;
}

} // namespace ls::cli
