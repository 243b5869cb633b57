#pragma once
// The script editor's view: an edit control over the script's text with automatic indentation,
// a brief highlight of the "(" that a typed ")" closes, keyword help, and the commands that run
// the script on a project window and record into it (the tool bar's Run, Record and Stop).
// Settings, profile section "ZEL View": "TabSize" (characters, default 2) and "KissTime"
// (milliseconds the matching parenthesis shows, default 350, 0 for none).
// Thread: user-interface thread. The view belongs to its window; the recording view is one
// process-wide pointer that the view clears as it goes.
#include <span>
#include <string>

#include "platform/ui/CEditView.h"
#include "platform/ui/CGdiObject.h"
#include "uikit/ui/CommandRows.h"

class CZelDoc;
class CZentrickDoc;

class CZelView : public CEditView
{
public:
    CZelView();
    ~CZelView() override;

    CZelDoc* GetZelDoc() const;
    // The view that records now, or null.
    static CZelView* GetRecordingView();

    // The frame's caption: the document's title, "*" while it is modified, " - " and the
    // view's name.
    CString GetCaption() const;
    // The colours of the text and its background, from the program's colour table.
    HBRUSH CtlColor(CDC* pDC);

    void OnInitialUpdate() override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

protected:
    void OnEditChange() override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnDestroy() override;

private:
    static std::span<const CWindowCommand<CZelView>> CommandRows();

    CString GetText() const;
    std::string GetTextAndSelection(int& nStart, int& nEnd) const;
    void UpdateTitle();
    // Enter: a line break, then the leading tabs and blanks of the caret's line.
    void InsertIndentedLineBreak();
    // After a typed ")": shows the "(" it closes for the highlight time, or beeps.
    void ShowMatchingParenthesis();
    // Puts back the selection the highlight replaced.
    void EndHighlight();
    // Activates the next MDI windows in turn until a project's is active; null, with the
    // warning box, when it comes back to this view's frame first.
    CZentrickDoc* FindProjectWindow();
    void Run();
    void StartRecording();
    void StopRecording();
    void ShowKeywordHelp();

    int m_nTabSize;
    int m_nKissTime;
    CFont m_font;
    bool m_bSettingText = false;     // the view puts the document's text in: no change of it
    bool m_bHighlighting = false;    // the matching "(" is selected; m_nSel* hold the selection
    int m_nSelStart = 0;
    int m_nSelEnd = 0;
};
