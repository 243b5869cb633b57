/*
 * Moves the number between edit field and m_nNumber, then checks its range.
 */
#include "instruments/ui/ListNumberDlg.h"

#include "platform/ui/DataExchange.h"

void CListNumberDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, m_nEditId, m_nNumber);
    DDV_MinMaxInt(pDX, m_nNumber, -1, m_nMax);
}
