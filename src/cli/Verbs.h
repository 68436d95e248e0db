#pragma once
// The verbs themselves, run once the arguments are read (and, for a verb that logs in, once the
// session holds the key). Each returns its exit code and writes its result (text or --json) to
// standard output and its refusal to standard error in `language`; how a record and a category
// are named: VerbSupport.h. No secret is written unless asked (show --show-secret).

#include "cli/Arguments.h"

namespace cli {

int runVerb(const Invocation& invocation, int language);

// The groups of verbs in files of their own, each called for its verbs only: add, edit, rm and
// bin (WriteVerbs.cpp); import, export, backup and merge (TransferVerbs.cpp); clip (ClipVerb.cpp).
int writeVerb(const Invocation& invocation, int language);
int transferVerb(const Invocation& invocation, int language);
int clipVerb(const Invocation& invocation, int language);

} // namespace cli
