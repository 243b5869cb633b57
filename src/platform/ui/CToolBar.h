#pragma once
// A tool bar: a row of buttons, each showing one image of the bar's bitmap strip (images of
// equal size side by side) and standing for a command id, with separators between groups.
// LoadToolBar takes the images and ids from a tool-bar resource of the program's resources
// (the bitmap with the same id); LoadBitmap and SetButtons do the same from a bitmap and an
// id array. A click on an enabled button sends WM_COMMAND (id, BN_CLICKED, the bar's handle)
// to the frame, whose route takes it to the active view, document, ... (check boxes and check
// groups change their check first). When idle work starts the update handlers along the
// frame's route enable and check the buttons, and the controls on the bar, like a menu's
// items. A separator given a width with SetButtonInfo holds a child control the program
// places at GetItemRect (a combo box, an edit). With CBRS_TOOLTIPS a button shows the text
// after the first '\n' of its command's string as a tool tip; with CBRS_FLYBY the status bar
// shows the prompt before it while the mouse is over the button.
// Thread: user-interface thread. The bar owns its images; the program owns the bar object.
#include <memory>
#include <vector>

#include "platform/base/CString.h"
#include "platform/ui/CControlBar.h"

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
    // The tool tip of the button at nIndex: its command's string after the first '\n'.
    CString GetButtonToolTip(int nIndex) const;

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    // The mouse left the bar: no button is under it any more.
    void OnMouseLeave();

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnCaptureChanged(CWnd* pWnd) override;
    void OnSize(UINT nType, int cx, int cy) override;

private:
    struct CToolButton
    {
        UINT nID = 0;
        UINT nStyle = TBBS_BUTTON;
        int iImage = 0;             // the image index, or a separator's width
    };
    friend class CToolCmdUI;
    void Layout();
    void InvalidateButton(int nIndex);
    void DrawButton(CDC* pDC, int nIndex);
    // Lays the frame out again when the bar's size may have changed.
    void SizeChanged();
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
};
