#pragma once
// What the single-window auxiliary views share: a view whose stored data is its frame's
// placement and whose caption is the document's title and a caption string, and the kind of
// such a view, one class hosted in the MDI area and floating through the auxiliary frames.
// Thread: user-interface thread. A view belongs to its window; the document outlives it.
#include "platform/ui/CView.h"
#include "uikit/ui/AppView.h"
#include "uikit/ui/AppViewFactory.h"

class CBaseDocument;
class CSeq;

class CPlacedView : public CView, public CAppView
{
public:
    CPlacedView(CBaseAppViewFactory& factory, UINT nOpenCommandId, UINT nCaptionId);

    CBaseAppViewFactory* GetFactory() override { return &m_factory; }
    UINT GetOpenCommandId() override { return m_nOpenCommandId; }
    void GetCaption(CString& strCaption) override;
    // The frame's window placement, 44 bytes; FALSE when the file cannot be written.
    BOOL SaveViewData(CFile* pFile) override;
    // Takes exactly 44 bytes of placement and applies them to the frame.
    BOOL LoadViewData(CFile* pFile, REFGUID chunkGuid, DWORD cbData, BOOL bFromLayout) override;

    CBaseDocument* GetBaseDocument() const;
    CSeq* GetSeq() const;

private:
    CBaseAppViewFactory& m_factory;
    UINT m_nOpenCommandId;
    UINT m_nCaptionId;
};

class CPlacedViewFactory : public CAppViewFactory
{
public:
    CPlacedViewFactory(const GUID& guid, UINT nIconId, UINT nNameId, ViewClassFn pfnNewView);

    void GetGUID(GUID& guid) override;
    FrameClassFn GetFrameClass(const GUID* pFrameKind) override;
    ViewClassFn GetViewClass() override;
    void GetHostId(GUID& hostId) override;
    UINT GetIconId() override;
    UINT GetNameId() override;

private:
    GUID m_guid;
    UINT m_nIconId;
    UINT m_nNameId;
    ViewClassFn m_pfnNewView;
};
