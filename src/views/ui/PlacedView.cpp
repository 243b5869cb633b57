#include "views/ui/PlacedView.h"

#include "editing/BaseDocument.h"
#include "shell/ui/MDIHost.h"
#include "views/ui/ViewFrames.h"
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

CBaseDocument* CPlacedView::GetBaseDocument() const
{
    return dynamic_cast<CBaseDocument*>(GetDocument());
}

CSeq* CPlacedView::GetSeq() const
{
    CBaseDocument* pDoc = GetBaseDocument();
    return pDoc ? pDoc->GetSeq() : nullptr;
}

CPlacedViewFactory::CPlacedViewFactory(const GUID& guid, UINT nIconId, UINT nNameId, ViewClassFn pfnNewView)
    : m_guid(guid), m_nIconId(nIconId), m_nNameId(nNameId), m_pfnNewView(pfnNewView)
{
}

void CPlacedViewFactory::GetGUID(GUID& guid)
{
    guid = m_guid;
}

FrameClassFn CPlacedViewFactory::GetFrameClass(const GUID* pFrameKind)
{
    return FloatingKindFrameClass(pFrameKind);
}

ViewClassFn CPlacedViewFactory::GetViewClass()
{
    return m_pfnNewView;
}

void CPlacedViewFactory::GetHostId(GUID& hostId)
{
    hostId = kMDIHostId;
}

UINT CPlacedViewFactory::GetIconId()
{
    return m_nIconId;
}

UINT CPlacedViewFactory::GetNameId()
{
    return m_nNameId;
}
