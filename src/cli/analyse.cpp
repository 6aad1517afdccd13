#include "cli/cli.h"

namespace ls::cli {

// Placeholder until the command lands.
int Analyse(const Arguments&, const Context& context)
{
    Complain(context, "the 'analyse' command is not available in this build");
    return kExitUsage;
}

} // namespace ls::cli
