/*
 * Makes a view whose own window is a Win32 edit control: PreCreateWindow picks the class, and the
 * selection and text methods are edit messages sent to its handle. The control's EN_CHANGE comes
 * back through OnChildNotify, which hands it to OnEditChange.
 */
#include "platform/ui/CEditView.h"

#include "platform/ui/CtrlDefs.h"

void CEditView::GetSel(int& nStartChar, int& nEndChar) const
{
    DWORD dwStart = 0;
    DWORD dwEnd = 0;
    ::SendMessage(m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&dwStart), reinterpret_cast<LPARAM>(&dwEnd));
    nStartChar = static_cast<int>(dwStart);
    nEndChar = static_cast<int>(dwEnd);
}

void CEditView::SetSel(int nStartChar, int nEndChar)
{
    ::SendMessage(m_hWnd, EM_SETSEL, static_cast<WPARAM>(nStartChar), nEndChar);
}

// The zero wParam means the replacement cannot be undone.
void CEditView::ReplaceSel(LPCTSTR lpszNewText)
{
    ::SendMessage(m_hWnd, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(lpszNewText));
}

// With a count of 1 the control repeats this one distance, in dialog units, along the line.
void CEditView::SetTabStops(int cxEachStop)
{
    ::SendMessage(m_hWnd, EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&cxEachStop));
}

BOOL CEditView::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.lpszClass = "Edit";
    cs.style |= ES_MULTILINE | ES_AUTOHSCROLL | ES_AUTOVSCROLL | ES_NOHIDESEL | ES_WANTRETURN | WS_HSCROLL | WS_VSCROLL;
    return CView::PreCreateWindow(cs);
}

BOOL CEditView::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE) {
        OnEditChange();
        return TRUE;
    }
    return CView::OnChildNotify(message, wParam, lParam, pResult);
}
