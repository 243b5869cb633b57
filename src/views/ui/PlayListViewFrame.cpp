/*
 * Restores the play list window's saved placement when it is created and stores it again when it
 * is destroyed, both through one fixed-size binary registry value.
 */
#include "views/ui/PlayListViewFrame.h"

#include "foundation/RegKey.h"
#include "platform/base/WindowPlacementRecord.h"
#include "platform/ui/WindowPlacement.h"
#include "views/ui/PlayListResources.h"
#include "views/ui/ViewPlacement.h"

namespace {

constexpr const char* kLayoutValue = "Layout";

} // namespace

int CPlayListViewFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CMDIChildWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    CreateViewToolBar(this, m_toolBar, IDR_PLAYLIST_TOOLBAR);
    const CRegKey settings(kPlayListSettingsKey, FALSE, kHiveCurrentUser);
    BYTE bytes[kWindowPlacementBytes] = {};
    WINDOWPLACEMENT placement;
    // A missing value, another length or a failed conversion ends here with 0, so the window still
    // opens, at the place it was created with.
    if (settings.GetBinary(kLayoutValue, bytes, static_cast<int>(kWindowPlacementBytes))
            != static_cast<int>(kWindowPlacementBytes)
        || !WindowPlacementFromBytes(bytes, kWindowPlacementBytes, placement))
        return 0;
    // A maximised list comes back normal, and inside the main window's client area.
    if (placement.showCmd == SW_SHOWMAXIMIZED)
        placement.showCmd = SW_SHOWNORMAL;
    CRect rcNormal(placement.rcNormalPosition);
    CRect rcClient;
    if (CWnd* pParent = GetParent())
        pParent->GetClientRect(&rcClient);
    // Only a rectangle wholly outside the client area is moved; one that is partly visible stays.
    // With an 800 by 600 client area, a saved left of 900 and top of 50 shift by -900 and -50, to
    // the origin, with the size unchanged.
    if (!rcClient.IsRectEmpty() && (rcNormal.left >= rcClient.right || rcNormal.top >= rcClient.bottom
                                    || rcNormal.right <= rcClient.left || rcNormal.bottom <= rcClient.top))
        rcNormal.OffsetRect(-rcNormal.left, -rcNormal.top);
    placement.rcNormalPosition = rcNormal;
    ::SetWindowPlacement(m_hWnd, &placement);
    return 0;
}

void CPlayListViewFrame::OnDestroy()
{
    WINDOWPLACEMENT placement;
    if (::GetWindowPlacement(m_hWnd, &placement)) {
        // Only the normal rectangle is worth keeping, so a list closed while minimised or
        // maximised reopens normal.
        placement.showCmd = SW_SHOWNORMAL;
        const auto bytes = WindowPlacementToBytes(placement);
        CRegKey(kPlayListSettingsKey, TRUE, kHiveCurrentUser).SetBinary(kLayoutValue, bytes.data(), static_cast<int>(bytes.size()));
    }
    CMDIChildWnd::OnDestroy();
}
