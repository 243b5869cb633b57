#pragma once
// The loop construction view's frames, MDI child and floating, which share two tool bars: the
// clip's loop properties (looping and beats, stretching and original tempo, following the
// project pitch with key note, coarse and fine pitch, preview) and the slicing tools (select,
// erase, default markers, the basic-slices and transient-detection sliders). An edit commits
// when it loses the focus: its text goes to the view's apply operation and the edit shows
// the applied value, or its last value when the view refused the entry.
// Thread: user-interface thread. Frames belong to their windows; controls to the frame part.
#include <functional>
#include <memory>

#include "platform/ui/CToolBar.h"
#include "platform/ui/Controls.h"
#include "shell/ui/KindFrames.h"
#include "uikit/PropNumeric.h"
#include "uikit/ui/KindFrame.h"
#include "uikit/ui/PropEditCtrl.h"

class CLoopConstrView;
class CLoopConstrViewFrame;

// The tool bars and controls' ids.
constexpr UINT IDR_LOOP_PROPERTIES = 683;
constexpr UINT IDR_LOOP_SLICING = 801;
// The speaker and bus buttons have no command: they show disabled.
constexpr UINT ID_LOOP_SPEAKER = 33605;
constexpr UINT ID_LOOP_PREVIEW_BUS = 33606;
constexpr UINT IDC_LOOP_BEATS = 33590;
constexpr UINT IDC_LOOP_TEMPO = 33592;
constexpr UINT IDC_LOOP_KEY_NOTE = 33593;
constexpr UINT IDC_LOOP_COARSE = 33594;
constexpr UINT IDC_LOOP_FINE = 33595;
constexpr UINT IDC_LOOP_SLICES = 33602;
constexpr UINT IDC_LOOP_TRANSIENTS = 33604;
constexpr UINT IDC_LOOP_SLICES_LABEL = 33601;
constexpr UINT IDC_LOOP_TRANSIENTS_LABEL = 33603;

// A tool bar that hands its sliders' moves to its frame part.
class CLCVToolBar : public CToolBar
{
public:
    explicit CLCVToolBar(CLoopConstrViewFrame& frame) : m_frame(frame) {}

protected:
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;

private:
    CLoopConstrViewFrame& m_frame;
};

// A property edit of the tool bar: Enter, Tab, Space, Escape, Up, Down, and Left or Right at
// the text's ends hand the focus to the frame, which commits the text.
class CToolbarEdit : public CPropEditCtrl
{
public:
    CToolbarEdit(CProperty* pProp, CWnd& focusTarget) : CPropEditCtrl(pProp, FALSE), m_focusTarget(focusTarget) {}

protected:
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;

private:
    void EndEdit();
    CWnd& m_focusTarget;
};

// A slider whose mouse release applies the slicing.
class CToolBarSlider : public CSliderCtrl
{
public:
    explicit CToolBarSlider(CLoopConstrViewFrame& frame) : m_frame(frame) {}

protected:
    void OnLButtonUp(UINT nFlags, CPoint point) override;

private:
    CLoopConstrViewFrame& m_frame;
};

// What both frames share: the tool bars, their controls and the routing to the view.
class CLoopConstrViewFrame : public CKindFramePart
{
public:
    explicit CLoopConstrViewFrame(CFrameWnd& frame);
    ~CLoopConstrViewFrame();

    // After the base frame made the view: the key table, both tool bars with their controls,
    // the view bound and its preview bus set. 0, or -1 when a tool bar cannot be made.
    int CreateFrame(LPCREATESTRUCT lpCreateStruct, const std::function<int()>& createBase);
    // Shows the clip's loop properties in the controls.
    void UpdateControls();
    // The view's commands first.
    BOOL RouteCommand(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
    BOOL TranslateKeys(MSG* pMsg);
    // The user sizes the frame no narrower than 5 row units and no lower than 7 row units, the
    // ruler and both tool bars.
    BOOL ClampTrackingSize(MINMAXINFO* pMMI);
    // The controls' notifications (an edit losing the focus, the key note chosen); TRUE when
    // handled.
    BOOL OnControlCommand(WPARAM wParam, LPARAM lParam);
    // A slider moved: label, remembered position and the view's preview of the markers.
    void OnSliderMoved(CSliderCtrl* pSlider);
    // The mouse let go of a slider: the slicing becomes the clip's.
    void OnSliderReleased();

    CLoopConstrView* GetView() const;
    CLCVToolBar& GetPropertyBar() { return m_propertyBar; }
    CLCVToolBar& GetSlicingBar() { return m_slicingBar; }
    CWnd* GetControl(UINT nID);

private:
    void CommitEdit(UINT nID);
    void ShowInt(CToolbarEdit& edit, CPropInt& prop, int& nLast, int nValue);
    void ShowDouble(CToolbarEdit& edit, CPropDouble& prop, double& dLast, double dValue);
    void SetSlider(CToolBarSlider& slider, int& nLast, int nPos);
    void UpdateSliderLabel(UINT nSlider, int nPos);
    BOOL CreatePropertyControls();
    BOOL CreateSlicingControls();
    // Widens every slot a control stands in before any control is placed: a slot widened later
    // would move the slots after it and leave their controls behind, under their neighbours.
    void ReserveSlots();
    // The rectangle of the slot that holds nID.
    static CRect PlaceOf(CToolBar& bar, UINT nID);

    CFrameWnd& m_frame;
    HACCEL m_hAccel = nullptr;
    CLCVToolBar m_propertyBar{*this};
    CLCVToolBar m_slicingBar{*this};
    CPropInt m_beats{0, 0, 2147483647};
    CPropDouble m_tempo{0.0, 0.0, 2147483647.0};
    CPropInt m_coarse{0, -24, 24};
    CPropDouble m_fine{0.0, -50.0, 50.0};
    std::unique_ptr<CToolbarEdit> m_pBeatsEdit;
    std::unique_ptr<CToolbarEdit> m_pTempoEdit;
    std::unique_ptr<CToolbarEdit> m_pCoarseEdit;
    std::unique_ptr<CToolbarEdit> m_pFineEdit;
    int m_nLastBeats = 0;
    double m_dLastTempo = 0.0;
    int m_nLastCoarse = 0;
    double m_dLastFine = 0.0;
    CComboBox m_keyNote;
    int m_nKeyNote = 0;
    CStatic m_labels[7];
    CToolBarSlider m_slices{*this};
    CToolBarSlider m_transients{*this};
    int m_nLastSlices = 0;
    int m_nLastTransients = 0;
    DWORD m_dwPreviewBus = 0;
};

using CLoopConstrViewMDIFrame = CKindFrame<CFloatableChildFrame<>, CLoopConstrViewFrame>;
using CLoopConstrViewFloatingFrame = CKindFrame<CDockableFloatingFrame, CLoopConstrViewFrame>;

// The frame part of a loop construction view's window, or null.
CLoopConstrViewFrame* FindLoopConstrViewFrame(CWnd* pWnd);
