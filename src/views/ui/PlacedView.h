#pragma once
// What the single-window auxiliary views share: a view whose stored data is its frame's
// placement and whose caption is the document's title and a caption string. Its kind is one
// class hosted in the MDI area that floats (PlacedViewKind).
// Thread: user-interface thread. A view belongs to its window; the document outlives it.
#include "platform/ui/CView.h"
#include "uikit/ui/AppView.h"
#include "uikit/ui/ViewKind.h"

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

// The kind of a placed view: one view per document, hosted in the MDI area, floating through
// the frames that carry the view across.
CViewKindInfo PlacedViewKind(const GUID& guid, UINT nIconId, UINT nNameId, ViewClassFn pfnNewView);

// Opens (or brings up) the document's view of a placed kind and shows it; null when it cannot
// be made.
template <class TView>
TView* OpenPlacedView(CViewKind& kind, CBaseDocument* pDoc)
{
    CBaseAppView* pView = kind.OpenView(pDoc, nullptr);
    if (pView)
        pView->Show(1);
    return dynamic_cast<TView*>(pView);
}
