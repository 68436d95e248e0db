#include "cli/Verbs.h"

namespace cli {

int clipVerb(const Invocation&, int)
{
    return Usage;
}

} // namespace cli
