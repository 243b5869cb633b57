#pragma once
// A view kind written as data: what the view framework asks of a kind (identity, classes, host,
// icon, title, help, one view or several per document, which stored ids it takes) is one row,
// and CViewKind answers from it. A kind with behaviour of its own (start-up work, helpers of
// its subsystem) derives from CViewKind and adds only that.
// Thread: user-interface thread. Kinds are static objects that outlive every view; build them
// on first use (a function-local static), since the ids they copy are defined in other files.
#include "uikit/ui/AppViewFactory.h"

class CFrameWnd;
class CView;

// What a view kind is.
struct CViewKindInfo
{
    GUID guid;                 // the kind's id in stored window data
    GUID hostId;               // the docking host its frames belong to
    ViewClassFn pfnNewView;
    // The kind's frame; for a kind that also floats, its frame in the MDI area.
    FrameClassFn pfnFrame;
    // The frame for the floating frame kind; null: every frame kind gets pfnFrame.
    FrameClassFn pfnFloatingFrame = nullptr;
    UINT nIconId = 0;
    UINT nNameId = 0;
    UINT nHelpId = 0;
    BOOL bOnePerDocument = TRUE;
    // Whether stored data under an id, cbData bytes long, is the kind's; null: its own id, any
    // length.
    BOOL (*pfnMatchesGUID)(REFGUID guid, DWORD cbData) = nullptr;
};

class CViewKind : public CAppViewFactory
{
public:
    explicit CViewKind(const CViewKindInfo& info) : m_info(info) {}

    void GetGUID(GUID& guid) override { guid = m_info.guid; }
    FrameClassFn GetFrameClass(const GUID* pFrameKind) override;
    ViewClassFn GetViewClass() override { return m_info.pfnNewView; }
    void GetHostId(GUID& hostId) override { hostId = m_info.hostId; }
    UINT GetIconId() override { return m_info.nIconId; }
    UINT GetNameId() override { return m_info.nNameId; }
    UINT GetHelpId() override { return m_info.nHelpId; }
    BOOL IsOnePerDocument() override { return m_info.bOnePerDocument; }
    BOOL MatchesGUID(REFGUID guid, DWORD cbData) override;

private:
    const CViewKindInfo m_info;
};

// Class makers for the rows: &NewFrame<CMyFrame>, &NewView<CMyView>.
template <class TFrame>
CFrameWnd* NewFrame()
{
    return new TFrame;
}

template <class TView>
CView* NewView()
{
    return new TView;
}
