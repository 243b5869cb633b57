/*
 * Prepares filter strings for the project file dialogs and maps save types to extensions and back,
 * through two tables that must agree on the order of the type list.
 */
#include "shell/FileDialogFilters.h"

#include <cstring>
#include <iterator>

#include "foundation/ResString.h"
#include "shell/resources.h"

namespace {

// Indexed by list position, so the order matters; two extensions fill two neighbouring positions
// each.
constexpr UINT kTypeExtensions[] = {IDS_EXT_WRK, IDS_EXT_TPL, IDS_EXT_BUN, IDS_EXT_MID, IDS_EXT_MID,
                                    IDS_EXT_RMI, IDS_EXT_RMI, IDS_EXT_STP, IDS_EXT_SGP, IDS_EXT_KAR};

} // namespace

CString MakeFileDialogFilter(const char* pszCaretSeparated)
{
    CString strFilter(pszCaretSeparated);
    strFilter.Replace('^', '|');
    return strFilter + "||";
}

CString GetSaveTypeExtension(int nPosition)
{
    if (nPosition < 0 || nPosition >= static_cast<int>(std::size(kTypeExtensions)))
        return LoadResString(nullptr, IDS_EXT_WRK);
    return LoadResString(nullptr, kTypeExtensions[nPosition]);
}

int GetSaveTypePosition(const char* pszExtension)
{
    // Where an extension has two positions one is chosen: ".mid" gives 3, not 4, and ".rmi" gives
    // 6, not 5.
    static constexpr struct { const char* pszExtension; int nPosition; } kPositions[] = {
        {".wrk", 0}, {".tpl", 1}, {".bun", 2}, {".mid", 3}, {".rmi", 6}, {".stp", 7}, {".sgp", 8}, {".kar", 9}};
    for (const auto& entry : kPositions) {
        if (std::strcmp(entry.pszExtension, pszExtension) == 0)
            return entry.nPosition;
    }
    return -1;
}
