#pragma once
// The loop, select and record tool bars: each shows a pair of times of the current song on two
// displays (start and end) and edits them by a click through the pop-up editor. A start typed
// after the end moves the end to it, an end typed before the start moves the start; Tab in the
// start's editor applies it and goes on to the end. A display redraws only when its tick or the
// program's time format changed. The record bar also chooses the record mode.
// Thread: user-interface thread. The main frame owns the bars.
#include "foundation/XTime.h"
#include "platform/ui/Controls.h"
#include "shell/ui/ToolBarFields.h"

class CSeq;

constexpr UINT IDC_TOOLBAR_START_TIME = 1200;
constexpr UINT IDC_TOOLBAR_END_TIME = 1201;
constexpr UINT IDC_TOOLBAR_RECORD_MODE = 98;

class CTimePairBar : public CDisplayToolBar
{
public:
    ~CTimePairBar() override;

protected:
    // nIndex is where the displays' separator goes; nTips the two displays' tool tips.
    CTimePairBar(UINT nResource, UINT nBitmap, COLORREF crDisplay, int nIndex, UINT nStartTip, UINT nEndTip);
    BOOL CreateControls() override;

    // Whether the displays can be edited with the song there is: loop and punch not while
    // recording.
    virtual bool IsEditable() const;
    // The pair in uticks; false when the song's project has none.
    virtual bool ReadTimes(CSeq* pSeq, LONGLONG& nStart, LONGLONG& nEnd) const = 0;
    virtual void WriteTimes(CSeq* pSeq, LONGLONG nStart, LONGLONG nEnd) = 0;
    // Runs the editor over the display of nIndex (0 start, 1 end) on nOld; the accepted value.
    virtual BOOL RunEditor(CSeq* pSeq, int nIndex, LONGLONG nOld, LONGLONG& nNew, int* pEndKey);

private:
    void UpdateDisplay(CCmdUI* pCmdUI, int nIndex);
    void EditTime(int nIndex);

    int m_nIndex;
    UINT m_tips[2];
    // What each display shows now: the tick (-1 before the first) and the time format.
    int m_shownTicks[2] = {-1, -1};
    bool m_shownSmpte[2] = {false, false};
};

// The loop start and end; writes go through ApplyLoopInfo and the project hears hint 1.
class CToolBarLoop : public CTimePairBar
{
public:
    CToolBarLoop();

protected:
    bool ReadTimes(CSeq* pSeq, LONGLONG& nStart, LONGLONG& nEnd) const override;
    void WriteTimes(CSeq* pSeq, LONGLONG nStart, LONGLONG nEnd) override;
};

// The selection's from and thru; an edit takes the focused view's tracks and announces the
// selection (hint 12).
class CToolBarSelect : public CTimePairBar
{
public:
    CToolBarSelect();

protected:
    bool IsEditable() const override { return true; }
    bool ReadTimes(CSeq* pSeq, LONGLONG& nStart, LONGLONG& nEnd) const override;
    void WriteTimes(CSeq* pSeq, LONGLONG nStart, LONGLONG nEnd) override;
    BOOL RunEditor(CSeq* pSeq, int nIndex, LONGLONG nOld, LONGLONG& nNew, int* pEndKey) override;

private:
    CXTime m_edited;   // the time the last accepted edit gave, in the selection's own kind
};

// The punch-in and punch-out times and the record mode: sound on sound, overwrite or auto
// punch. Every project hears hint 1 after a change.
class CToolBarRecord : public CTimePairBar
{
public:
    CToolBarRecord();
    ~CToolBarRecord() override;

    CComboBox& GetModeCombo() { return m_modeCombo; }

protected:
    BOOL CreateControls() override;
    bool ReadTimes(CSeq* pSeq, LONGLONG& nStart, LONGLONG& nEnd) const override;
    void WriteTimes(CSeq* pSeq, LONGLONG nStart, LONGLONG nEnd) override;

private:
    void UpdateMode(CCmdUI* pCmdUI);
    void ChooseMode();

    CComboBox m_modeCombo;
};
