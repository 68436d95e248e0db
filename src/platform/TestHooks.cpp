#include "platform/TestHooks.h"

namespace platform {

TestHooks& testHooks()
{
    static TestHooks hooks;
    return hooks;
}

} // namespace platform
