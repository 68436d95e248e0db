#include "cli/Verbs.h"

namespace cli {

int transferVerb(const Invocation&, int)
{
    return Usage;
}

} // namespace cli
