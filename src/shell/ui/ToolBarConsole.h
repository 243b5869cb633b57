#pragma once
// The console's tool bar: buttons for track and bus visibility and the meter options (the
// three meter buttons with drop-down arrows; the hardware console has its own set), and a read-out, "Значение:" and a value field,
// that shows the value of the console control the user last moved: a controller by the short
// name its instrument gives it, a gain in decibels, a patch by its name. The console view
// places the bar in its frame and lays itself out by the bar's total width.
// Thread: user-interface thread. The console view owns the bar.
#include "platform/ui/CToolBar.h"
#include "platform/ui/Controls.h"
#include "uikit/ui/FakeEdit.h"
#include "uikit/ui/OurToolTipCtrl.h"

constexpr UINT IDR_TOOLBAR_CONSOLE = 367;
constexpr UINT IDB_TOOLBAR_CONSOLE = 842;
constexpr UINT IDC_CONSOLE_VALUE = 1700;
// The longest short controller name the read-out shows: ten, so that the common names
// ("Modulation", "Expression") stay whole.
constexpr int kConsoleShortNameChars = 10;

// A controller's short name in the read-out: the text after the first '-' of the name,
// cut before its first blank and to ten characters; "CC#n" without a hyphen (or a name).
CString ShortControllerName(const CString& strName, int nController);

class CToolBarConsole : public CToolBar
{
public:
    CToolBarConsole();
    ~CToolBarConsole() override;

    // "<short name>=<value>" for controller nController of the instrument of nPort and
    // nChannel.
    void ShowControllerValue(int nValue, int nPort, int nChannel, int nController);
    // The gain in decibels ("-INF" for 0).
    void ShowGain(float gain);
    // The patch's name in the instrument of nPort and nChannel, its number without one.
    void ShowPatch(int nPort, int nBank, int nPatch, int nChannel);
    // Before the bar is made: the hardware console's buttons (tool bar 604) in place of the
    // console's.
    void SetHardwareLayout(BOOL bHardware) { m_bHardware = bHardware; }
    BOOL IsHardwareLayout() const { return m_bHardware; }
    int GetHeight() const;
    // The label, the value field, eleven buttons and a margin: what the console lays out.
    int GetTotalWidth() const { return m_nTotalWidth; }
    CFakeEdit& GetValueField() { return m_value; }

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;

private:
    CStatic m_label;
    CFakeEdit m_value;
    COurToolTipCtrl m_toolTips;
    int m_nTotalWidth = 0;
    BOOL m_bHardware = FALSE;
};
