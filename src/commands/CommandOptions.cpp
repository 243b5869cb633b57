#include "commands/CommandOptions.h"

#include <map>

#include "editing/Command.h"

namespace {

std::map<UINT, CommandOptionsRunner>& Runners()
{
    static std::map<UINT, CommandOptionsRunner> s_runners;
    return s_runners;
}

}  // namespace

void SetCommandOptionsRunner(UINT nCommandId, CommandOptionsRunner pfnRunner)
{
    if (pfnRunner)
        Runners()[nCommandId] = pfnRunner;
    else
        Runners().erase(nCommandId);
}

BOOL AskCommandOptions(CCommand* pCommand, CSelection* pSelection)
{
    if (!pCommand)
        return FALSE;
    const auto it = Runners().find(pCommand->GetCommandId());
    return it != Runners().end() && it->second(pCommand, pSelection);
}
