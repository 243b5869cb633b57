#pragma once
// A view that is a multi-line edit control: the window is of the "Edit" class, so it keeps,
// shows and edits the text itself, with the control's selection, clipboard keys and scroll
// bars. A change of the text reaches OnEditChange (the control's EN_CHANGE, reflected from
// the frame). Positions count bytes of the control's text, whose line breaks are CR LF.
// Thread: user-interface thread. The view belongs to its window, as every view.
#include "platform/ui/CView.h"

class CEditView : public CView
{
public:
    void GetSel(int& nStartChar, int& nEndChar) const;
    // nEndChar -1 selects to the end; the caret is scrolled into view.
    void SetSel(int nStartChar, int nEndChar);
    void ReplaceSel(LPCTSTR lpszNewText);
    // One tab stop every cxEachStop dialog units (a quarter of the font's average width).
    void SetTabStops(int cxEachStop);

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // The control draws itself.
    void OnDraw(CDC*) override {}
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    // The text changed, by the user or by the program.
    virtual void OnEditChange() {}
};
