/*
 * Keeps one program-wide list of pointers to the callers' command rows, which the frame reads
 * back.
 */
#include "shell/ui/MainFrameCommands.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<const CMainFrameCommand*>& MainFrameCommandRows()
{
    // Made on first use, so registration works even during static initialisation.
    static std::vector<const CMainFrameCommand*> s_rows;
    return s_rows;
}

} // namespace

void RegisterMainFrameCommands(std::span<const CMainFrameCommand> rows)
{
    auto& registered = MainFrameCommandRows();
    for (const CMainFrameCommand& row : rows) {
        if (std::none_of(registered.begin(), registered.end(),
                         [&row](const CMainFrameCommand* p) { return p->nID == row.nID; }))
            registered.push_back(&row);
    }
}

// Matches by address, not id, so a library whose duplicate row was skipped cannot remove the row
// registered first.
void UnregisterMainFrameCommands(std::span<const CMainFrameCommand> rows)
{
    auto& registered = MainFrameCommandRows();
    std::erase_if(registered, [rows](const CMainFrameCommand* p) {
        return std::any_of(rows.begin(), rows.end(), [p](const CMainFrameCommand& row) { return &row == p; });
    });
}

std::span<const CMainFrameCommand* const> GetMainFrameCommands()
{
    return MainFrameCommandRows();
}
