#include "platform/base/PerTestReset.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<void (*)()>& Resets()
{
    static std::vector<void (*)()> resets;
    return resets;
}

}  // namespace

void AddPerTestReset(void (*pfnReset)())
{
    std::vector<void (*)()>& resets = Resets();
    if (std::find(resets.begin(), resets.end(), pfnReset) == resets.end())
        resets.push_back(pfnReset);
}

void RunPerTestResets()
{
    for (void (*pfnReset)() : Resets())
        pfnReset();
}
