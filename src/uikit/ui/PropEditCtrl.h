#pragma once
// The edit field through which the user types a property's value. It lets through only the
// characters the property accepts, steps numeric values from the keyboard (keypad + and -,
// '[' and ']') and from a spin control beside it, formats the value when the focus leaves,
// opens the marker list on F5 in time fields, and takes notes played on a MIDI keyboard into
// pitch fields. Ctrl+C, Ctrl+V, Ctrl+X and Ctrl+Z stay with the field instead of reaching the
// application's accelerators.
// CCellPropEditCtrl is the same field laid over a grid cell: TrackEdit opens it, runs a
// nested loop until the user commits or cancels, and reports the key that ended the edit.
// Thread: user-interface thread. The property is not owned; it must outlive the control.
#include "platform/ui/Controls.h"
#include "uikit/ui/SpinCtrl.h"

class CBaseDocument;
class CFont;
class CModalLoop;
class CProperty;
class CSeq;

// Whether a property edit field has the focus: the program's text-entry state, which the
// control-panel host reports to its panels.
BOOL IsPropEditFocused();

class CPropEditCtrl : public CEdit
{
public:
    // With bFormatOnKillFocus the field shows the parsed value in its own format when the
    // focus leaves (1.5 in a hundredths field becomes 1.50).
    CPropEditCtrl(CProperty* pProp, BOOL bFormatOnKillFocus);
    ~CPropEditCtrl() override;

    CProperty* GetProperty() const { return m_pProp; }
    // Makes the spin right of the edit (two average widths of the bold font wide, at least 1.5
    // line heights tall and kept inside the parent), narrowing the edit by its width first when
    // bShrink.
    BOOL CreateSpin(BOOL bShrink);
    CSpinCtrl& GetSpin() { return m_spin; }
    // Steps the value in the field for a nudge key ('+', '-', ']', '['); the property itself
    // is untouched until the dialog saves its data. Numeric properties only.
    void Step(int chKey);
    // Time properties only: the marker list of pDoc's song over the field; the picked
    // marker's time goes into the field, all selected. 1 when a marker was picked.
    BOOL PickMarker(CBaseDocument* pDoc);

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    // The song that formats, parses and steps the text.
    virtual CSeq* GetContextSeq() const;
    // Sets or replaces the text, all selected and scrolled into view.
    void ShowSelected(const CString& text);

    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    void OnShowWindow(BOOL bShow, UINT nStatus) override;
    void OnDestroy() override;

    CProperty* m_pProp;
    BOOL m_bFormatOnKillFocus;
    // A derived field that wants to hear of steps: the parent gets WM_VSCROLL after each.
    BOOL m_bNotifySteps = FALSE;

private:
    CSpinCtrl m_spin;
};

class CCellPropEditCtrl : public CPropEditCtrl
{
public:
    // The context song is pDoc's (none without a document).
    CCellPropEditCtrl(CBaseDocument* pDoc, CProperty* pProp);
    ~CCellPropEditCtrl() override;

    // Spin modes.
    static constexpr int kNoSpin = 0;
    static constexpr int kSpinInside = 1;       // the edit narrows to make room
    static constexpr int kSpinOutside = 2;      // the spin sits right of the cell

    // Edits over rcCell of pParent (client coordinates) until the user commits or cancels;
    // chFirst, when not 0, is the character that started the edit and replaces the text when
    // the property accepts it. Returns 1 when a value was parsed into the property, 0 when the
    // edit was cancelled or the window could not be made. A press on another window, a key for
    // it, or a request to close the document's windows commits and then takes effect; an entry
    // the property refuses is then dropped.
    BOOL TrackEdit(CWnd* pParent, const RECT& rcCell, DWORD dwStyle, int chFirst, int nSpinMode, CFont* pFont,
                   UINT nID);
    // The key that ended the edit: VK_TAB, VK_RETURN, 10 (Ctrl+Enter), VK_LEFT, VK_UP, VK_RIGHT,
    // VK_DOWN, ' ' or '-'; 0 when it ended otherwise.
    int GetEndKey() const { return m_nEndKey; }
    // Whether Shift was held when the edit ended (Shift+Tab goes back where Tab goes on).
    bool IsEndShifted() const { return m_bEndShift; }
    // Lets a lyric take spaces and '-' as text instead of ending the edit on them.
    void AllowLyricSpaceAndDash(BOOL bAllow) { m_bAllowSpaceDash = bAllow; }

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    CSeq* GetContextSeq() const override { return m_pSeq; }
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // Commits (parsing the text into the property) or cancels. A refused text ends an edit
    // ended from outside as cancelled; otherwise the text is selected and the edit goes on.
    void Finish(bool bCommit, int nEndKey, bool bFromOutside = false);
    // The nested loop's look at every queued message: what another window is about to get
    // that ends the edit.
    BOOL FilterMessage(MSG* pMsg);
    bool IsLyric() const;

    CBaseDocument* m_pDoc;
    CSeq* m_pSeq;
    CModalLoop* m_pLoop = nullptr;      // TrackEdit's, while it runs
    bool m_bDone = false;
    bool m_bCommitted = false;
    bool m_bPicking = false;            // the marker list is open over the edit
    int m_nEndKey = 0;
    bool m_bEndShift = false;
    BOOL m_bAllowSpaceDash = FALSE;
};

// The cell editor over a control's value, for strips and panels: edits pValue over rcCell of
// pParent with pDoc's song as context, in pFont (the dialog font when null), then gives the
// focus back to pParent. 1 when the user committed a value.
BOOL EditControlValue(CWnd* pParent, CBaseDocument* pDoc, CProperty* pValue, const RECT& rcCell, CFont* pFont);
