#pragma once
// What the console's two insert lists share, the effects bin (PatchPointCtrl.h) and the
// hardware insert list (PatchPointCtrlEx.h): the black well with its small glint and sunken
// frame, rows one text line high under one another from the first visible row, the dotted focus
// mark, names cut to the row, the scroll buttons at the right edge, and the frame's pens, made
// by the first list and deleted with the last.
// Thread: user-interface thread.
#include <functional>
#include <memory>
#include <vector>

#include "platform/base/CString.h"
#include "platform/base/Types.h"
#include "platform/ui/CWnd.h"

class CChkBit;
class CDC;
class CFont;
class CToolTipCtrl;

namespace PatchListLook {

constexpr UINT kScrollDownCommand = 32768;
constexpr UINT kScrollUpCommand = 32769;
constexpr UINT kScrollDownBitmap = 393;
constexpr UINT kScrollUpBitmap = 402;
// Tool ids: the tip over an empty list, and the first row's (the rows follow on).
constexpr UINT kEmptyListTool = 1;
constexpr UINT kFirstItemTool = 0x8000;

// A list window calls these from its creation and destruction: the shared pens and pictures.
void Acquire();
void Release();

// The font's line height plus external leading plus 1; nFallback without a font.
int MeasureLineHeight(CFont* pFont, int nFallback);

// Black, the glint at (left + 1, top + 2) and the sunken frame.
void PaintWell(CDC& dc, const RECT& rcClient);
void DrawFocus(CDC& dc, const RECT& rc);
// The longest prefix of strText (whole characters) that fits nWidth pixels: halved until it
// fits, then grown one character at a time while it still fits.
CString FitText(CDC& dc, const CString& strText, int nWidth);

// Row i's rectangle in the list's own records.
using RowOf = std::function<RECT&(int)>;

// Lays nItems rows out in the client area (2 pixels down, 1 in on each side, nLineHeight + 1
// high); rows above nFirstVisible get an empty rectangle. When all rows fit, nFirstVisible goes
// back to 0. Returns whether all fit.
bool LayoutRows(const RECT& rcClient, int nLineHeight, int nItems, int& nFirstVisible, const RowOf& rowOf);
// The visible row under pt; -1 for none.
int HitTest(POINT pt, int nFirstVisible, int nItems, const RowOf& rowOf);

// One tool over an empty list with strEmpty, else one per laid-out row from kFirstItemTool on,
// whose text is asked for (AnswerTipRequest); the tools made before are taken away.
void RebuildTools(CToolTipCtrl* pTip, CWnd& list, std::vector<UINT>& toolIds, int nItems, int nFirstVisible,
                  const RowOf& rowOf, const CString& strEmpty);
// Answers a tool tip's text request (lParam of WM_NOTIFY) with tipOf the row, cut to nMaxBytes
// bytes of whole characters; false when lParam is no text request.
bool AnswerTipRequest(LPARAM lParam, int nFirstVisible, int nItems, const std::function<CString(int)>& tipOf,
                      int nMaxBytes);
// The tip is put away while the pointer moves from one row to another and shown over a row.
void TrackHover(CToolTipCtrl* pTip, int nHovered, int& nLastHovered);

// Down or up from the focus row, scrolling one row when the focus leaves the visible rows;
// with Ctrl held the focus row is marked first (nMarked). Without a focus row the first
// visible row moves.
void MoveFocus(CWnd& list, bool bDown, int nItems, int& nFocus, int& nFirstVisible, int& nMarked, const RowOf& rowOf);

// WM_COMMAND with the list's id and nCode, sent to the parent.
void NotifyParent(CWnd& list, WORD nCode);
// Posted to the list's owner, or its parent without one.
void PostToOwner(CWnd& list, UINT message, WPARAM wParam, LPARAM lParam);

// Shows the two scroll buttons at the right edge when not all rows fit, else removes them.
void PlaceScrollButtons(CWnd& list, bool bAllFit, std::unique_ptr<CChkBit>& pDown, std::unique_ptr<CChkBit>& pUp);

}   // namespace PatchListLook

// The window both lists are: rows laid out from the first visible one, the scroll buttons, and a
// tool per row whose text the list gives. A list keeps its rows' records and says where each
// row's rectangle is.
class CPatchListWnd : public CWnd
{
public:
    CPatchListWnd();
    ~CPatchListWnd() override;

    virtual int GetItemCount() const = 0;
    int GetFirstVisible() const { return m_nFirstVisible; }
    int GetLineHeight() const { return m_nLineHeight; }
    BOOL HasScrollButtons() const { return m_pScrollDown != nullptr; }
    CToolTipCtrl* GetToolTip() const { return m_pToolTip.get(); }
    // The visible row under pt, -1 for none.
    int HitTest(POINT pt) const;
    // The registered "FXINFO" format both lists drag under (each its own block).
    static UINT GetDragFormat();

protected:
    static constexpr int kMaxTipBytes = 79;

    // The rectangle of row nIndex in the list's records (client coordinates).
    virtual RECT& RowRect(int nIndex) = 0;
    // The text of row nIndex's tool tip.
    virtual CString TipText(int nIndex) const = 0;

    void Layout();
    // Creation takes the shared pens and pictures and registers the drag format; destruction
    // lets the pens and pictures go with the tool tips and scroll buttons.
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    PatchListLook::RowOf RowOf();

    int m_nFirstVisible = 0;
    int m_nLineHeight = 14;
    std::unique_ptr<CChkBit> m_pScrollDown;
    std::unique_ptr<CChkBit> m_pScrollUp;
    std::unique_ptr<CToolTipCtrl> m_pToolTip;

private:
    std::vector<UINT> m_toolIds;            // the tools the last layout added
    int m_nHovered = -1;
    bool m_bShared = false;                 // holds the shared pens and pictures
};
