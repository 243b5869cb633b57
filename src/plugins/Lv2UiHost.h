#pragma once
// The LV2 plug-ins' own user interfaces. A plug-in describes its interfaces in its bundle; the
// host picks one it can show: an X11 interface, embedded into a window of ours (ui:parent) and
// sized both ways (ui:resize), else one that opens a window of its own (ui:showInterface or the
// external-UI extension), else none (interfaces of toolkits that cannot be embedded here are named in the reason). An open
// interface is given the URID map, the port map, port subscription, touch, the sample rate and
// its update rate; its control writes, its atom messages (atom:eventTransfer) and touches go to
// the host's sink, control changes and the plug-in's atom messages reach it through PortEvent,
// and Idle drives it.
// Thread: user-interface thread, everything (the interface's callbacks arrive on it too).
// Ownership: the host owns the open interface instance; the world, the plug-in and the sink
// must outlive it. Interface libraries stay loaded once opened: some cannot be unloaded safely.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <lv2/ui/ui.h>

#include "platform/base/PropertyPages.h"
#include "platform/base/Unknown.h"
#include "plugins/Lv2Controls.h"
#include "plugins/Lv2World.h"

// What the host's windows need of an LV2 plug-in object to show its interface.
struct ILv2PlugInUi;
inline constexpr IID IID_ILv2PlugInUi = {0x3D8F0C12, 0x6B4A, 0x4E21, {0x9C, 0x57, 0x1A, 0xE2, 0x40, 0x8B, 0x7D, 0x63}};
template <> inline constexpr IID IidOf<ILv2PlugInUi> = IID_ILv2PlugInUi;

struct ILv2PlugInUi : IUnknown
{
    virtual CLv2World& GetWorld() = 0;
    virtual const LilvPlugin* GetPlugin() = 0;
    // The value of control port nPort, input or output; 0 for another port.
    virtual float GetPortValue(unsigned nPort) = 0;
    // The parameter (IMediaParams index) that control input nPort is; -1 for another port.
    virtual int GetParamOfPort(unsigned nPort) = 0;
    // The frames per second the plug-in runs at, for its interface.
    virtual double GetSampleRate() = 0;
    // The interface's message for atom input nPort, which the plug-in's next run is given;
    // false when it is not taken (see CLv2Controls::PostWindowMessage).
    virtual bool PostWindowMessage(unsigned nPort, const LV2_Atom& atom) = 0;
    // What the plug-in wrote to its atom outputs for its interface since the last call.
    virtual std::vector<CLv2AtomMessage> TakePlugInMessages() = 0;

protected:
    ~ILv2PlugInUi() = default;
};

// The class id of the page that shows a plug-in's own interface; the window library
// registers it.
GUID Lv2UiPageClassId();

// The pages of an LV2 plug-in (ISpecifyPropertyPages::GetPages): the parameter pages and, when
// the plug-in describes an interface, the page of its own window: first when it can be shown
// and the user has not chosen the parameter page for the plug-in class, else last (it says why
// it cannot be shown). E_POINTER for null pPages, E_OUTOFMEMORY.
HRESULT GetLv2PlugInPages(IUnknown* pPlugIn, CLv2World& world, const LilvPlugin* pPlugin, REFGUID clsid,
                          CAUUID* pPages);

class CLv2UiHost
{
public:
    // How the chosen interface shows.
    enum class EKind
    {
        None,       // nothing to show: strReason says why when the plug-in has interfaces
        Embedded,   // inside a window of ours
        OwnWindow,  // in a top-level window of its own
    };
    struct CChoice
    {
        EKind kind = EKind::None;
        bool bHasUi = false;        // the plug-in describes at least one interface
        std::string strUi;          // the interface's URI
        std::string strBinary;      // its library's path
        std::string strBundle;      // its bundle's folder, with a trailing slash
        std::string strReason;      // why none can be shown, for the user
        bool bExternal = false;     // an own window of the external-UI extension
    };
    // What the host does with each event of an open interface.
    class ISink
    {
    public:
        virtual void OnUiPortWrite(unsigned nPort, float fValue) = 0;
        // An atom message for the plug-in's atom input nPort.
        virtual void OnUiAtomWrite(unsigned nPort, const LV2_Atom& atom) = 0;
        virtual void OnUiTouch(unsigned nPort, bool bGrabbed) = 0;
        // The interface asks for this size of its window.
        virtual void OnUiResize(int cx, int cy) = 0;

    protected:
        ~ISink() = default;
    };

    // How often an open interface hears of changes and is driven, per second.
    static constexpr float kUpdateRate = 30;

    static CChoice Choose(CLv2World& world, const LilvPlugin* pPlugin);

    CLv2UiHost(CLv2World& world, const LilvPlugin* pPlugin, ISink& sink);
    ~CLv2UiHost();
    CLv2UiHost(const CLv2UiHost&) = delete;
    CLv2UiHost& operator=(const CLv2UiHost&) = delete;

    // Starts the chosen interface: embedded into the X11 window parent, or shown in its own
    // window. False, with the reason in *pstrError, when it cannot start.
    bool Open(const CChoice& choice, uintptr_t parent, double dSampleRate, std::string* pstrError);
    bool IsOpen() const { return m_hUi != nullptr; }
    // The interface's widget: its X11 window when embedded.
    uintptr_t GetWidget() const { return reinterpret_cast<uintptr_t>(m_pWidget); }
    // The value of a control port, for the interface to show.
    void PortEvent(unsigned nPort, float fValue);
    // A message the plug-in wrote to its atom output nPort (an atom, header and body).
    void PortEvent(const CLv2AtomMessage& message);
    // Lets the interface do its work; false when it asks to be closed.
    bool Idle();
    // Asks the interface to take this size (when it can be resized by the host).
    void Resize(int cx, int cy);
    // Hides and ends the interface; nothing reaches the sink afterwards.
    void Close();

private:
    static void WritePort(void* pController, uint32_t nPort, uint32_t cbBuffer, uint32_t nProtocol, const void* pBuffer);
    static int RequestResize(void* pHandle, int cx, int cy);
    static uint32_t PortIndex(void* pHandle, const char* pszSymbol);
    static uint32_t Subscribe(void* pHandle, uint32_t nPort, uint32_t nProtocol, const LV2_Feature* const* ppFeatures);
    static void Touch(void* pHandle, uint32_t nPort, bool bGrabbed);
    static void ExternalClosed(void* pController);

    struct CFeatures;

    CLv2World& m_world;
    const LilvPlugin* m_pPlugin;
    ISink& m_sink;
    const LV2_URID m_uEventTransfer;
    std::unique_ptr<CFeatures> m_pFeatures;   // what the open interface was given
    const LV2UI_Descriptor* m_pDescriptor = nullptr;
    void* m_hUi = nullptr;
    void* m_pWidget = nullptr;
    EKind m_kind = EKind::None;
    const LV2UI_Idle_Interface* m_pIdle = nullptr;
    const LV2UI_Show_Interface* m_pShow = nullptr;
    const LV2UI_Resize* m_pUiResize = nullptr;   // the interface's own, for sizes we ask of it
    struct CExternalWidget;
    CExternalWidget* m_pExternal = nullptr;      // an external interface's widget
    bool m_bClosedByUser = false;                // an external window was closed by the user
};
