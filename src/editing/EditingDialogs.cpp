/*
 * Keeps the pointer to the installed dialog presenter and supplies the texts of the event filter
 * sheet and the parameter reassignment choice. RegisterEditingDialogResources must run before
 * EvtFilterSheetTitle can load its strings. The presenter is borrowed and is null until one is
 * installed, so callers must check it.
 */
#include "editing/EditingDialogs.h"

#include "foundation/ResString.h"
#include "platform/resources/Resources.h"

namespace {

constexpr UINT IDS_FILTER_STEP_SEARCH = 16830;
constexpr UINT IDS_FILTER_STEP_REPLACE = 16831;
constexpr UINT IDS_FILTER_SHEET_TITLE = 16832;
// No number is given for it; this one is free beside its neighbours.
constexpr UINT IDS_FILTER_STEP_SELECT = 16829;

IEditingDialogs* g_pDialogs = nullptr;

}  // namespace

void RegisterEditingDialogResources()
{
    static const CStringResource kStrings[] = {
        {IDS_FILTER_STEP_SEARCH, "Search"},
        {IDS_FILTER_STEP_REPLACE, "Replace"},
        {IDS_FILTER_SHEET_TITLE, "Event Filter - %s"},
        {IDS_FILTER_STEP_SELECT, "Select Some"},
        // The texts of the choice of the plug-in parameter an envelope moves to.
        {111, "Reassign: %s"},
        {112, "To: %s Parameter..."},
    };
    // The ids here must match the constants of the code that loads them; 111 and 112 are used by
    // the envelope reassignment.
    GetResources().RegisterStrings("editing", kStrings);
}

void SetEditingDialogs(IEditingDialogs* pDialogs)
{
    g_pDialogs = pDialogs;
}

IEditingDialogs* GetEditingDialogs()
{
    return g_pDialogs;
}

CString EvtFilterSheetTitle(EEvtFilterStep step)
{
    // Any step other than select and search takes the replace text. The name then fills the %s of
    // the sheet title, so kSearch gives "Event Filter - Search".
    const UINT nStep = step == EEvtFilterStep::kSelect   ? IDS_FILTER_STEP_SELECT
                       : step == EEvtFilterStep::kSearch ? IDS_FILTER_STEP_SEARCH
                                                         : IDS_FILTER_STEP_REPLACE;
    CString title;
    title.Format(LoadResString(nullptr, IDS_FILTER_SHEET_TITLE),
                 LoadResString(nullptr, nStep));
    return title;
}
