/*
 * Ties dialog controls to property objects and lets a page's properties travel through a stream.
 * CBoundDialog drives the binder through the window's life: set up at initialisation, run at each
 * data exchange, used to undo on Cancel and cleared at the end. CGenPropertyPage keeps a second
 * list beside the binder, which Load, Save and GetSizeMax walk in the same order.
 * CGenPropertySheet lets the framework build the sheet, then moves its page, tabs and buttons.
 */
#include "uikit/ui/GenDialog.h"

#include <algorithm>

#include "platform/base/CArchive.h"
#include "platform/base/CException.h"
#include "platform/base/CMemFile.h"
#include "platform/base/Stream.h"
#include "platform/base/Variant.h"
#include "platform/base/VariantArchive.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/FileDialog.h"
#include "uikit/Property.h"
#include "uikit/PropertyArchive.h"
#include "uikit/ui/DialogPainter.h"

namespace {

constexpr int kArchiveBufferBytes = 4096;

} // namespace

// --- The bound bases ------------------------------------------------------------------------

template <class TBase>
CBoundDialog<TBase>::~CBoundDialog() = default;

template <class TBase>
BOOL CBoundDialog<TBase>::OnInitDialog()
{
    // Comes before the base call, because the base's initialisation fills the controls through
    // DoDataExchange, which needs the binder ready.
    m_binder.Init(this);
    const BOOL bResult = TBase::OnInitDialog();
    m_pPainter = std::make_unique<CDialogPainter>();
    m_pPainter->Attach(this);
    return bResult;
}

template <class TBase>
void CBoundDialog<TBase>::DoDataExchange(CDataExchange* pDX)
{
    TBase::DoDataExchange(pDX);
    m_binder.Exchange(pDX);
}

template <class TBase>
void CBoundDialog<TBase>::OnCancel()
{
    TBase::OnCancel();
    m_binder.RestoreProperties();
}

template <class TBase>
void CBoundDialog<TBase>::OnDestroy()
{
    // The painter goes while the window still exists; OnInitDialog makes a new one for the next
    // run.
    m_pPainter.reset();
    m_binder.Clear();
    TBase::OnDestroy();
}

template <class TBase>
BOOL CBoundDialog<TBase>::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // A double-click that pressed OK ends here and is not passed on to the base.
    return PressOkOnDoubleClick(this, wParam, lParam) || TBase::OnCommand(wParam, lParam);
}

// The member functions are defined in this file and not in the header, so a base used elsewhere
// needs its instantiation here.
template class CBoundDialog<CDialog>;
template class CBoundDialog<CPropertyPage>;
// The file dialog whose extension template's controls are bound (CGenFileDialog).
template class CBoundDialog<CFileDialog>;

BOOL CGenDialog::PreCreateWindow(CREATESTRUCT& cs)
{
    // Child dialogs and tool windows keep the frame they asked for. For the rest the bits are
    // removed before creation, so the window is never built with a system caption beside the
    // painted one.
    if (!(cs.style & WS_CHILD) && !(cs.dwExStyle & WS_EX_TOOLWINDOW) && CDialogPainter::IsCaptionDrawn())
        cs.style &= ~(WS_CAPTION | WS_SYSMENU | WS_THICKFRAME);
    return CBoundDialog::PreCreateWindow(cs);
}

// --- CGenPropertyPage ------------------------------------------------------------------------

BOOL CGenPropertyPage::AddProperty(int nID, CProperty* pProp)
{
    // The order of these calls is the layout of the stream: swapping two of them would hand stored
    // values to the wrong properties. The property is listed even when the binding below is
    // refused.
    m_persisted.push_back(pProp);
    return nID == -1 ? TRUE : CBoundDialog::AddProperty(nID, pProp);
}

HRESULT CGenPropertyPage::QueryInterface(REFIID riid, void** ppvObject)
{
    if (!ppvObject)
        return E_POINTER;
    if (riid == IID_IPersistStream || riid == IID_IUnknown) {
        *ppvObject = static_cast<IPersistStream*>(this);
        AddRef();
        return S_OK;
    }
    *ppvObject = nullptr;
    return E_NOINTERFACE;
}

ULONG CGenPropertyPage::AddRef()
{
    return ++m_nRefs;
}

ULONG CGenPropertyPage::Release()
{
    // An extra Release gives 0 again instead of wrapping the unsigned count.
    return m_nRefs > 0 ? --m_nRefs : 0;
}

HRESULT CGenPropertyPage::GetClassID(CLSID*)
{
    return E_FAIL;
}

HRESULT CGenPropertyPage::IsDirty()
{
    // For this interface S_OK means changed, so a caller that asks first will save every time.
    return S_OK;
}

BOOL CGenPropertyPage::SaveControls()
{
    // Without a window the properties hold the values already.
    return !m_hWnd || UpdateData(TRUE);
}

HRESULT CGenPropertyPage::Load(IStream* pStm)
{
    // Checked before the stream, so a page without properties succeeds even with a null one.
    if (m_persisted.empty())
        return S_OK;
    if (!pStm)
        return E_POINTER;
    try {
        COleStreamFile file(pStm);
        CArchive ar(&file, CArchive::load, kArchiveBufferBytes);
        bool bAccepted = true;
        for (CProperty* pProp : m_persisted) {
            VARIANT var;
            VariantInit(&var);
            ar >> var;
            bAccepted = pProp->SetValue(var) != FALSE;
            // Freed before the answer is looked at, so that leaving the loop on a refusal does not
            // leak the value.
            VariantClear(&var);
            if (!bAccepted)
                break;
        }
        // Hands the stream back just after the last value read.
        ar.Close();
        // Properties ahead of the refused one keep the values just read; nothing is rolled back.
        if (!bAccepted)
            return E_FAIL;
    } catch (CException* pException) {
        // The framework throws exceptions as pointers that the catcher must delete. Callers of
        // this interface expect a result code, so the exception ends here.
        pException->Delete();
        return E_FAIL;
    }
    if (m_hWnd)
        UpdateData(FALSE);
    return S_OK;
}

HRESULT CGenPropertyPage::Save(IStream* pStm, BOOL)
{
    if (m_persisted.empty())
        return S_OK;
    if (!pStm)
        return E_POINTER;
    if (!SaveControls())
        return E_FAIL;
    COleStreamFile file(pStm);
    return WritePropertyValues(file, m_persisted);
}

HRESULT CGenPropertyPage::GetSizeMax(ULARGE_INTEGER* pcbSize)
{
    if (!pcbSize)
        return E_POINTER;
    // Set first, so that the failing paths below report 0.
    pcbSize->QuadPart = 0;
    if (m_persisted.empty())
        return S_OK;
    if (!SaveControls())
        return E_FAIL;
    // The size is found by writing the values to memory with the same function that Save uses, so
    // it is the exact length for the present values and not an estimate.
    CMemFile file(1024);
    const HRESULT hr = WritePropertyValues(file, m_persisted);
    if (SUCCEEDED(hr))
        pcbSize->QuadPart = file.GetLength();
    return hr;
}

BOOL SaveControlValues(CDialog* pDlg)
{
    return pDlg ? pDlg->UpdateData(TRUE) : FALSE;
}

// --- CGenPropertySheet -----------------------------------------------------------------------

CGenPropertySheet::CGenPropertySheet(LPCTSTR pszCaption, CWnd* pParent, UINT iSelectPage)
    : CPropertySheet(pszCaption ? pszCaption : "", pParent, iSelectPage)
{
    m_psh.dwFlags |= PSH_NOAPPLYNOW | PSH_HASHELP;
}

CGenPropertySheet::~CGenPropertySheet() = default;

BOOL CGenPropertySheet::OnInitDialog()
{
    const BOOL bResult = CPropertySheet::OnInitDialog();
    CWnd* pTabs = GetTabControl();
    CPropertyPage* pPage = GetActivePage();
    if (GetPageCount() == 1 && pTabs && pPage && pPage->m_hWnd) {
        if (GetTitle().IsEmpty())
            SetTitle(pPage->GetCaption());
        CRect rcTabs;
        pTabs->GetWindowRect(&rcTabs);
        ScreenToClient(&rcTabs);
        CRect rcPage;
        pPage->GetWindowRect(&rcPage);
        ScreenToClient(&rcPage);
        // Both rectangles were measured before anything moves. The tabs shrink to nothing, which
        // makes GetContentRect skip them, and the page takes their corner.
        pTabs->MoveWindow(0, 0, 0, 0, FALSE);
        pPage->MoveWindow(rcTabs.left, rcTabs.top, rcPage.Width(), rcPage.Height(), FALSE);
    }
    if (GetExStyle() & WS_EX_TOOLWINDOW) {
        if (pTabs && pPage && pPage->m_hWnd) {
            CRect rcTabs;
            pTabs->GetWindowRect(&rcTabs);
            ScreenToClient(&rcTabs);
            CRect rcPage;
            pPage->GetWindowRect(&rcPage);
            ScreenToClient(&rcPage);
            pTabs->MoveWindow(1, 1, rcTabs.Width(), rcTabs.Height(), FALSE);
            // The page moves by the same distance as the tabs: with tabs at 7,7 and the page at
            // 11,29, the tabs go to 1,1 and the page to 5,23.
            pPage->MoveWindow(rcPage.left - rcTabs.left + 1, rcPage.top - rcTabs.top + 1, rcPage.Width(),
                              rcPage.Height(), FALSE);
        }
    } else {
        // The content is measured after the single-page move above, so the column lines up with
        // the page's final place.
        ArrangeButtons(GetContentRect(), {IDOK, IDCANCEL, IDHELP});
    }
    SetDlgItemText(ID_APPLY_NOW, "");
    m_pPainter = std::make_unique<CDialogPainter>();
    m_pPainter->Attach(this);
    return bResult;
}

CRect CGenPropertySheet::GetContentRect() const
{
    CRect rcContent;
    for (CWnd* pWnd : {GetTabControl(), static_cast<CWnd*>(GetActivePage())}) {
        if (!pWnd || !pWnd->m_hWnd)
            continue;
        CRect rc;
        pWnd->GetWindowRect(&rc);
        ScreenToClient(&rc);
        if (rc.IsRectEmpty())
            continue;
        // The first rectangle is taken as it is: joining it with the empty starting one would pull
        // the left and top edges to 0.
        rcContent = rcContent.IsRectEmpty() ? rc : CRect(std::min(rcContent.left, rc.left), std::min(rcContent.top, rc.top),
                                                         std::max(rcContent.right, rc.right),
                                                         std::max(rcContent.bottom, rc.bottom));
    }
    return rcContent;
}

void CGenPropertySheet::ArrangeButtons(const CRect& rcContent, std::initializer_list<int> buttonIds)
{
    // The column stands one dialog base unit right of the content, from its top.
    const CSize base = GetBaseUnits();
    // For a base unit of 8 by 16, content with right edge 300 and top 10, and three buttons of 75
    // by 23: x is 308, the buttons stand at 10, 41 and 72, and y ends at 103. The client width
    // becomes 308 + 75 + 8 = 391, and the height the larger of 103 and the content's bottom plus
    // 14.
    const int x = rcContent.right + base.cx;
    int y = rcContent.top;
    int cxButton = 0;
    for (int nID : buttonIds) {
        CWnd* pButton = GetDlgItem(nID);
        // A missing button leaves no gap, because y has not moved on.
        if (!pButton)
            continue;
        CRect rc;
        pButton->GetWindowRect(&rc);
        ScreenToClient(&rc);
        cxButton = std::max(cxButton, static_cast<int>(rc.Width()));
        pButton->MoveWindow(x, y, rc.Width(), rc.Height(), FALSE);
        y += rc.Height() + base.cy / 2;
    }
    // With none of the buttons found, the sheet keeps its size.
    if (cxButton == 0)
        return;
    // No button row below the content any more, the column's width more on the right.
    CRect rcClient;
    GetClientRect(&rcClient);
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    const int cxClient = x + cxButton + base.cx;
    const int cyClient = std::max(static_cast<int>(rcContent.bottom) + MulDiv(7, base.cy, 8), y);
    // Window size less client size is the frame, which is added back around the new client area.
    MoveWindow(rcWindow.left, rcWindow.top, rcWindow.Width() - rcClient.Width() + cxClient,
               rcWindow.Height() - rcClient.Height() + cyClient, FALSE);
}

BOOL CGenPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const WORD nID = LOWORD(wParam);
    // Noted before the base handles the command, while the sheet still has its active page. An
    // index of -1 is stored as page 0.
    if (nID == IDOK || nID == IDCANCEL)
        m_psh.nStartPage = static_cast<UINT>(std::max(GetActiveIndex(), 0));
    return CPropertySheet::OnCommand(wParam, lParam);
}

void CGenPropertySheet::OnDestroy()
{
    m_pPainter.reset();
    CPropertySheet::OnDestroy();
}
