#pragma once
// The staff view's frames: the frame part CStaffViewFrame that both the MDI child and the
// floating frame embed, with the main tool bar (tools, zoom buttons and fader, snap and its
// step, full and trim length, the resolution box, layout and pick tracks with its previous and
// next drop-down) and the palette bar (note values, dotted, triplet, the insert duration field,
// the mark modes and the position field) placed beside the main bar or on a second row; the
// frame's key table, put aside while the duration field has the focus; the caption; and the
// saved state (StaffViewData.h), which the frame reads and writes for its view. The view kind
// is registered through CStaffViewFactory, which refuses songs with meters the layout cannot
// hold.
// Thread: user-interface thread. The frame part lives in its frame window's object; the bars
// and controls are that window's children.
#include <memory>

#include "platform/ui/CToolBar.h"
#include "platform/ui/Controls.h"
#include "shell/ui/KindFrames.h"
#include "uikit/PropTime.h"
#include "uikit/ui/AppView.h"
#include "uikit/ui/ViewKind.h"
#include "uikit/ui/ExternalViewAccess.h"
#include "uikit/ui/KindFrame.h"
#include "uikit/ui/PropEditCtrl.h"
#include "uikit/ui/ZoomFader.h"

class CSeq;
class CStaffTimeRulerWnd;
class CStaffView;
class CStaffViewFrame;

// A tool bar that a press or double-click beside its buttons neither drags off its dock nor
// floats.
class CNonFloatingToolBar : public CToolBar
{
protected:
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
};

// The main bar: a right-click on the Snap button opens the view's snap settings below it.
class CStaffMainBar : public CNonFloatingToolBar
{
public:
    explicit CStaffMainBar(CStaffViewFrame& frame) : m_frame(frame) {}

protected:
    void OnRButtonUp(UINT nFlags, CPoint point) override;

private:
    CStaffViewFrame& m_frame;
};

// The insert duration field: Enter, Tab, space, Up, Down, Left at the start and Right at the
// end leave it accepting the text, Esc leaves it cancelling; so does losing the focus to a
// click, which accepts.
class CDurationEdit : public CPropEditCtrl
{
public:
    CDurationEdit(CProperty* pProp, CStaffViewFrame& frame);
    // Whether the text is to be taken when the field loses the focus.
    bool IsAccepted() const { return m_bAccepted; }

protected:
    CSeq* GetContextSeq() const override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;

private:
    void Leave(bool bAccept);

    CStaffViewFrame& m_frame;
    bool m_bAccepted = true;
};

// The display resolution's drop-down list: the pictures of a quarter, an eighth, a sixteenth and
// a thirty-second note (item data: the bitmap id), drawn in the highlight colours when selected.
class CResolutionComboBox : public CComboBox
{
public:
    // Makes the box with its four items.
    BOOL CreateBox(const RECT& rect, CWnd* pParentWnd, UINT nID);
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
};

class CStaffViewFrame : public CKindFramePart, public CAppView, public IExternalViewAccess
{
public:
    explicit CStaffViewFrame(CFrameWnd& owner);
    ~CStaffViewFrame() override;

    // What other programs reach: the one zoom fader (as the horizontal one) and the position
    // field's time and pitch readout.
    EExternalViewKind GetExternalViewKind() const override { return EExternalViewKind::kStaff; }
    CZoomFader* GetZoomFader(EZoomAxis nAxis) override
    {
        return nAxis == EZoomAxis::kHorizontal ? &m_zoomFader : nullptr;
    }
    CString GetReadoutText() const override;

    CStaffView* GetStaffView() const { return m_pView; }
    CFrameWnd* GetOwner() const { return m_pOwner; }
    CToolBar& GetMainBar() { return m_mainBar; }
    CToolBar& GetPaletteBar() { return m_paletteBar; }
    CZoomFader& GetZoomFader() { return m_zoomFader; }
    CResolutionComboBox& GetResolutionBox() { return m_resolutionBox; }
    CDurationEdit& GetDurationField() { return m_durationField; }
    CStatic& GetSnapStepField() { return m_snapStepField; }
    CStatic& GetPositionField() { return m_positionField; }
    // The time ruler above the view; null before the bars exist.
    CStaffTimeRulerWnd* GetRuler() const { return m_pRuler.get(); }
    CSeq* GetSeq() const;

    // What the view shows through the frame.
    void ShowDuration(int nTicks);
    void ShowSnapStep(int nTicks);
    void ShowPosition(const char* pszText);
    void ShowResolution();
    // The palette bar beside the main bar, or at x = 2 on the next row when it does not fit.
    void PlacePaletteBar();
    // The duration field's focus: the key table put aside while it has it; on losing it the
    // text becomes the view's insert duration when accepted and it parses, else the field
    // shows the view's duration again.
    void OnDurationFocus(bool bGained);
    void FocusView();
    void RetitleFrame();

    // CAppView
    CBaseAppViewFactory* GetFactory() override;
    UINT GetOpenCommandId() override;
    // Title, " - ", "Staff", " - ", then "Трек n name" for one track, else "Много Дорожек".
    void GetCaption(CString& strCaption) override;
    // Kind 0: the first shown track; else every shown track.
    BOOL GetTrackSet(int nKind, CTrackSet& tracks) override;
    BOOL UsesTrackSetKind(int nKind) override { return nKind == 1; }
    // 76 + 4n bytes; reading takes the current or the older record.
    BOOL SaveViewData(CFile* pFile) override;
    BOOL LoadViewData(CFile* pFile, REFGUID chunkGuid, DWORD cbData, BOOL bFromLayout) override;

protected:
    // A song whose meters the layout cannot hold refuses the frame; after the host and its view
    // exist, the bars and their controls (-1 without a staff view or when a bar cannot be made).
    int CreateFrame(LPCREATESTRUCT lpCreateStruct, const std::function<int()>& createBase);
    // Closing leaves its state as the default of the next staff view.
    void BeforeDestroy() { SaveViewDataToRegistry(); }
    void SizeFrame(UINT nType, int cx, int cy, const std::function<void()>& sizeBase);
    // The zoom fader's value and the resolution box's choice.
    BOOL RouteCommand(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
    BOOL TranslateKeys(MSG* pMsg);
    // The pick-tracks button's drop-down; TRUE when it was this notification.
    BOOL OnBarNotify(LPARAM lParam, LRESULT* pResult);

private:
    BOOL CreateBars();
    BOOL CreatePalette();
    void WriteDuration(int nTicks);
    void OnResolutionChosen();

    CFrameWnd* m_pOwner;
    CStaffView* m_pView = nullptr;
    CStaffMainBar m_mainBar{*this};
    CNonFloatingToolBar m_paletteBar;
    CStatic m_snapStepField;
    CResolutionComboBox m_resolutionBox;
    CPropDur m_duration{960};
    CDurationEdit m_durationField;
    CStatic m_positionField;
    CZoomFader m_zoomFader;
    std::unique_ptr<CStaffTimeRulerWnd> m_pRuler;
    HACCEL m_hAccel = nullptr;
    bool m_bKeysPutAside = false;
    int m_nShownDuration = -1;
};

using CStaffViewMDIFrame = CKindFrame<CFloatableChildFrame<CLockingChildFrame>, CStaffViewFrame>;
using CStaffViewFloatingFrame = CKindFrame<CDockableFloatingFrame, CStaffViewFrame>;

class CStaffViewFactory : public CViewKind
{
public:
    CStaffViewFactory();
    // Measures the time ruler's bands from the interface font's line height h (at least 8):
    // called once the program's fonts exist.
    BOOL Initialize() override;

    // The time area (3h/2), the marker strip above it (5h/4) and the two together.
    int GetTimeAreaHeight() const { return m_nTimeArea; }
    int GetMarkerStripHeight() const { return m_nMarkerStrip; }
    int GetRulerBandsHeight() const { return m_nTimeArea + m_nMarkerStrip; }

private:
    int m_nTimeArea = 12;      // from h = 8 until Initialize
    int m_nMarkerStrip = 10;
};

CStaffViewFactory& GetStaffViewFactory();
