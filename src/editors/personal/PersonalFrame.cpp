/*
 * Derives the personal-data editors' policy from the two-language one, changing just its refill
 * setting.
 */
#include "editors/personal/PersonalFrame.h"

namespace editors {

EditorPolicy personalDataPolicy(const EditorPolicy::Question& question)
{
    EditorPolicy policy = bothLanguagesPolicy(question);
    policy.refill = EditorPolicy::Refill::AfterSaveCommand;
    return policy;
}

} // namespace editors
