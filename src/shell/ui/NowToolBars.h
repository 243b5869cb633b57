#pragma once
// The position, tempo, metronome and markers tool bars. Position: the now time as
// measure:beat:tick and as SMPTE, each edited by a click, and a slider over the song's
// measures (its refresh, which looks for the song's last event, at most every 51 ms). Tempo:
// the tempo in force at the now time; its editor changes the song's tempo as the value is
// stepped, and the whole edit is one undo step. Metronome: the count-in length and the clock
// source. Markers: a list of the song's markers that moves the now time, and the default pitch
// of loop clips.
// Thread: user-interface thread. The main frame owns the bars.
#include "model/TempoMap.h"
#include "platform/ui/Controls.h"
#include "shell/ui/ToolBarFields.h"

class CSeq;
class CUndoAction;

constexpr UINT IDC_TOOLBAR_NOW_MBT = 50;
constexpr UINT IDC_TOOLBAR_NOW_HMSF = 51;
constexpr UINT IDC_TOOLBAR_NOW_SLIDER = 52;
constexpr UINT IDC_TOOLBAR_TEMPO = 1420;
constexpr UINT IDC_TOOLBAR_COUNT_IN = 100;
constexpr UINT IDC_TOOLBAR_MARKER_LIST = 99;
constexpr UINT IDC_TOOLBAR_PITCH_LIST = 100;
// The slider's refresh waits this long after the one before.
constexpr DWORD kSliderRefreshMs = 51;

class CToolBarNow : public CDisplayToolBar
{
public:
    CToolBarNow();
    ~CToolBarNow() override;

    // The now time nTicks of pSeq on both displays and the slider, as the song plays.
    void ShowNowTime(int nTicks, CSeq* pSeq);
    CSliderCtrl& GetSlider() { return m_slider; }

protected:
    BOOL CreateControls() override;
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;

private:
    void UpdateSlider(CCmdUI* pCmdUI);
    void SetSliderPos(int nMeasure);

    CSliderCtrl m_slider;
    DWORD m_dwLastSliderRefresh = 0;
    bool m_bSliderRefreshed = false;
};

class CToolBarTempo : public CDisplayToolBar
{
public:
    CToolBarTempo();
    ~CToolBarTempo() override;

protected:
    BOOL CreateControls() override;
    // A step in the running editor: the stepped value applies at once.
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;

private:
    void UpdateTempo(CCmdUI* pCmdUI);
    void EditTempo();
    // The tempo change of the edit's entry to nTempo, replacing the undo step an earlier value
    // of the same edit filed.
    void Apply(int nTempo);

    int m_nShownTempo = 800;
    // While an edit runs: its song, tick, entry index and entry, the editor, the value last
    // applied and the undo step that applied it.
    CSeq* m_pEditSeq = nullptr;
    int m_nEditTick = 0;
    int m_nEditIndex = 0;
    CTempoEntry m_editEntry;
    CToolBarEditCtrl* m_pEditor = nullptr;
    int m_nApplied = 0;
    CUndoAction* m_pFiled = nullptr;
};

// Besides the count-in, the button that drops the clock menu (the song's clock source, checked
// and enabled by the project's commands), its tip naming the active song's clock.
class CToolBarMetronome : public CDisplayToolBar
{
public:
    CToolBarMetronome();
    CString GetButtonToolTip(int nIndex) const override;

protected:
    BOOL CreateControls() override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    void EditCountIn();
};

// An owner-drawn list whose items' texts come from its owner.
class CNamedItemCombo : public CComboBox
{
public:
    explicit CNamedItemCombo(std::function<CString(int)> itemText) : m_itemText(std::move(itemText)) {}
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

private:
    std::function<CString(int)> m_itemText;
};

class CToolBarMarkers : public CDisplayToolBar
{
public:
    CToolBarMarkers();
    ~CToolBarMarkers() override;

    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    CComboBox& GetMarkerCombo() { return m_markers; }
    CComboBox& GetPitchCombo() { return m_pitches; }

protected:
    BOOL CreateControls() override;

private:
    void ChooseMarker();
    void ChoosePitch();

    CNamedItemCombo m_markers;
    CNamedItemCombo m_pitches;
};
