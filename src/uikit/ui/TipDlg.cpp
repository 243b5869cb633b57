/*
 * Shows one tip from a text file and remembers in the profile where to go on. The constructor
 * chooses the offset and reads the first tip before the window exists, DoDataExchange puts it in
 * the dialog, and Next reads further from the same open file. The reader's position is saved by
 * the destructor, however the dialog was closed, while the start-up choice is saved only by OnOK.
 */
#include "uikit/ui/TipDlg.h"

#include <ctime>

#include "platform/base/CFile.h"
#include "platform/base/CodePage.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Paths.h"
#include "platform/base/TextCase.h"
#include "platform/resources/Resources.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CWinThread.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/LoadImage.h"
#include "uikit/ui/resources.h"

namespace {

constexpr LPCTSTR kTipSection = "Tip";

// The modification time as the C library writes it, trailing blanks and line break removed.
CString FileTimeStamp(const std::string& strPath)
{
    CFileStatus status;
    if (!CFile::GetStatus(strPath.c_str(), status))
        return CString();
    // The C library ends this text with a line break, which is cut off so that the stamp fits on
    // one profile line.
    std::string strTime = std::ctime(&status.m_mtime);
    while (!strTime.empty() && (strTime.back() == ' ' || strTime.back() == '\n'))
        strTime.pop_back();
    return CString(strTime.c_str());
}

CString ResourceString(UINT nId)
{
    const std::string* pText = GetResources().FindString(nId);
    return CString(pText ? pText->c_str() : "");
}

void WarnTipFileCorrupt()
{
    AfxMessageBox(ResourceString(IDS_TIP_FILE_CORRUPT), MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

std::string CTipDlg::GetTipFilePath()
{
    return GetDataFolder() + "/TipOfTheDay.txt";
}

CTipDlg::CTipDlg(CWnd* pParent)
    : CGenDialog(IDD_TIP_OF_THE_DAY, pParent)
    , m_whiteBrush(RGB(255, 255, 255))
{
    CWinApp* pApp = AfxGetApp();
    m_nStartUp = static_cast<int>(pApp->GetProfileInt(kTipSection, "StartUp", 1));
    long nPos = static_cast<long>(pApp->GetProfileInt(kTipSection, "FilePos", 0));
    const std::string strPath = GetTipFilePath();
    if (!m_file.Open(strPath)) {
        m_strTip = ResourceString(IDS_TIP_FILE_MISSING);
        return;
    }
    const CString strStamp = FileTimeStamp(strPath);
    // With no stamp stored yet the comparison fails too, so a first run begins at offset 0. The
    // new stamp is written at once, and the destructor later stores the offset that goes with it.
    if (strStamp != pApp->GetProfileString(kTipSection, "TimeStamp", "")) {
        nPos = 0;
        pApp->WriteProfileString(kTipSection, "TimeStamp", strStamp);
    }
    if (!m_file.Seek(nPos))
        WarnTipFileCorrupt();
    else
        ReadNextTip();
}

CTipDlg::~CTipDlg()
{
    // The position is already behind the tip last read, so the next run shows the one after it. If
    // the file did not open, the stored offset stays as it was.
    if (m_file.IsOpen())
        AfxGetApp()->WriteProfileInt(kTipSection, "FilePos", static_cast<int>(m_file.Tell()));
}

void CTipDlg::ReadNextTip()
{
    std::string strTip;
    // The text is taken over even when the read fails; the warning comes afterwards.
    const bool bRead = m_file.ReadNext(strTip);
    // Our file is UTF-8; an older one written in the ANSI code page still reads.
    if (!IsValidUtf8(strTip))
        strTip = AnsiToUtf8(strTip);
    m_strTip = strTip.c_str();
    if (!bRead)
        WarnTipFileCorrupt();
}

void CTipDlg::DoDataExchange(CDataExchange* pDX)
{
    CGenDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_TIP_STARTUP, m_nStartUp);
    DDX_Text(pDX, IDC_TIP_TEXT, m_strTip);
}

BOOL CTipDlg::OnInitDialog()
{
    CGenDialog::OnInitDialog();
    if (!m_file.IsOpen())
        GetDlgItem(IDC_TIP_NEXT)->EnableWindow(FALSE);
    GotoDlgCtrl(GetDlgItem(IDOK));
    // FALSE tells the dialog manager that the focus was set here, so it does not move it to the
    // first control.
    return FALSE;
}

BOOL CTipDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_TIP_NEXT && HIWORD(wParam) == BN_CLICKED) {
        ReadNextTip();
        // Writes only this control. A full exchange towards the dialog would also reset the check
        // box to the stored m_nStartUp and lose an unsaved click.
        SetDlgItemText(IDC_TIP_TEXT, m_strTip);
        return TRUE;
    }
    return CGenDialog::OnCommand(wParam, lParam);
}

void CTipDlg::OnOK()
{
    // The base call comes first because it transfers the check box into m_nStartUp, which is then
    // saved.
    CGenDialog::OnOK();
    AfxGetApp()->WriteProfileInt(kTipSection, "StartUp", m_nStartUp);
}

HBRUSH CTipDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (pWnd && pWnd->GetDlgCtrlID() == IDC_TIP_TEXT) {
        pDC->SetBkColor(RGB(255, 255, 255));
        // The brush fills the control and the background colour lies behind its letters, so both
        // are white. Windows uses the brush after this returns, which is why it is a member.
        return static_cast<HBRUSH>(m_whiteBrush.GetSafeHandle());
    }
    return CGenDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CTipDlg::OnPaint()
{
    // Created before the early return, since a paint message handled without it would leave the
    // window invalid and be sent again.
    CPaintDC dc(this);
    CWnd* pFrame = GetDlgItem(IDC_TIP_FRAME);
    if (!pFrame)
        return;
    CRect rcFrame;
    pFrame->GetWindowRect(&rcFrame);
    ScreenToClient(&rcFrame);
    dc.FillSolidRect(&rcFrame, RGB(255, 255, 255));

    CBitmap bulb;
    bulb.Attach(LoadImage(nullptr, MAKEINTRESOURCE(IDB_TIP_BULB), IMAGE_BITMAP, 0, 0, 0));
    BITMAP info{};
    if (bulb.GetSafeHandle() && bulb.GetBitmap(&info)) {
        CDC memDC;
        memDC.CreateCompatibleDC(&dc);
        CBitmap* pOld = memDC.SelectObject(&bulb);
        dc.BitBlt(rcFrame.left, rcFrame.top, info.bmWidth, info.bmHeight, &memDC, 0, 0, SRCCOPY);
        memDC.SelectObject(pOld);
    }
    const CString strHeading = ResourceString(IDS_TIP_HEADING);
    // The heading stands right of the bulb and is as high as it: a frame from 10 to 310 with a
    // bulb 40 wide leaves 50 to 310.
    CRect rcHeading(rcFrame.left + info.bmWidth, rcFrame.top, rcFrame.right, rcFrame.top + info.bmHeight);
    dc.SetBkMode(TRANSPARENT);
    dc.DrawText(strHeading, strHeading.GetLength(), &rcHeading, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

void ShowTipAtStartup(CWnd* pParent)
{
    // Checked before the dialog is built, because building and destroying it would move the stored
    // tip offset on.
    if (AfxGetApp()->GetProfileInt(kTipSection, "StartUp", 1) == 0)
        return;
    CTipDlg dlg(pParent);
    dlg.DoModal();
}
