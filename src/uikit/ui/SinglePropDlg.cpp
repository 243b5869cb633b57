/*
 * Asks for the value of one property, and separately lets a text property take its path from a
 * folder browser. The constructor binds the property to the edit through AddProperty, so the value
 * itself is moved by CGenDialog, while OnInitDialog here only sizes and places the controls from
 * the measured label text. BrowseForFolderProp needs no dialog object: it passes the property's
 * text through a local path buffer and writes it back on success.
 */
#include "uikit/ui/SinglePropDlg.h"

#include <algorithm>
#include <cstring>

#include "foundation/ui/FolderBrowse.h"
#include "platform/resources/Resources.h"
#include "platform/ui/CDC.h"
#include "platform/ui/SystemMetrics.h"
#include "uikit/PropText.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/resources.h"

namespace {

// An id without a string gives an empty text instead of a null pointer.
CString StringOf(UINT nID)
{
    const std::string* pText = GetResources().FindString(nID);
    return pText ? CString(pText->c_str()) : CString();
}

// The control's place in client coordinates, as MoveWindow on a child expects them; empty when the
// dialog has no such control.
CRect ItemRect(const CWnd& dlg, int nID)
{
    CRect rc;
    if (CWnd* pItem = dlg.GetDlgItem(nID)) {
        pItem->GetWindowRect(&rc);
        dlg.ScreenToClient(&rc);
    }
    return rc;
}

} // namespace

CSinglePropDlg::CSinglePropDlg(CProperty* pProp, UINT nIDCaption, UINT nIDLabel, UINT nIDHelp, CWnd* pParent)
    : CSinglePropDlg(pProp, StringOf(nIDCaption), StringOf(nIDLabel), nIDHelp, pParent)
{
}

CSinglePropDlg::CSinglePropDlg(CProperty* pProp, LPCTSTR pszCaption, LPCTSTR pszLabel, UINT, CWnd* pParent)
    : CGenDialog(IDD_SINGLE_PROP, pParent), m_pProp(pProp), m_strCaption(pszCaption), m_strLabel(pszLabel)
{
    AddProperty(IDC_SINGLE_PROP_EDIT, pProp);
}

BOOL CSinglePropDlg::OnInitDialog()
{
    const int W = g_nFontAveCharWidth;
    SetWindowText(m_strCaption);
    SetDlgItemText(IDC_SINGLE_PROP_LABEL, m_strLabel);

    // The label as wide as its text, the field after it, the buttons in a column 3 W further.
    CRect rcLabel = ItemRect(*this, IDC_SINGLE_PROP_LABEL);
    {
        // A fresh device context holds the system font, so the dialog font must be selected before
        // measuring, and the old one put back before the context goes.
        CClientDC dc(this);
        CFont* pOldFont = dc.SelectObject(&g_fontDialog);
        rcLabel.right = rcLabel.left + dc.GetTextExtent(m_strLabel).cx + W;
        dc.SelectObject(pOldFont);
    }
    GetDlgItem(IDC_SINGLE_PROP_LABEL)->MoveWindow(&rcLabel);
    CRect rcEdit = ItemRect(*this, IDC_SINGLE_PROP_EDIT);
    rcEdit.left = rcLabel.right;
    // Room for 60 average characters for a CPropText, 12 for other kinds: with W = 6 the field is
    // 372 or 84 pixels wide.
    rcEdit.right = rcEdit.left + 2 * W + (m_pProp->IsText() && dynamic_cast<CPropText*>(m_pProp) ? 60 : 12) * W;
    GetDlgItem(IDC_SINGLE_PROP_EDIT)->MoveWindow(&rcEdit);
    int nRight = rcEdit.right;
    for (int nID : {IDOK, IDCANCEL, IDC_SINGLE_PROP_HELP}) {
        CWnd* pButton = GetDlgItem(nID);
        if (!pButton)
            continue;
        const CRect rc = ItemRect(*this, nID);
        pButton->MoveWindow(rcEdit.right + 3 * W, rc.top, rc.Width(), rc.Height());
        nRight = std::max(nRight, static_cast<int>(rcEdit.right + 3 * W + rc.Width()));
    }

    CRect rcWindow;
    GetWindowRect(&rcWindow);
    CRect rcClient;
    GetClientRect(&rcClient);
    // The label's left margin is repeated to the right of the rightmost control, and the frame is
    // added on both sides because MoveWindow takes the outer width.
    const int cxWindow = nRight + rcLabel.left + 2 * GetSystemMetrics(SM_CXFRAME);
    CRect rcParent(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    if (CWnd* pParent = m_pParentWnd ? m_pParentWnd : GetParent())
        pParent->GetWindowRect(&rcParent);
    const CPoint centre = rcParent.CenterPoint();
    MoveWindow(centre.x - cxWindow / 2, centre.y - rcWindow.Height() / 2, cxWindow, rcWindow.Height());
    return CGenDialog::OnInitDialog();
}

BOOL BrowseForFolderProp(CWnd* pParent, UINT nIDTitle, CPropText* pProp, LPCTSTR pszStartFolder)
{
    char szPath[MAX_PATH] = {};
    // Copies at most 259 characters into a zeroed buffer of MAX_PATH (260), so the last byte stays
    // zero; a longer text is cut.
    std::strncpy(szPath, pProp->Get(), 259);
    const CString strTitle = StringOf(nIDTitle);
    if (!BrowseForFolder(pParent ? pParent->GetSafeHwnd() : nullptr, strTitle, szPath, pszStartFolder))
        return FALSE;
    pProp->Set(szPath);
    return TRUE;
}
