#pragma once
// The lyrics view's frames: the frame part CLyricsViewFrame that the MDI child and the floating
// frame both embed, with the tool bar (Font A, Font B, Pick Track and its previous and next
// track menu), the key table (and Ctrl+F, Ctrl+H for the font and hyphenate buttons), the
// caption and the saved state (notation/LyricsViewData.h). The kind is registered through
// CLyricsViewFactory.
// Thread: user-interface thread. The frame part lives in its frame window's object.
#include "platform/ui/CToolBar.h"
#include "shell/ui/KindFrames.h"
#include "uikit/ui/AppView.h"
#include "uikit/ui/KindFrame.h"
#include "uikit/ui/ViewKind.h"

class CLyricsView;

class CLyricsViewFrame : public CKindFramePart, public CAppView
{
public:
    explicit CLyricsViewFrame(CFrameWnd& owner);

    CLyricsView* GetLyricsView() const;
    CToolBar& GetToolBar() { return m_toolBar; }
    CFrameWnd* GetOwner() const { return m_pOwner; }

    // CAppView
    CBaseAppViewFactory* GetFactory() override;
    UINT GetOpenCommandId() override;
    // Title, " - ", "Lyrics", " - ", "Трек n name".
    void GetCaption(CString& strCaption) override;
    BOOL GetTrackSet(int nKind, CTrackSet& tracks) override;
    HACCEL GetOwnAccelerators() override { return m_hAccel; }
    // 52 bytes; any other length is refused.
    BOOL SaveViewData(CFile* pFile) override;
    BOOL LoadViewData(CFile* pFile, REFGUID chunkGuid, DWORD cbData, BOOL bFromLayout) override;

protected:
    // After the base frame and its view exist: the tool bar and key table (-1 without a view).
    int CreateFrame(LPCREATESTRUCT lpCreateStruct, const std::function<int()>& createBase);
    BOOL TranslateKeys(MSG* pMsg);
    // The pick-track button's drop-down; TRUE when it was this notification.
    BOOL OnBarNotify(LPARAM lParam, LRESULT* pResult);

private:
    CFrameWnd* m_pOwner;
    CToolBar m_toolBar;
    HACCEL m_hAccel = nullptr;
};

using CLyricsViewMDIFrame = CKindFrame<CFloatableChildFrame<CLockingChildFrame>, CLyricsViewFrame>;
using CLyricsViewFloatingFrame = CKindFrame<CDockableFloatingFrame, CLyricsViewFrame>;

CViewKind& GetLyricsViewFactory();
