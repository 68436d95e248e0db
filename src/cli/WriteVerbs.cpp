#include "cli/Verbs.h"

namespace cli {

int writeVerb(const Invocation&, int)
{
    return Usage;
}

} // namespace cli
