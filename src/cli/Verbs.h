#pragma once
// The verbs themselves, run once the arguments are read (and, for a verb that logs in, once the
// session holds the key): info, ls, search, show, analyze, generate and totp. Each returns its
// exit code and writes its result (text or --json) to standard output and its refusal to
// standard error in `language`. A record is named by its id (UUID text, as `ls --ids` shows it)
// or by words that each appear, letter case ignored, in one of its columns that is not a secret;
// exactly one record must match. No secret is written unless asked (show --show-secret).

#include "cli/Arguments.h"

namespace cli {

int runVerb(const Invocation& invocation, int language);

} // namespace cli
