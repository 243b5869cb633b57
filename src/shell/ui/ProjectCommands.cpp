/*
 * Keeps the command rows that libraries install for projects, joined into one list, and works out
 * the key text that menus show for a command. Installing rows rebuilds the joined list at once, so
 * readers get it ready made.
 */
#include "shell/ui/ProjectCommands.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/resources/AcceleratorText.h"
#include "platform/resources/Resources.h"
#include "shell/ui/KeyBindings.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/ZentrickDocTemplate.h"

namespace {

std::span<const CProjectCommand> g_tableRows;
std::vector<std::span<const CProjectCommand>> g_addedRows;
std::vector<CProjectCommand> g_allRows;   // g_tableRows, then g_addedRows

// Copies all rows afresh, which may move the storage; a span from GetProjectCommands must not be
// kept across a later install.
void JoinRows()
{
    g_allRows.assign(g_tableRows.begin(), g_tableRows.end());
    for (std::span<const CProjectCommand> rows : g_addedRows)
        g_allRows.insert(g_allRows.end(), rows.begin(), rows.end());
}

} // namespace

void SetProjectCommands(std::span<const CProjectCommand> rows)
{
    g_tableRows = rows;
    JoinRows();
}

void AddProjectCommands(std::span<const CProjectCommand> rows)
{
    // Rows count as the same when they start at the same address; their contents are not compared.
    const bool bAdded = std::any_of(g_addedRows.begin(), g_addedRows.end(),
                                    [&](std::span<const CProjectCommand> added) { return added.data() == rows.data(); });
    if (bAdded)
        return;
    g_addedRows.push_back(rows);
    JoinRows();
}

std::span<const CProjectCommand> GetProjectCommands()
{
    return g_allRows;
}

std::string CommandKeyText(UINT nId)
{
    const CKeyBindings* pBindings = GetAppKeyBindings();
    std::string strBound;
    ACCEL bound{};
    if (pBindings && pBindings->FindKeyForCommand(static_cast<int>(nId), bound)) {
        // Bound letters and digits come as characters; with Ctrl their codes are the keys'.
        bound.fVirt |= FVIRTKEY;
        strBound = AcceleratorName(bound);
    }
    const CAcceleratorTable* pMain = GetResources().FindAccelerators(IDR_MAIN_ACCELERATORS);
    const CAcceleratorTable* pProject = GetResources().FindAccelerators(IDR_PROJECT);
    const CAcceleratorTable kNone;
    // A missing accelerator table is stood in for by an empty one, so the other table's keys are
    // still found.
    const std::string strTables =
        AcceleratorKeyText({pMain ? pMain : &kNone, pProject ? pProject : &kNone}, nId,
                           [pBindings](const ACCEL& key) { return pBindings && pBindings->FindCommandForKey(key); });
    // The comma is needed only when both parts have text.
    if (strBound.empty() || strTables.empty())
        return strBound + strTables;
    return strBound + ", " + strTables;
}

CString WithProjectKeyText(UINT nId, const char* pszText)
{
    std::string text = pszText ? pszText : "";
    // Without a tab, find returns npos and min turns it into the text's length, so nothing is
    // erased; "Save\tCtrl+S" becomes "Save".
    text.erase(std::min(text.size(), text.find('\t')));
    const std::string keys = CommandKeyText(nId);
    if (!keys.empty())
        text += "\t" + keys;
    return CString(text.c_str());
}
