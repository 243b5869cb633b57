#pragma once
// The large transport bar: a floating dialog bar, hidden at first, with buttons for the
// transport commands (they send the main frame's commands and show its states; Record blinks
// while checked), the now time as measure:beat:tick and as SMPTE (each edited by a click), a
// slider over the song's measures and the meter in force at the now time (a click while
// stopped asks for a meter/key change there).
// Thread: user-interface thread. The main frame owns the bar.
#include <memory>
#include <vector>

#include "model/MeterMap.h"
#include "platform/ui/CDialogBar.h"
#include "platform/ui/Controls.h"
#include "uikit/ui/ChkBit.h"
#include "uikit/ui/FakeEdit.h"
#include "uikit/ui/OurToolTipCtrl.h"

class CSeq;

constexpr UINT IDD_TRANSPORT_BAR = 475;
constexpr UINT IDC_TRANSPORT_MBT = 1502;
constexpr UINT IDC_TRANSPORT_HMSF = 1503;
constexpr UINT IDC_TRANSPORT_SLIDER = 1504;
constexpr UINT IDC_TRANSPORT_METER = 1505;

// The meter display: the meter in force at the now time on the button face.
class CTransportMeterDisplay : public CWnd
{
public:
    // The meter shown; the caller repaints.
    void SetMeter(const CMeterEntry& meter) { m_meter = meter; }
    const CMeterEntry& GetMeter() const { return m_meter; }
    // "4/4" for a meter of four quarters.
    static CString MeterText(const CMeterEntry& meter);

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnLButtonDown(UINT nFlags, CPoint point) override;

private:
    CMeterEntry m_meter;
};

class CTransportBar : public CDialogBar
{
public:
    CTransportBar();
    ~CTransportBar() override;

    // From template 475 with the next tool-bar id; titled "Транспорт". FALSE when the
    // template or a control could not be made.
    BOOL Create(CWnd* pParentWnd, UINT nStyle, UINT nID);
    // The now time of pSeq on both fields and the slider.
    void ShowNowTime(int nTicks, CSeq* pSeq);

    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    CChkBit* GetButton(UINT nID) const;
    CFakeEdit& GetTimeField(UINT nID) { return nID == IDC_TRANSPORT_MBT ? m_mbt : m_hmsf; }
    CSliderCtrl& GetSlider() { return m_slider; }
    CTransportMeterDisplay& GetMeterDisplay() { return m_meter; }

protected:
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;

private:
    // The template's control nID gives way to pWnd's window at the same place.
    static CRect TakePlaceOf(CWnd* pBar, UINT nID);
    void EnableTimeControls(bool bEnable);

    std::vector<std::unique_ptr<CChkBit>> m_buttons;
    CFakeEdit m_mbt;
    CFakeEdit m_hmsf;
    CSliderCtrl m_slider;
    CTransportMeterDisplay m_meter;
    COurToolTipCtrl m_toolTips;
};
