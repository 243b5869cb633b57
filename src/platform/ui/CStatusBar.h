#pragma once
// The status bar: a row of panes along the bottom of a frame. Each pane stands for an
// indicator id (its text the id's string, its width that text's) or is a separator whose
// text the program sets; a first separator stretches over the room the others leave and
// holds the message text, which is also the bar's window text: the frame shows there the
// prompt of the menu item or command under the mouse and, otherwise, the idle message
// (AFX_IDS_IDLEMESSAGE). When idle work starts each indicator's update handlers (the bar's own
// first, then the frame's route) enable it (a disabled pane shows no text), pop it out
// (SetCheck) or set its text. SBPS_OWNERDRAW panes are drawn by DrawItem.
// Thread: user-interface thread. The program owns the bar object.
#include <vector>

#include "platform/base/CString.h"
#include "platform/ui/CControlBar.h"
#include "platform/ui/CtrlDefs.h"

// Pane styles.
constexpr UINT SBPS_NORMAL = 0x0000;
constexpr UINT SBPS_NOBORDERS = 0x0100;
constexpr UINT SBPS_POPOUT = 0x0200;
constexpr UINT SBPS_OWNERDRAW = 0x1000;
constexpr UINT SBPS_DISABLED = 0x04000000;
constexpr UINT SBPS_STRETCH = 0x08000000;

class CStatusBar : public CControlBar
{
public:
    CStatusBar();
    ~CStatusBar() override;

    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT nID = AFX_IDW_STATUS_BAR);
    // One pane per id. FALSE when an indicator id (not ID_SEPARATOR) has no string; the panes
    // before it are kept.
    BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);

    int GetCount() const { return static_cast<int>(m_panes.size()); }
    // -1 when no pane has the id.
    int CommandToIndex(UINT nIDFind) const;
    UINT GetItemID(int nIndex) const;
    // The pane's rectangle in the bar's client coordinates, borders included.
    void GetItemRect(int nIndex, LPRECT lpRect) const;
    // cxWidth is the room for the text, without the pane's borders.
    void GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const;
    void SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth);
    UINT GetPaneStyle(int nIndex) const;
    void SetPaneStyle(int nIndex, UINT nStyle);
    CString GetPaneText(int nIndex) const;
    void GetPaneText(int nIndex, CString& rString) const { rString = GetPaneText(nIndex); }
    // With bUpdate the pane is repainted when the text changed. FALSE for a missing pane.
    BOOL SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate = TRUE);

    // Draws an SBPS_OWNERDRAW pane: itemID is the pane's index, rcItem its inside, hDC a DC
    // on the bar with the bar's font selected.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

protected:
    void OnPaint() override;
    void OnSize(UINT nType, int cx, int cy) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct CPane
    {
        UINT nID = 0;
        UINT nStyle = SBPS_NORMAL;
        int cxText = 0;
        CString strText;
    };
    void Layout();
    void InvalidatePane(int nIndex);
    int TextWidth(const CString& str) const;

    std::vector<CPane> m_panes;
    std::vector<CRect> m_rects;         // of each pane, from Layout
};
