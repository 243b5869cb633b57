#pragma once
// The page that shows an LV2 plug-in's own window (its X11 interface embedded in the page, or
// its own top-level window while the page is shown), a tab beside the program's parameter
// page. The interface's control writes set the plug-in's parameters the way the parameter page
// of a frame that stays open does (at once, the page turning dirty); in a frame beside the
// song (IPlugInParamSite) they move the song's automation parameter as the console's controls
// do, and a touch holds it as a control gesture (recorded while armed and recording, as the
// console's touches are). The plug-in's control values, inputs and outputs, reach it at its
// update rate, as do the messages the plug-in writes to its atom outputs, and its own atom
// messages go to the plug-in's next run; it is driven (idle) on the user-interface thread.
// An interface's own top-level windows are kept in front of the window that shows the page.
// When the interface cannot be shown the page says why; when it fails to start the user hears
// it once per plug-in by name and the parameter page opens first from then on.
// Thread: user-interface thread. A COM object: the last Release deletes it (and the interface).
#include <memory>
#include <vector>

#include "platform/base/CString.h"
#include "platform/base/MediaParams.h"
#include "platform/ui/OlePropertyPage.h"
#include "plugins/Lv2UiHost.h"

class CLv2UiWnd;
class COwnWindowKeeper;
struct IAutomationParam;
class CWnd;

class CLv2UiPropPage final : public CUnknownImpl<IPropertyPage>, private CLv2UiHost::ISink
{
public:
    CLv2UiPropPage();

    HRESULT SetPageSite(IPropertyPageSite* pPageSite) override;
    HRESULT Activate(HWND hWndParent, const RECT* pRect, BOOL bModal) override;
    HRESULT Deactivate() override;
    // "Окно модуля" and the least size the page asks for (the interface may ask for more).
    HRESULT GetPageInfo(PROPPAGEINFO* pPageInfo) override;
    HRESULT SetObjects(ULONG cObjects, IUnknown** ppUnk) override;
    HRESULT Show(UINT nCmdShow) override;
    HRESULT Move(const RECT* pRect) override;
    // The interface's writes take effect at once: nothing waits for Apply.
    HRESULT IsPageDirty() override { return S_FALSE; }
    HRESULT Apply() override { return S_OK; }
    HRESULT Help(LPCOLESTR) override { return E_NOTIMPL; }
    HRESULT TranslateAccelerator(MSG*) override { return S_FALSE; }

    // The page's window while active; null otherwise.
    CWnd* GetPageWindow() const;
    bool IsUiOpen() const { return m_pHost && m_pHost->IsOpen(); }
    // The interface's own X11 window while embedded; 0 otherwise.
    uintptr_t GetUiWindow() const { return IsUiOpen() ? m_pHost->GetWidget() : 0; }
    // Why the interface is not shown; empty while it is.
    CString GetReason() const { return m_strReason; }

    // Sends changed control values to the interface and drives it: the page's timer.
    void OnTick();

    // Registers the page's class with the class registry; harmless when repeated.
    static void RegisterClasses();

private:
    ~CLv2UiPropPage() override;

    void OnUiPortWrite(unsigned nPort, float fValue) override;
    void OnUiAtomWrite(unsigned nPort, const LV2_Atom& atom) override;
    void OnUiTouch(unsigned nPort, bool bGrabbed) override;
    void OnUiResize(int cx, int cy) override;

    // The song's automation parameter of the plug-in's parameter nParam; null without one.
    IAutomationParam* AutomationParam(int nParam);
    // Ends the gestures the interface left open.
    void LetGo();
    void ReleaseObjects();
    // Starts the interface in the page's window; false, with m_strReason set, when it cannot.
    bool OpenUi();
    void CloseUi();
    void ShowReason();

    IPropertyPageSite* m_pSite = nullptr;   // with a reference
    IUnknown* m_pObject = nullptr;          // the plug-in as given, with a reference
    ILv2PlugInUi* m_pUi = nullptr;          // with a reference; null for another object
    IMediaParams* m_pValues = nullptr;      // with a reference
    CLv2UiHost::CChoice m_choice;
    std::unique_ptr<CLv2UiHost> m_pHost;
    std::unique_ptr<CLv2UiWnd> m_pWnd;
    std::unique_ptr<COwnWindowKeeper> m_pKeeper;   // while an interface with its own window is open
    std::vector<unsigned> m_controls;       // the control ports, inputs and outputs
    std::vector<float> m_sent;              // per control port, the value the interface last heard
    std::vector<IAutomationParam*> m_held;  // held by the interface's touches, with a reference
    CString m_strReason;
};

// Remembers for the plug-in's class which face the user looks at (its own window when
// bOwnWindow), when the plug-in has an interface of its own; nothing otherwise.
void RememberPlugInFace(IUnknown* pPlugIn, bool bOwnWindow);
