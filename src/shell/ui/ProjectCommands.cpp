#include "shell/ui/ProjectCommands.h"

#include <algorithm>
#include <string>

#include "platform/resources/AcceleratorText.h"
#include "platform/resources/Resources.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/ZentrickDocTemplate.h"

namespace {

std::span<const CProjectCommand> g_rows;

} // namespace

void SetProjectCommands(std::span<const CProjectCommand> rows)
{
    g_rows = rows;
}

std::span<const CProjectCommand> GetProjectCommands()
{
    return g_rows;
}

CString WithProjectKeyText(UINT nId, const char* pszText)
{
    std::string text = pszText ? pszText : "";
    text.erase(std::min(text.size(), text.find('\t')));
    const CAcceleratorTable* pMain = GetResources().FindAccelerators(IDR_MAIN_ACCELERATORS);
    const CAcceleratorTable* pProject = GetResources().FindAccelerators(IDR_PROJECT);
    const CAcceleratorTable kNone;
    const std::string keys = AcceleratorKeyText({pMain ? pMain : &kNone, pProject ? pProject : &kNone}, nId);
    if (!keys.empty())
        text += "\t" + keys;
    return CString(text.c_str());
}
