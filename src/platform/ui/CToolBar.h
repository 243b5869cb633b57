#pragma once
// A tool bar: a row of buttons, each showing one image of the bar's bitmap strip (images of
// equal size side by side) and standing for a command id, with separators between groups.
// LoadToolBar takes the images and ids from a tool-bar resource of the program's resources
// (the bitmap with the same id); LoadBitmap and SetButtons do the same from a bitmap and an
// id array. A click on an enabled button sends WM_COMMAND (id, BN_CLICKED, the bar's handle)
// to the frame, whose route takes it to the active view, document, ... (check boxes and check
// groups change their check first). When idle work starts the update handlers along the
// frame's route (the bar's own first) enable and check the buttons, and the controls on the
// bar, like a menu's items. A separator given a width with SetButtonInfo holds a child control the program
// places at GetItemRect (a combo box, an edit), given the separator's id; while the bar lies
// down a side such a control is hidden and its separator is an ordinary one. With CBRS_TOOLTIPS a button shows the text
// after the first '\n' of its command's string as a tool tip; with CBRS_FLYBY the status bar
// shows the prompt before it while the mouse is over the button.
// Thread: user-interface thread. The bar owns its images; the program owns the bar object.
#include <memory>
#include <vector>

#include "platform/base/CString.h"
#include "platform/ui/CControlBar.h"
#include "platform/ui/CommCtrlDefs.h"

class CBitmap;

// Button styles (low word) and states (high word) of GetButtonStyle/SetButtonStyle.
constexpr UINT TBBS_BUTTON = 0x0000;
constexpr UINT TBBS_SEPARATOR = 0x0001;
constexpr UINT TBBS_CHECKBOX = 0x0002;
constexpr UINT TBBS_GROUP = 0x0004;
constexpr UINT TBBS_CHECKGROUP = TBBS_GROUP | TBBS_CHECKBOX;
constexpr UINT TBBS_DROPDOWN = 0x0008;
constexpr UINT TBBS_AUTOSIZE = 0x0010;
constexpr UINT TBBS_NOPREFIX = 0x0020;
constexpr UINT TBBS_WHOLEDROPDOWN = 0x0080;
constexpr UINT TBBS_CHECKED = 0x00010000;
constexpr UINT TBBS_PRESSED = 0x00020000;
constexpr UINT TBBS_DISABLED = 0x00040000;
constexpr UINT TBBS_HIDDEN = 0x00080000;
constexpr UINT TBBS_INDETERMINATE = 0x00100000;
constexpr UINT TBBS_WRAPPED = 0x00200000;

// Control styles of CreateEx.
constexpr DWORD TBSTYLE_TOOLTIPS = 0x0100;
constexpr DWORD TBSTYLE_WRAPABLE = 0x0200;
constexpr DWORD TBSTYLE_FLAT = 0x0800;
constexpr DWORD TBSTYLE_LIST = 0x1000;

// The tool-bar control's messages, for code that talks to the bar as a control. Buttons are
// named by command id except where wParam is said to be an index; a message about an id no
// button has answers 0 (FALSE).
constexpr UINT TB_ENABLEBUTTON = WM_USER + 1;       // id, MAKELONG(bEnable, 0)
constexpr UINT TB_CHECKBUTTON = WM_USER + 2;        // id, MAKELONG(bCheck, 0)
constexpr UINT TB_PRESSBUTTON = WM_USER + 3;        // id, MAKELONG(bPress, 0)
constexpr UINT TB_HIDEBUTTON = WM_USER + 4;         // id, MAKELONG(bHide, 0)
constexpr UINT TB_INDETERMINATE = WM_USER + 5;      // id, MAKELONG(bIndeterminate, 0)
constexpr UINT TB_ISBUTTONENABLED = WM_USER + 9;
constexpr UINT TB_ISBUTTONCHECKED = WM_USER + 10;
constexpr UINT TB_ISBUTTONPRESSED = WM_USER + 11;
constexpr UINT TB_ISBUTTONHIDDEN = WM_USER + 12;
constexpr UINT TB_ISBUTTONINDETERMINATE = WM_USER + 13;
constexpr UINT TB_SETSTATE = WM_USER + 17;          // id, MAKELONG(TBSTATE_*, 0)
constexpr UINT TB_GETSTATE = WM_USER + 18;          // id; -1 for an unknown id
constexpr UINT TB_ADDBUTTONS = WM_USER + 20;        // count, const TBBUTTON*
constexpr UINT TB_INSERTBUTTON = WM_USER + 21;      // index, const TBBUTTON*
constexpr UINT TB_DELETEBUTTON = WM_USER + 22;      // index
constexpr UINT TB_GETBUTTON = WM_USER + 23;         // index, TBBUTTON*
constexpr UINT TB_BUTTONCOUNT = WM_USER + 24;
constexpr UINT TB_COMMANDTOINDEX = WM_USER + 25;    // id; -1 for an unknown id
constexpr UINT TB_GETITEMRECT = WM_USER + 29;       // index, RECT*
constexpr UINT TB_BUTTONSTRUCTSIZE = WM_USER + 30;
constexpr UINT TB_SETBUTTONSIZE = WM_USER + 31;     // 0, MAKELONG(cx, cy)
constexpr UINT TB_SETBITMAPSIZE = WM_USER + 32;     // 0, MAKELONG(cx, cy)
constexpr UINT TB_AUTOSIZE = WM_USER + 33;
constexpr UINT TB_SETIMAGELIST = WM_USER + 48;      // 0, HIMAGELIST; answers the former one
constexpr UINT TB_GETIMAGELIST = WM_USER + 49;
constexpr UINT TB_GETBUTTONSIZE = WM_USER + 58;     // answers MAKELONG(cx, cy)
constexpr UINT TB_GETBUTTONINFO = WM_USER + 65;     // id (or index with TBIF_BYINDEX), TBBUTTONINFO*
constexpr UINT TB_SETBUTTONINFO = WM_USER + 66;
constexpr UINT TB_SETEXTENDEDSTYLE = WM_USER + 84;  // 0, TBSTYLE_EX_*; answers the former styles
constexpr UINT TB_GETEXTENDEDSTYLE = WM_USER + 85;

// The control's button states (fsState) and styles (fsStyle): a button's TBBS_ word is
// fsStyle in the low word and fsState, TBSTATE_ENABLED inverted, in the high word.
constexpr BYTE TBSTATE_CHECKED = 0x01;
constexpr BYTE TBSTATE_PRESSED = 0x02;
constexpr BYTE TBSTATE_ENABLED = 0x04;
constexpr BYTE TBSTATE_HIDDEN = 0x08;
constexpr BYTE TBSTATE_INDETERMINATE = 0x10;
constexpr BYTE TBSTATE_WRAP = 0x20;
constexpr BYTE TBSTYLE_BUTTON = 0x00;
constexpr BYTE TBSTYLE_SEP = 0x01;
constexpr BYTE TBSTYLE_CHECK = 0x02;
constexpr BYTE TBSTYLE_GROUP = 0x04;
constexpr BYTE TBSTYLE_CHECKGROUP = TBSTYLE_GROUP | TBSTYLE_CHECK;
constexpr BYTE TBSTYLE_DROPDOWN = 0x08;
constexpr BYTE TBSTYLE_AUTOSIZE = 0x10;
constexpr BYTE TBSTYLE_NOPREFIX = 0x20;
// A button that only drops its menu: it shows the arrow beside its image, without a part of its
// own, and a click anywhere on it sends TBN_DROPDOWN, whatever the bar's extended style.
constexpr BYTE TBSTYLE_WHOLEDROPDOWN = 0x80;
// With it a TBSTYLE_DROPDOWN button has an arrow part of its own: only a click there sends
// TBN_DROPDOWN, the rest is an ordinary button. Without it a click anywhere on the button does.
constexpr DWORD TBSTYLE_EX_DRAWDDARROWS = 0x0001;

constexpr UINT TBIF_IMAGE = 0x0001;
constexpr UINT TBIF_TEXT = 0x0002;
constexpr UINT TBIF_STATE = 0x0004;
constexpr UINT TBIF_STYLE = 0x0008;
constexpr UINT TBIF_LPARAM = 0x0010;
constexpr UINT TBIF_COMMAND = 0x0020;
constexpr UINT TBIF_SIZE = 0x0040;
constexpr UINT TBIF_BYINDEX = 0x80000000;

// A drop-down button was pressed (NMTOOLBAR, sent to the frame as WM_NOTIFY from the bar);
// the answer is one of TBDDRET_*.
constexpr UINT TBN_DROPDOWN = NotifyCode(-710);
constexpr LRESULT TBDDRET_DEFAULT = 0;
constexpr LRESULT TBDDRET_NODEFAULT = 1;
constexpr LRESULT TBDDRET_TREATPRESSED = 2;

// For a separator iBitmap is its width in pixels (0: the usual).
struct TBBUTTON
{
    int iBitmap = 0;
    int idCommand = 0;
    BYTE fsState = 0;
    BYTE fsStyle = 0;
    BYTE bReserved[6] = {};
    DWORD_PTR dwData = 0;
    INT_PTR iString = 0;
};
using LPTBBUTTON = TBBUTTON*;

// cx is the width of the button; setting it changes only a separator's. The buttons have no
// texts: TBIF_TEXT reads an empty one and is ignored when set.
struct TBBUTTONINFO
{
    UINT cbSize = sizeof(TBBUTTONINFO);
    DWORD dwMask = 0;
    int idCommand = 0;
    int iImage = 0;
    BYTE fsState = 0;
    BYTE fsStyle = 0;
    WORD cx = 0;
    DWORD_PTR lParam = 0;
    LPTSTR pszText = nullptr;
    int cchText = 0;
};

struct NMTOOLBAR
{
    NMHDR hdr;
    int iItem = 0;              // the button's command id
    TBBUTTON tbButton;
    int cchText = 0;
    LPTSTR pszText = nullptr;
    RECT rcButton{};            // the bar's client coordinates
};

class CToolBar : public CControlBar
{
public:
    CToolBar();
    ~CToolBar() override;

    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT nID = AFX_IDW_TOOLBAR);
    // dwCtrlStyle holds TBSTYLE_* (TBSTYLE_FLAT: buttons show no frame until the mouse is
    // over them); rcBorders gives the space inside the bar's edges.
    BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT,
                  DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect rcBorders = CRect(0, 0, 0, 0),
                  UINT nID = AFX_IDW_TOOLBAR);

    // The tool-bar resource nID (image size and ids) with bitmap nID; FALSE when either is
    // missing, leaving the bar as it was.
    BOOL LoadToolBar(UINT nIDResource);
    // The images of bitmap nID, its black, grey, silver and white mapped to the system's
    // button text, shadow, face and highlight colours; FALSE when it is missing.
    BOOL LoadBitmap(UINT nIDResource);
    // Replaces the buttons: one per id, ID_SEPARATOR making a separator; the n-th
    // non-separator shows image n. A null array makes nIDCount empty separators.
    BOOL SetButtons(const UINT* lpIDArray, int nIDCount);
    // Sizes of a button and of an image (the button at least the image plus 7 x 6).
    void SetSizes(SIZE sizeButton, SIZE sizeImage);

    int GetCount() const { return static_cast<int>(m_buttons.size()); }
    // -1 when no button has the id.
    int CommandToIndex(UINT nIDFind) const;
    UINT GetItemID(int nIndex) const;
    // The button's rectangle in the bar's client coordinates; a hidden button's is empty.
    void GetItemRect(int nIndex, LPRECT lpRect) const;
    UINT GetButtonStyle(int nIndex) const;
    void SetButtonStyle(int nIndex, UINT nStyle);
    void GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const;
    // For a TBBS_SEPARATOR, iImage is its width in pixels.
    void SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage);
    // A separator (width in pixels, 0: the usual) or button inserted before nIndex.
    BOOL InsertButton(int nIndex, UINT nID, UINT nStyle, int iImage);
    BOOL DeleteButton(int nIndex);
    // The index of the button under point (client coordinates), or -1.
    int HitTest(CPoint point) const;
    // The tool tip of the button at nIndex: its command's string after the first '\n'. A bar
    // whose button names a state that changes tells it here.
    virtual CString GetButtonToolTip(int nIndex) const;

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    // A floating bar with CBRS_SIZE_DYNAMIC lays its buttons out in as many rows as it takes
    // to fit nWidth pixels (its mini frame's client width after the user dragged its edge);
    // 0 goes back to one row. The size the rows need.
    CSize WrapToWidth(int nWidth);
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    // The mouse left the bar: no button is under it any more (the bar watches its widget's
    // leave events itself).
    void OnMouseLeave() override;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnCaptureChanged(CWnd* pWnd) override;
    void OnSize(UINT nType, int cx, int cy) override;
    // Answers the TB_* messages, passes the rest on.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // For a bar that paints its buttons itself: the image strip (null before a bitmap is
    // loaded; its pixels already in the system colours), the sizes, and whether the mouse
    // holds the button down over it.
    CBitmap* GetImageStrip() const { return m_pImages.get(); }
    CSize GetImageSize() const { return m_sizeImage; }
    CSize GetButtonSize() const { return m_sizeButton; }
    bool IsHeldDown(int nIndex) const { return nIndex == m_iPressed && m_bPressedInside; }
    // The width of the drop-down arrow at the right of the button at nIndex; 0 when it shows
    // none.
    int DropArrowWidth(int nIndex) const;
    // The arrow of the button at nIndex, whose rectangle is rc, moved by nShift while pushed;
    // a split button's arrow part is set off from its face by a line in crLine while framed.
    void DrawDropArrow(CDC* pDC, int nIndex, const CRect& rc, int nShift, bool bFramed, COLORREF crLine) const;
    // Lays the frame out again when the bar's size may have changed.
    void SizeChanged();

private:
    struct CToolButton
    {
        UINT nID = 0;
        UINT nStyle = TBBS_BUTTON;
        int iImage = 0;             // the image index, or a separator's width
        DWORD_PTR dwData = 0;       // the program's value (TBBUTTON::dwData, TBIF_LPARAM)
    };
    // A separator without a width of its own, and the width up to which one is drawn as a
    // line: a wider one holds a control.
    static constexpr int kSeparatorWidth = 8;
    // The TB_* messages; the others in their range go on to the base.
    LRESULT OnToolBarMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // Sets or clears state bits of the button with command id nID; FALSE when there is none.
    BOOL SetStateBits(UINT nID, UINT nBits, BOOL bSet);
    void InsertFromStruct(int nIndex, const TBBUTTON& button);
    BOOL GetInfo(WPARAM wParam, TBBUTTONINFO& info) const;
    BOOL SetInfo(WPARAM wParam, const TBBUTTONINFO& info);
    int FindInfoIndex(WPARAM wParam, DWORD dwMask) const;
    // The width of a button (its arrow included) or of a separator.
    int ButtonWidth(const CToolButton& button, BOOL bHorz) const;
    bool HasDropArrow(UINT nStyle) const;
    // Whether a click at point on the drop-down button nIndex goes to its drop-down.
    bool HitsDropDown(int nIndex, CPoint point) const;
    void DropDown(int nIndex);
    void DrawImage(CDC* pDC, const CToolButton& button, int x, int y, bool bGrey);
    friend class CToolCmdUI;
    void Layout();
    // Whether the buttons wrap into rows (a floating dynamic bar given a width).
    bool IsWrapping() const;
    // The rectangles of the wrapped rows, from the inside rectangle's top-left; the size of
    // the buttons' area.
    CSize WrapRects(const CRect& rcInside, std::vector<CRect>& rects) const;
    int m_nWrapWidth = 0;
    void InvalidateButton(int nIndex);
    void DrawButton(CDC* pDC, int nIndex);
    // The button under the mouse (-1: none): drawn raised on a flat bar, told in the status
    // bar with CBRS_FLYBY.
    void SetHot(int nHot);

    std::vector<CToolButton> m_buttons;
    std::vector<CRect> m_rects;         // of each button, from Layout
    CSize m_sizeButton{23, 22};
    CSize m_sizeImage{16, 15};
    DWORD m_dwCtrlStyle = 0;
    // The strip, and the same with the pixels of a disabled image, both over the face colour.
    std::unique_ptr<CBitmap> m_pImages;
    std::unique_ptr<CBitmap> m_pDisabledImages;
    int m_nImageCount = 0;
    int m_iPressed = -1;                // the button held down by the mouse
    bool m_bPressedInside = false;      // and whether the mouse is over it
    int m_iHot = -1;                    // the button under the mouse
    HIMAGELIST m_hImageList = nullptr;  // the program's (TB_SETIMAGELIST), drawn instead of the strip
    DWORD m_dwExStyle = 0;              // TBSTYLE_EX_*

    // Controls on widened separators while the bar lies down a side: the control whose id is
    // the separator's is hidden there (the separator is an ordinary one) and shown again when
    // the bar lies across.
    void PlaceSeparatorControls(BOOL bHorz);
    std::vector<HWND> m_hiddenControls;
};
