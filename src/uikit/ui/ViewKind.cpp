/*
 * Picks a view kind's frame class and tests stored ids from its data row, falling back when an
 * optional function is null.
 */
#include "uikit/ui/ViewKind.h"

#include "uikit/ui/AppFrame.h"

FrameClassFn CViewKind::GetFrameClass(const GUID* pFrameKind)
{
    if (m_info.pfnFloatingFrame && pFrameKind && *pFrameKind == kFloatingFrameKind)
        return m_info.pfnFloatingFrame;
    return m_info.pfnFrame;
}

BOOL CViewKind::MatchesGUID(REFGUID guid, DWORD cbData)
{
    return m_info.pfnMatchesGUID ? m_info.pfnMatchesGUID(guid, cbData) : guid == m_info.guid;
}
