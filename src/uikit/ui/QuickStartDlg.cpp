/*
 * Shows picture buttons and a list of recent projects, and turns the button clicked into messages
 * posted to the main window. OnInitDialog fills the combo box and m_recentPaths side by side, so
 * that the selected index finds the path. OnCommand first posts IDOK to the dialog and then the
 * chosen action, which the dialog leaves to the main window. The recent path travels as a pointer
 * into g_strPostedPath, which outlives the dialog.
 */
#include "uikit/ui/QuickStartDlg.h"

#include <filesystem>

#include "platform/resources/Resources.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CWinThread.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/LoadImage.h"
#include "platform/ui/SystemMetrics.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/resources.h"

namespace {

// The framework's File Open command.
constexpr UINT kFileOpenCommand = 0xE101;

// The path the last WM_OPEN_PROJECT_FILE points at: the dialog is gone when it is read.
CString g_strPostedPath;

} // namespace

// A button that shows the bitmap its window text names, on the button face.
class CQuickStartDlg::CPictureButton : public CButton
{
public:
    BOOL Attach(CWnd* pDlg, int nId)
    {
        if (!SubclassDlgItem(static_cast<UINT>(nId), pDlg))
            return FALSE;
        CString strName;
        GetWindowText(strName);
        m_bitmap.Attach(LoadImage(nullptr, strName, IMAGE_BITMAP, 0, 0, 0));
        return TRUE;
    }

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override
    {
        CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
        const CRect rc(lpDrawItemStruct->rcItem);
        const bool bPressed = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
        pDC->FillSolidRect(&rc, GetSysColor(COLOR_BTNFACE));
        // Swapping the light and dark edges makes the button look pushed in while it is selected.
        pDC->Draw3dRect(&rc, GetSysColor(bPressed ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT),
                        GetSysColor(bPressed ? COLOR_BTNHIGHLIGHT : COLOR_3DDKSHADOW));
        BITMAP info{};
        // Without a bitmap the bare button face is what shows.
        if (!m_bitmap.GetSafeHandle() || !m_bitmap.GetBitmap(&info))
            return;
        CDC memDC;
        memDC.CreateCompatibleDC(pDC);
        CBitmap* pOld = memDC.SelectObject(&m_bitmap);
        const int nShift = bPressed ? 1 : 0;
        // The bitmap is centred: 60 pixels wide in a 100 pixel button, it starts 20 from the left,
        // or 21 while pressed.
        pDC->BitBlt(rc.left + (rc.Width() - info.bmWidth) / 2 + nShift, rc.top + (rc.Height() - info.bmHeight) / 2 + nShift,
                    info.bmWidth, info.bmHeight, &memDC, 0, 0, SRCCOPY);
        // The bitmap must leave memDC before the next paint selects it into another device
        // context, since GDI allows it in one at a time.
        memDC.SelectObject(pOld);
    }

private:
    CBitmap m_bitmap;
};

CQuickStartDlg::CQuickStartDlg(UINT nTitleId, UINT nNewCommand, DWORD dwHelpContext, CWnd* pParent)
    : CGenDialog(IDD_QUICK_START, pParent)
    , m_nTitleId(nTitleId)
    , m_nNewCommand(nNewCommand)
    , m_dwHelpContext(dwHelpContext)
{
}

// Defined here because m_buttons deletes CPictureButton objects, and the header only declares that
// class.
CQuickStartDlg::~CQuickStartDlg() = default;

BOOL CQuickStartDlg::OnInitDialog()
{
    CGenDialog::OnInitDialog();
    for (int nId : {IDC_QS_OPEN, IDC_QS_RECENT, IDC_QS_NEW, IDC_QS_HELP}) {
        auto pButton = std::make_unique<CPictureButton>();
        if (pButton->Attach(this, nId))
            m_buttons.push_back(std::move(pButton));
    }

    auto* pCombo = static_cast<CComboBox*>(GetDlgItem(IDC_QS_RECENT_LIST));
    // With the error_code overload a failure gives an empty path instead of an exception.
    std::error_code error;
    const CString strFolder(std::filesystem::current_path(error).string().c_str());
    m_recentPaths.clear();
    if (auto* pApp = dynamic_cast<CBaseApp*>(AfxGetApp())) {
        for (const CBaseApp::CRecentFileName& file : pApp->GetRecentFileNames(strFolder)) {
            pCombo->AddString(file.strDisplayName);
            // The indexes agree only as long as the combo box does not sort what it is given.
            m_recentPaths.push_back(file.strPath);
        }
    }
    if (m_recentPaths.empty()) {
        GetDlgItem(IDC_QS_RECENT)->EnableWindow(FALSE);
        pCombo->EnableWindow(FALSE);
    } else {
        pCombo->SetCurSel(0);
    }

    if (const std::string* pTitle = GetResources().FindString(m_nTitleId)) {
        CString strOwn;
        GetWindowText(strOwn);
        CString strTitle;
        strTitle.Format("%s %s", pTitle->c_str(), strOwn.c_str());
        SetWindowText(strTitle);
    }
    return TRUE;
}

void CQuickStartDlg::DoDataExchange(CDataExchange* pDX)
{
    CGenDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_QS_SHOW_AT_STARTUP, m_nShowAtStartup);
}

void CQuickStartDlg::PostToMainWindow(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (CWnd* pMain = AfxGetMainWnd())
        pMain->PostMessage(message, wParam, lParam);
}

BOOL CQuickStartDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int nId = LOWORD(wParam);
    // The IDOK posted below comes back through here too and, not being one of the four picture
    // buttons, goes on to the base class.
    if (HIWORD(wParam) != BN_CLICKED || (nId != IDC_QS_NEW && nId != IDC_QS_OPEN && nId != IDC_QS_RECENT && nId != IDC_QS_HELP))
        return CGenDialog::OnCommand(wParam, lParam);
    // The dialog closes first; the main window acts once it is gone.
    PostMessage(WM_COMMAND, IDOK, 0);
    // Commands go as from an accelerator, so the main window runs them as the keys would.
    constexpr int kFromAccelerator = 1;
    if (nId == IDC_QS_NEW) {
        PostToMainWindow(WM_COMMAND, MAKEWPARAM(static_cast<int>(m_nNewCommand), kFromAccelerator), 0);
    } else if (nId == IDC_QS_OPEN) {
        PostToMainWindow(WM_COMMAND, MAKEWPARAM(static_cast<int>(kFileOpenCommand), kFromAccelerator), 0);
    } else if (nId == IDC_QS_HELP) {
        PostToMainWindow(WM_COMMANDHELP, 0, static_cast<LPARAM>(m_dwHelpContext));
    } else {
        const auto nSel = static_cast<size_t>(static_cast<CComboBox*>(GetDlgItem(IDC_QS_RECENT_LIST))->GetCurSel());
        // With no selection GetCurSel gives -1, which as size_t is larger than any index and fails
        // the test.
        if (nSel < m_recentPaths.size() && !m_recentPaths[nSel].IsEmpty()) {
            g_strPostedPath = m_recentPaths[nSel];
            PostToMainWindow(WM_OPEN_PROJECT_FILE, 0, reinterpret_cast<LPARAM>(g_strPostedPath.c_str()));
        }
    }
    return TRUE;
}
