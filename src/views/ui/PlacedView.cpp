/*
 * Holds what auxiliary views have in common: the caption and the stored placement are handed to
 * shared helpers that work from the view itself, and the document and its sequence are reached
 * through a checked cast.
 */
#include "views/ui/PlacedView.h"

#include "editing/BaseDocument.h"
#include "shell/ui/KindFrames.h"
#include "shell/ui/MDIHost.h"
#include "views/ui/ViewPlacement.h"

CPlacedView::CPlacedView(CBaseAppViewFactory& factory, UINT nOpenCommandId, UINT nCaptionId)
    : CAppView(nOpenCommandId), m_factory(factory), m_nOpenCommandId(nOpenCommandId), m_nCaptionId(nCaptionId)
{
}

void CPlacedView::GetCaption(CString& strCaption)
{
    strCaption = DocumentViewCaption(*this, m_nCaptionId);
}

BOOL CPlacedView::SaveViewData(CFile* pFile)
{
    return SaveFramePlacement(*this, pFile);
}

BOOL CPlacedView::LoadViewData(CFile* pFile, REFGUID, DWORD cbData, BOOL)
{
    return LoadFramePlacement(*this, pFile, cbData);
}

// Null when the view has no document or one of another class; GetSeq passes that null on, so
// callers of either must test.
CBaseDocument* CPlacedView::GetBaseDocument() const
{
    return dynamic_cast<CBaseDocument*>(GetDocument());
}

CSeq* CPlacedView::GetSeq() const
{
    CBaseDocument* pDoc = GetBaseDocument();
    return pDoc ? pDoc->GetSeq() : nullptr;
}

// Both frame makers are given, so the same view class serves in an MDI child and in a floating
// frame.
CViewKindInfo PlacedViewKind(const GUID& guid, UINT nIconId, UINT nNameId, ViewClassFn pfnNewView)
{
    return {.guid = guid,
            .hostId = kMDIHostId,
            .pfnNewView = pfnNewView,
            .pfnFrame = &NewFrame<CFloatableChildFrame<>>,
            .pfnFloatingFrame = &NewFrame<CDockableFloatingFrame>,
            .nIconId = nIconId,
            .nNameId = nNameId};
}
