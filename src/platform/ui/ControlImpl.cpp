/*
 * Ties window class names to their behaviour and C++ objects, and gives control code its routes to
 * the parent window. Two tables, searched without regard to case, turn a class name into a
 * CControlImpl or a new control object. The CControlImpl helpers hold only the window handle and
 * look up the CWnd at the moment parent, id or style is needed, so they follow later changes.
 * Notifications are sent, not posted: the parent has handled them by the time the call returns.
 */
#include "platform/ui/ControlImpl.h"

#include "platform/base/CString.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/CommonControlImpl.h"
#include "platform/ui/Controls.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/MdiClientImpl.h"
#include "platform/ui/QtControl.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/ScrollBarImpl.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/TabCtrl.h"
#include "platform/ui/TreeCtrl.h"

HBRUSH DefaultCtlColorBrush(bool bWhite)
{
    // Both brushes are made on the first call and never deleted, so the handles given out stay
    // valid until the process ends. Each keeps the system colour it was made with.
    static CBrush* const s_pWindow = new CBrush(GetSysColor(COLOR_WINDOW));
    static CBrush* const s_pFace = new CBrush(GetSysColor(COLOR_BTNFACE));
    return bWhite ? static_cast<HBRUSH>(*s_pWindow) : static_cast<HBRUSH>(*s_pFace);
}

void CControlImpl::Notify(WORD nCode) const
{
    if (const HWND hParent = Parent())
        ::SendMessage(hParent, WM_COMMAND, MAKEWPARAM(Id(), nCode), reinterpret_cast<LPARAM>(m_hWnd));
}

void CControlImpl::NotifyScroll(bool bVertical, UINT nCode, int nPos) const
{
    // WM_HSCROLL and WM_VSCROLL carry the position in the 16-bit high word, as in Win32: a
    // position of 70000 arrives as 4464, so a parent with larger ranges has to ask the control
    // itself.
    if (const HWND hParent = Parent())
        ::SendMessage(hParent, bVertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(static_cast<int>(nCode), nPos),
                      reinterpret_cast<LPARAM>(m_hWnd));
}

HWND CControlImpl::Parent() const
{
    CWnd* pWnd = CWnd::FromHandle(m_hWnd);
    // Null both when no CWnd stands for the handle and when the window has no parent; the
    // notifying methods then send nothing.
    CWnd* pParent = pWnd ? pWnd->GetParent() : nullptr;
    return pParent ? pParent->m_hWnd : nullptr;
}

int CControlImpl::Id() const
{
    CWnd* pWnd = CWnd::FromHandle(m_hWnd);
    return pWnd ? pWnd->GetDlgCtrlID() : 0;
}

DWORD CControlImpl::Style() const
{
    CWnd* pWnd = CWnd::FromHandle(m_hWnd);
    return pWnd ? pWnd->GetStyle() : 0;
}

std::unique_ptr<CControlImpl> MakeControlImpl(const char* pszClass, HWND hWnd, DWORD dwStyle, QWidget* pHost)
{
    using MakeFunction = std::unique_ptr<CControlImpl> (*)(HWND, DWORD, QWidget*);
    static const struct
    {
        const char* pszClass;
        MakeFunction pfnMake;
    } kClasses[] = {
        {"Button", &MakeButtonImpl},
        {"Edit", &MakeEditImpl},
        {"Static", &MakeStaticImpl},
        {"ComboBox", &MakeComboBoxImpl},
        {"ListBox", &MakeListBoxImpl},
        {"msctls_trackbar32", &MakeSliderImpl},
        {"msctls_updown32", &MakeSpinImpl},
        {"msctls_progress32", &MakeProgressImpl},
        {"ScrollBar", &MakeScrollBarImpl},
        {"SysListView32", &MakeListViewImpl},
        {"SysTreeView32", &MakeTreeViewImpl},
        {"SysTabControl32", &MakeTabImpl},
        {"MDICLIENT", &MakeMdiClientImpl},
    };
    const CString className(pszClass);
    for (const auto& entry : kClasses) {
        if (className.CompareNoCase(entry.pszClass) == 0)
            return entry.pfnMake(hWnd, dwStyle, pHost);
    }
    // The table has no fallback entry: an unlisted class gets no behaviour object, and the caller
    // must cope with null.
    return nullptr;
}

namespace {

template <class TControl>
std::unique_ptr<CWnd> MakeItem()
{
    return std::make_unique<TControl>();
}

} // namespace

std::unique_ptr<CWnd> NewTemplateItem(const std::string& strClass)
{
    using MakeFunction = std::unique_ptr<CWnd> (*)();
    // MDICLIENT has a behaviour above but no entry here, so a template item of that class becomes
    // a plain CWnd.
    static const struct
    {
        const char* pszClass;
        MakeFunction pfnMake;
    } kClasses[] = {
        {"Button", &MakeItem<CButton>},
        {"Edit", &MakeItem<CEdit>},
        {"Static", &MakeItem<CStatic>},
        {"ComboBox", &MakeItem<CComboBox>},
        {"ListBox", &MakeItem<CListBox>},
        {"msctls_trackbar32", &MakeItem<CSliderCtrl>},
        {"msctls_updown32", &MakeItem<CSpinButtonCtrl>},
        {"msctls_progress32", &MakeItem<CProgressCtrl>},
        {"ScrollBar", &MakeItem<CScrollBar>},
        {"SysListView32", &MakeItem<CListCtrl>},
        {"SysTreeView32", &MakeItem<CTreeCtrl>},
        {"SysTabControl32", &MakeItem<CTabCtrl>},
    };
    const CString className(strClass.c_str());
    for (const auto& entry : kClasses) {
        if (className.CompareNoCase(entry.pszClass) == 0)
            return entry.pfnMake();
    }
    return std::make_unique<CWnd>();
}

LRESULT SendNotify(HWND hControl, NMHDR& hdr, UINT nCode)
{
    CWnd* pControl = CWnd::FromHandle(hControl);
    CWnd* pParent = pControl ? pControl->GetParent() : nullptr;
    if (!pParent)
        return 0;
    // The header is filled here, so callers need to set only the fields that follow it in their
    // own notification structure. The parent gets the address of hdr itself and can write answers
    // into it, which the caller reads after the return.
    hdr.hwndFrom = hControl;
    hdr.idFrom = static_cast<UINT_PTR>(pControl->GetDlgCtrlID());
    hdr.code = nCode;
    return pParent->SendMessage(WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr));
}

int ControlLineHeight(HWND hControl, HFONT hFont)
{
    CClientDC dc(CWnd::FromHandle(hControl));
    // If no CFont is found for hFont, the text is measured in the font the DC already has.
    if (CFont* pFont = CFont::FromHandle(hFont))
        dc.SelectObject(pFont);
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    return tm.tmHeight;
}
