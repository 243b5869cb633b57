/*
 * Hosts an LV2 plug-in's interface inside a property page and carries values both ways between the
 * two. The interface starts once the page has both a window, made by Activate, and a plug-in,
 * given to SetObjects, in whichever order they come. From then on a timer drives OnTick, which
 * passes changed port values and atom messages to the interface and lets it run. Writes and
 * touches come back through the sink methods, which go to the song's automation parameter if the
 * site offers one. CloseUi is the common way down: it stops the timer, drops the host and ends
 * open gestures, so it has to run before the window or the plug-in's references go.
 */
#include "plugins/ui/Lv2UiPropPage.h"

#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <limits>
#include <set>

#include "platform/audioengine/AutomationParam.h"
#include "platform/base/CodePage.h"
#include "platform/base/Com.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Persist.h"
#include "platform/base/TaskMem.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/Controls.h"
#include "plugins/PlugInWindowChoice.h"
#include "plugins/ui/OwnWindowKeeper.h"
#include "plugins/ui/PlugInPages.h"

namespace {

constexpr int kUiPageWidth = 320;
constexpr int kUiPageHeight = 160;
constexpr UINT_PTR kUiTickTimer = 1;
constexpr int kUiMargin = 8;

constexpr const char* kUiPageTitle = "Окно модуля";

// The plug-in's class id; GUID_NULL when it tells none.
GUID ClassOf(IUnknown* pPlugIn)
{
    // Stays GUID_NULL for a null plug-in or one without IPersistStream, so callers need no check
    // of their own.
    GUID clsid = GUID_NULL;
    IPersistStream* pPersist = nullptr;
    if (pPlugIn && SUCCEEDED(pPlugIn->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&pPersist)))) {
        pPersist->GetClassID(&clsid);
        pPersist->Release();
    }
    return clsid;
}

// The plug-ins whose interface failed to start in this run: each is reported once.
std::set<std::string>& ReportedFailures()
{
    static std::set<std::string> s_reported;
    return s_reported;
}

} // namespace

// The page's window: the interface's parent, driven by its timer.
class CLv2UiWnd final : public CWnd
{
public:
    // Holds a plain reference to the page, which owns this window through m_pWnd and so outlives
    // it.
    explicit CLv2UiWnd(CLv2UiPropPage& page) : m_page(page) {}
    CStatic reason;

protected:
    void OnTimer(UINT_PTR nIDEvent) override
    {
        if (nIDEvent == kUiTickTimer)
            m_page.OnTick();
        else
            CWnd::OnTimer(nIDEvent);
    }

private:
    CLv2UiPropPage& m_page;
};

CLv2UiPropPage::CLv2UiPropPage() = default;

CLv2UiPropPage::~CLv2UiPropPage()
{
    // Deactivate closes the interface while its parent window still exists; the CloseUi inside
    // ReleaseObjects then finds nothing left to do.
    Deactivate();
    ReleaseObjects();
    if (m_pSite)
        m_pSite->Release();
}

void CLv2UiPropPage::RegisterClasses()
{
    // The initializer of a function-local static runs once, so later calls register nothing more.
    static const bool s_bRegistered = [] {
        RegisterPageClass(Lv2UiPageClassId(), []() -> IPropertyPage* { return new CLv2UiPropPage; });
        return true;
    }();
    (void)s_bRegistered;
}

HRESULT CLv2UiPropPage::SetPageSite(IPropertyPageSite* pPageSite)
{
    return HoldPageSite(&m_pSite, pPageSite);
}

void CLv2UiPropPage::ReleaseObjects()
{
    // The host was built from the world and plug-in that m_pUi gave, so it goes before that
    // reference is released.
    CloseUi();
    for (IUnknown** ppHeld : {reinterpret_cast<IUnknown**>(&m_pUi), reinterpret_cast<IUnknown**>(&m_pValues), &m_pObject})
        if (*ppHeld) {
            (*ppHeld)->Release();
            *ppHeld = nullptr;
        }
    m_choice = {};
}

HRESULT CLv2UiPropPage::SetObjects(ULONG cObjects, IUnknown** ppUnk)
{
    // Checked before anything is released, so a bad call leaves the present plug-in in place.
    if (cObjects > 0 && (!ppUnk || !ppUnk[0]))
        return E_POINTER;
    ReleaseObjects();
    if (cObjects == 0)
        return S_OK;
    IUnknown* pObject = ppUnk[0];
    // Both interfaces are required. If only the first is found, ReleaseObjects gives it back and
    // the page is left without a plug-in.
    if (FAILED(pObject->QueryInterface(IID_ILv2PlugInUi, reinterpret_cast<void**>(&m_pUi))) ||
        FAILED(pObject->QueryInterface(IID_IMediaParams, reinterpret_cast<void**>(&m_pValues)))) {
        ReleaseObjects();
        return E_NOINTERFACE;
    }
    pObject->AddRef();
    m_pObject = pObject;
    // Chosen once per plug-in and reused by each OpenUi until ReleaseObjects clears it.
    m_choice = CLv2UiHost::Choose(m_pUi->GetWorld(), m_pUi->GetPlugin());
    // Covers a page that was activated before it got its plug-in; otherwise Activate opens the
    // interface.
    if (m_pWnd && OpenUi())
        m_pWnd->ShowWindow(SW_SHOW);
    return S_OK;
}

HRESULT CLv2UiPropPage::GetPageInfo(PROPPAGEINFO* pPageInfo)
{
    if (!pPageInfo)
        return E_POINTER;
    *pPageInfo = PROPPAGEINFO();
    pPageInfo->cb = sizeof(PROPPAGEINFO);
    // Allocated with the COM task allocator because the caller of GetPageInfo frees the title.
    pPageInfo->pszTitle = CoTaskMemDupString(Utf8ToUtf16(kUiPageTitle).c_str());
    pPageInfo->size.cx = kUiPageWidth;
    pPageInfo->size.cy = kUiPageHeight;
    return S_OK;
}

HRESULT CLv2UiPropPage::Activate(HWND hWndParent, const RECT* pRect, BOOL)
{
    if (!pRect)
        return E_POINTER;
    if (m_pWnd)
        return E_UNEXPECTED;
    m_pWnd = std::make_unique<CLv2UiWnd>(*this);
    // A window that could not be created is dropped again, so outside this method a non-null
    // m_pWnd means an active page.
    if (!m_pWnd->CreateEx(0, "Lv2UiPropPage", "", WS_CHILD | WS_CLIPCHILDREN, *pRect, CWnd::FromHandle(hWndParent), 0)) {
        m_pWnd.reset();
        return E_FAIL;
    }
    // The result is ignored on purpose: when the interface cannot start, the page still activates
    // and shows the reason instead.
    if (m_pUi)
        OpenUi();
    return S_OK;
}

bool CLv2UiPropPage::OpenUi()
{
    // Clears what an earlier interface left, so OpenUi can be called again on the same window.
    CloseUi();
    m_strReason.Empty();
    uintptr_t parent = 0;
    const bool bX11 = QGuiApplication::platformName() == QLatin1String("xcb");
    if (m_choice.kind == CLv2UiHost::EKind::Embedded) {
        // An X11 interface needs an X11 window to live in.
        if (!bX11) {
            m_strReason = "Окно модуля встраивается только в окна на X11.";
            ShowReason();
            return false;
        }
        QWidget* pWidget = m_pWnd->GetSafeWidget();
        // Qt may draw a child widget without a window of its own; this attribute makes winId give
        // one that the interface can use as its parent.
        pWidget->setAttribute(Qt::WA_NativeWindow);
        parent = static_cast<uintptr_t>(pWidget->winId());
    } else if (m_choice.kind == CLv2UiHost::EKind::OwnWindow && bX11) {
        // Before the interface shows, so that its windows are the ones that appear afterwards.
        m_pKeeper = std::make_unique<COwnWindowKeeper>(
            static_cast<uintptr_t>(m_pWnd->GetSafeWidget()->window()->winId()));
    }
    CLv2World& world = m_pUi->GetWorld();
    m_pHost.reset(new CLv2UiHost(world, m_pUi->GetPlugin(), *this));
    std::string strError;
    // Kind None also comes through here, with parent 0. If Open refuses it, its text is shown on
    // the page, but nothing is remembered and no message box appears.
    if (!m_pHost->Open(m_choice, parent, m_pUi->GetSampleRate(), &strError)) {
        m_pHost.reset();
        m_pKeeper.reset();
        m_strReason = strError.c_str();
        ShowReason();
        if (m_choice.kind != CLv2UiHost::EKind::None) {
            // The user hears once per plug-in why its own window stays away, and from now on
            // its parameter page opens first.
            const std::string strName = world.GetName(m_pUi->GetPlugin());
            RememberOwnWindow(ClassOf(m_pObject), false);
            if (ReportedFailures().insert(strName).second)
                AfxMessageBox(CString(("Окно модуля «" + strName + "» не открылось: " + strError +
                                       "\nПоказана страница параметров.").c_str()),
                              MB_OK | MB_ICONEXCLAMATION);
        }
        return false;
    }
    RememberOwnWindow(ClassOf(m_pObject), true);
    m_controls.clear();
    const std::vector<CLv2World::PortRole> roles = world.GetPortRoles(m_pUi->GetPlugin());
    for (unsigned nPort = 0; nPort < roles.size(); ++nPort)
        if (roles[nPort] == CLv2World::PortRole::ControlIn || roles[nPort] == CLv2World::PortRole::ControlOut)
            m_controls.push_back(nPort);
    // Runs parallel to m_controls, index for index. NaN compares unequal to everything, so the
    // first tick sends each port's value, even a zero.
    m_sent.assign(m_controls.size(), std::numeric_limits<float>::quiet_NaN());
    // Brings the interface up to date at once instead of after the first timer interval.
    OnTick();
    m_pWnd->SetTimer(kUiTickTimer, static_cast<UINT>(1000 / CLv2UiHost::kUpdateRate));
    return true;
}

void CLv2UiPropPage::CloseUi()
{
    // Each step tolerates what is already gone, so this can be called repeatedly and without a
    // window. m_strReason is left alone; callers set it afterwards.
    if (m_pWnd)
        m_pWnd->KillTimer(kUiTickTimer);
    m_pHost.reset();
    m_pKeeper.reset();
    // Comes after the host is destroyed, so no later touch from the interface can add to the list
    // being emptied.
    LetGo();
    m_controls.clear();
    m_sent.clear();
}

void CLv2UiPropPage::ShowReason()
{
    CRect rc;
    m_pWnd->GetClientRect(&rc);
    rc.DeflateRect(kUiMargin, kUiMargin);
    // The label is made on first use and afterwards only gets new text. In a client area of 320 by
    // 160 the margin of 8 on each side leaves it 304 by 144.
    if (!m_pWnd->reason.GetSafeHwnd())
        m_pWnd->reason.Create(m_strReason, WS_CHILD | WS_VISIBLE, rc, m_pWnd.get());
    else
        m_pWnd->reason.SetWindowText(m_strReason);
}

void CLv2UiPropPage::OnTick()
{
    if (!IsUiOpen())
        return;
    for (size_t i = 0; i < m_controls.size(); ++i) {
        const float fValue = m_pUi->GetPortValue(m_controls[i]);
        if (fValue != m_sent[i]) {   // never equal to the NaN of a port not yet sent
            m_sent[i] = fValue;
            m_pHost->PortEvent(m_controls[i], fValue);
        }
    }
    for (const CLv2AtomMessage& message : m_pUi->TakePlugInMessages())
        m_pHost->PortEvent(message);
    if (m_pKeeper)
        m_pKeeper->Look();
    // Comes last in the tick because CloseUi destroys the host and empties the lists used above.
    if (!m_pHost->Idle()) {
        // The user closed the plug-in's own window.
        CloseUi();
        m_strReason = "Окно модуля закрыто.";
        ShowReason();
    }
}

HRESULT CLv2UiPropPage::Deactivate()
{
    if (!m_pWnd)
        return S_OK;
    // The interface must go before DestroyWindow, since an embedded one lives inside this window.
    CloseUi();
    m_pWnd->DestroyWindow();
    m_pWnd.reset();
    return S_OK;
}

HRESULT CLv2UiPropPage::Show(UINT nCmdShow)
{
    return ShowPageWindow(m_pWnd.get(), nCmdShow);
}

HRESULT CLv2UiPropPage::Move(const RECT* pRect)
{
    const HRESULT hr = MovePageWindow(m_pWnd.get(), pRect);
    // The interface follows only a move that succeeded, and gets the size alone, since its
    // position is relative to the page.
    if (hr == S_OK && IsUiOpen())
        m_pHost->Resize(pRect->right - pRect->left, pRect->bottom - pRect->top);
    return hr;
}

CWnd* CLv2UiPropPage::GetPageWindow() const
{
    return m_pWnd.get();
}

IAutomationParam* CLv2UiPropPage::AutomationParam(int nParam)
{
    IPlugInParamSite* pParamSite = nullptr;
    // Null for a negative number, without a site, or when the site does not offer
    // IPlugInParamSite. A parameter that is returned carries a reference the caller must release.
    if (nParam < 0 || !m_pSite ||
        FAILED(m_pSite->QueryInterface(IID_IPlugInParamSite, reinterpret_cast<void**>(&pParamSite))))
        return nullptr;
    IAutomationParam* pParam = pParamSite->GetAutomationParam(nParam);
    pParamSite->Release();
    return pParam;
}

void CLv2UiPropPage::OnUiPortWrite(unsigned nPort, float fValue)
{
    // A port that stands for no parameter gives a negative number, and the write is dropped.
    const int nParam = m_pUi->GetParamOfPort(nPort);
    if (nParam < 0)
        return;
    // Through the song's parameter when there is one: its connections (the effect's control,
    // strips, envelopes recording a gesture) all hear the value.
    MP_PARAMINFO info;
    IMediaParamInfo* pInfo = nullptr;
    IAutomationParam* pParam = AutomationParam(nParam);
    // Starts as a failure, so that a missing parameter, missing range information or an empty
    // range all lead to the direct SetParam below.
    HRESULT hr = E_FAIL;
    if (pParam && SUCCEEDED(m_pObject->QueryInterface(IID_IMediaParamInfo, reinterpret_cast<void**>(&pInfo)))) {
        // The song's parameter takes a position from 0 to 1, not the port's own value. With a
        // range of 20 to 220, a write of 70 becomes (70 - 20) / 200 = 0.25, and 300 gives 1.4,
        // clamped to 1.
        if (SUCCEEDED(pInfo->GetParamInfo(static_cast<DWORD>(nParam), &info)) && info.mpdMaxValue > info.mpdMinValue)
            hr = pParam->SetValue(0, std::clamp((static_cast<double>(fValue) - info.mpdMinValue) /
                                                    (static_cast<double>(info.mpdMaxValue) - info.mpdMinValue),
                                                0.0, 1.0));
        pInfo->Release();
    }
    if (pParam)
        pParam->Release();
    // The direct way takes the value in the plug-in's own units. If this fails too, the page is
    // not marked dirty.
    if (FAILED(hr) && FAILED(m_pValues->SetParam(static_cast<DWORD>(nParam), fValue)))
        return;
    // The interface already shows what it wrote.
    const auto it = std::find(m_controls.begin(), m_controls.end(), nPort);
    // Records the value read back from the port, so the next tick does not echo it, while any
    // later change still differs and is sent.
    if (it != m_controls.end())
        m_sent[static_cast<size_t>(it - m_controls.begin())] = m_pUi->GetPortValue(nPort);
    if (m_pSite)
        m_pSite->OnStatusChange(PROPPAGESTATUS_DIRTY | PROPPAGESTATUS_VALIDATE);
}

void CLv2UiPropPage::OnUiAtomWrite(unsigned nPort, const LV2_Atom& atom)
{
    m_pUi->PostWindowMessage(nPort, atom);
}

void CLv2UiPropPage::OnUiTouch(unsigned nPort, bool bGrabbed)
{
    IAutomationParam* pParam = AutomationParam(m_pUi->GetParamOfPort(nPort));
    if (!pParam)
        return;
    const auto it = std::find(m_held.begin(), m_held.end(), pParam);
    // A first grab moves the looked-up reference into m_held. A repeated grab, or a BeginEdit that
    // fails, falls through to the Release at the end.
    if (bGrabbed && it == m_held.end() && SUCCEEDED(pParam->BeginEdit())) {
        m_held.push_back(pParam);
        return;   // the list keeps the reference
    }
    if (!bGrabbed && it != m_held.end()) {
        // Two references end here: the one the list kept since the grab, and the one this call's
        // lookup took.
        pParam->EndEdit();
        (*it)->Release();
        m_held.erase(it);
    }
    pParam->Release();
}

void CLv2UiPropPage::LetGo()
{
    // Every held parameter had a successful BeginEdit, so each gets its matching EndEdit before
    // its reference goes.
    for (IAutomationParam* pParam : m_held) {
        pParam->EndEdit();
        pParam->Release();
    }
    m_held.clear();
}

void CLv2UiPropPage::OnUiResize(int cx, int cy)
{
    if (!m_pWnd)
        return;
    QWidget* pPage = m_pWnd->GetSafeWidget();
    // Only ever grows: a page of 320 by 160 asked for 500 by 100 becomes 500 by 160. With pPage as
    // the timer's context, the deferred step is dropped if the page is destroyed first.
    pPage->resize(std::max(cx, pPage->width()), std::max(cy, pPage->height()));
    // The window grows to hold the page, so that the interface is seen whole; once its frame
    // has been fitted to the pages' stated sizes (the interface asks while it starts).
    QTimer::singleShot(0, pPage, [pPage] {
        QWidget* pWindow = pPage->window();
        if (!pWindow || pWindow == pPage)
            return;
        // The page's lower right corner in window coordinates, so tabs or rows around it count. A
        // page of 500 by 160 placed at 10, 40 ends at 510, 200; a window of 400 by 300 then
        // becomes 510 by 300.
        const QPoint corner = pPage->mapTo(pWindow, QPoint(pPage->width(), pPage->height()));
        if (corner.x() > pWindow->width() || corner.y() > pWindow->height())
            pWindow->resize(std::max(corner.x(), pWindow->width()), std::max(corner.y(), pWindow->height()));
    });
}

void RememberPlugInFace(IUnknown* pPlugIn, bool bOwnWindow)
{
    ILv2PlugInUi* pUi = nullptr;
    if (!pPlugIn || FAILED(pPlugIn->QueryInterface(IID_ILv2PlugInUi, reinterpret_cast<void**>(&pUi))))
        return;
    // Makes the same choice as SetObjects does, but starts nothing; only the kind matters here.
    const CLv2UiHost::CChoice choice = CLv2UiHost::Choose(pUi->GetWorld(), pUi->GetPlugin());
    pUi->Release();
    if (choice.kind != CLv2UiHost::EKind::None)
        RememberOwnWindow(ClassOf(pPlugIn), bOwnWindow);
}
