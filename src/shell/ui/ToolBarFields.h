#pragma once
// What the main frame's display tool bars share: the song they show (the one the transport
// plays while playing, else the active one: GetTransportSeq), the pop-up editor
// laid over a display, and a flat bar base that loads its buttons and tool tips and places
// read-only displays on widened separators, painted in the bar's colour on black. Times show
// as whole ticks, bit 15 of the fraction rounding up (RoundUTicksToTicks).
// Thread: user-interface thread.
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/Controls.h"
#include "uikit/ui/FakeEdit.h"
#include "uikit/ui/FlatBar.h"
#include "uikit/ui/OurToolTipCtrl.h"
#include "uikit/ui/PropEditCtrl.h"

class CProperty;
class CSeq;

// The cell editor of the tool bars; the tempo bar hears its steps while it runs.
class CToolBarEditCtrl : public CCellPropEditCtrl
{
public:
    using CCellPropEditCtrl::CCellPropEditCtrl;
    // Each step by a nudge key or the spin sends WM_VSCROLL to the bar.
    void NotifySteps() { m_bNotifySteps = TRUE; }
};

// Edits pProp over the display nID of pBar: the display is hidden meanwhile and the editor is
// h + 4 pixels high about its middle, with the context of the current song's project. The key
// that ended the edit goes to *pEndKey when asked; onStart sees the editor before it runs. 1
// when the edit was accepted. The focus goes back to the main window.
BOOL ToolBarEditField(CWnd* pBar, UINT nID, CProperty* pProp, int nSpinMode, int* pEndKey = nullptr,
                      const std::function<void(CToolBarEditCtrl&)>& onStart = {});

// The now-time field nID of pBar edited through ToolBarEditField, as measure:beat:tick or as
// SMPTE; an accepted time becomes the song's now time under the edit guard.
void EditNowTimeField(CWnd* pBar, UINT nID, bool bSmpte);
// The now-time sliders: the range 1 to the last event's measure (at least 2) + 1; the last
// event's measure.
int SetNowSliderRange(CSliderCtrl& slider, CSeq* pSeq);
// Without a song the slider is at 0 in the range 0 to 0.
void ClearNowSlider(CSliderCtrl& slider);
// A slider's scroll request moves the now time: by beats and measures of the meter map, to the
// start of the thumb's measure, to the start or to the last event; the release does nothing.
void ScrollNowTime(CSeq* pSeq, UINT nSBCode, int nThumbMeasure);

class CDisplayToolBar : public CFlatBar
{
public:
    CDisplayToolBar(UINT nResource, UINT nBitmap, COLORREF crDisplay);
    ~CDisplayToolBar() override;

    CFakeEdit* GetDisplay(UINT nID) const;
    COurToolTipCtrl& GetToolTips() { return m_toolTips; }
    // The main window takes the focus back from a control of a bar.
    static void FocusMainWindow();

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
    // After the buttons and tool tips: the bar's own controls; FALSE fails the creation.
    virtual BOOL CreateControls() = 0;

    // A separator nWidth pixels wide inserted at nIndex; its rectangle.
    CRect InsertSeparator(int nIndex, int nWidth);
    // A right-aligned display with a client edge over rc, in pFont (the dialog font when null),
    // with the tool tip of string nTip.
    CFakeEdit* AddDisplay(UINT nID, const CRect& rc, const char* pszText, UINT nTip, CFont* pFont = nullptr);
    // w and h of the layouts: the bold interface font's average width and line height.
    static int AveCharWidth();
    static int LineHeight();
    // nWidth, or nJapaneseWidth with the Japanese interface.
    static int ByLanguage(int nWidth, int nJapaneseWidth);
    // The widest texts of the time fields: measure:beat:tick up to the last tick a time holds
    // (bars of six digits in 4/4) and SMPTE time.
    static constexpr const char* kWidestMbt = "999999:99:999";
    static constexpr const char* kWidestHmsf = "00:00:00:00";
    // nWidth, or what a field needs to show pszWidest whole in pFont (the dialog font when
    // null), its edge and margins included, when that is more.
    int TimeFieldWidth(int nWidth, const char* pszWidest = kWidestMbt, CFont* pFont = nullptr);

private:
    UINT m_nResource;
    UINT m_nBitmap;
    COLORREF m_crDisplay;
    COurToolTipCtrl m_toolTips;
    std::vector<std::unique_ptr<CFakeEdit>> m_displays;
};
