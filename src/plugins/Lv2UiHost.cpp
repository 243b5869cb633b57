/*
 * Finds an interface of an LV2 plug-in that can be shown, runs it, and carries values between it
 * and an ISink. Choose picks the interface and how to show it; Open loads its library, builds the
 * features it is given and instantiates it. From then on PortEvent sends values in, the static
 * callbacks bring writes, touches and size requests out, and Idle must be called regularly to keep
 * the window alive and learn that it was closed. Close undoes Open in an order that keeps the
 * features valid until the interface's cleanup. GetLv2PlugInPages adds a page for the interface to
 * the plug-in's parameter pages.
 */
#include "plugins/Lv2UiHost.h"

#include <dlfcn.h>

#include <cstring>
#include <map>
#include <set>

#include <lv2/atom/atom.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/urid/urid.h>

#include "platform/base/TaskMem.h"
#include "plugins/ParamPages.h"
#include "plugins/PlugInWindowChoice.h"

// GetLv2PlugInPages puts this id in the page list, so it must match the class under which the page
// is created.
GUID Lv2UiPageClassId()
{
    return {0x3D8F0C13, 0x6B4A, 0x4E21, {0x9C, 0x57, 0x1A, 0xE2, 0x40, 0x8B, 0x7D, 0x63}};
}

namespace {

// The external-UI extension (kxstudio's, also known under the LV2 UI namespace): the interface
// opens a window of its own, run and shown through its widget; it tells the host when the user
// closed it.
constexpr const char* kExternalUi = "http://kxstudio.sf.net/ns/lv2ext/external-ui#Widget";
// This one URI serves twice: as an interface class in Choose and as the name of the host feature
// in Open.
constexpr const char* kExternalUiOld = LV2_UI_PREFIX "external";
constexpr const char* kExternalHost = "http://kxstudio.sf.net/ns/lv2ext/external-ui#Host";

// The interface reads this struct through a plain pointer, so the order and types of its fields
// are a binary contract of the extension.
struct CExternalHost
{
    void (*ui_closed)(LV2UI_Controller controller);
    const char* plugin_human_id;
};

// A lilv node made for one lookup and freed with it.
class CNode
{
public:
    CNode(LilvWorld* pWorld, const char* pszUri) : m_pNode(lilv_new_uri(pWorld, pszUri)) {}
    // Takes over pNode and frees it in the destructor, so pass only nodes the caller owns, not
    // ones borrowed from lilv.
    explicit CNode(LilvNode* pNode) : m_pNode(pNode) {}
    ~CNode() { lilv_node_free(m_pNode); }
    CNode(const CNode&) = delete;
    CNode& operator=(const CNode&) = delete;
    const LilvNode* Get() const { return m_pNode; }

private:
    LilvNode* m_pNode;
};

// The features this host gives an interface (or lets it ask for without harm).
const std::set<std::string>& GivenFeatures()
{
    // Choose turns down an interface that requires anything outside this set, so a feature added
    // here must also be supplied in Open unless it needs no data. LV2_UI__noUserResize,
    // LV2_UI__fixedSize and makeResident are accepted without being passed; the last is met by
    // LoadUiLibrary, which keeps libraries loaded.
    static const std::set<std::string> s_given = {
        LV2_URID__map,        LV2_URID__unmap,      LV2_UI__parent,       LV2_UI__resize,
        LV2_UI__portMap,      LV2_UI__portSubscribe, LV2_UI__touch,       LV2_UI__idleInterface,
        LV2_UI__noUserResize, LV2_UI__fixedSize,    LV2_OPTIONS__options, LV2_UI_PREFIX "makeResident",
        kExternalHost,        kExternalUiOld,
    };
    return s_given;
}

// The first feature uri requires that this host does not give; empty when none.
std::string MissingFeature(LilvWorld* pWorld, const LilvNode* pUi)
{
    // Only required features are asked for; an optional one that is not given does not rule an
    // interface out.
    const CNode required(pWorld, LV2_CORE__requiredFeature);
    LilvNodes* pFeatures = lilv_world_find_nodes(pWorld, pUi, required.Get(), nullptr);
    std::string strMissing;
    LILV_FOREACH (nodes, i, pFeatures) {
        const LilvNode* pFeature = lilv_nodes_get(pFeatures, i);
        if (lilv_node_is_uri(pFeature) && !GivenFeatures().count(lilv_node_as_uri(pFeature))) {
            strMissing = lilv_node_as_uri(pFeature);
            break;
        }
    }
    lilv_nodes_free(pFeatures);
    return strMissing;
}

// The toolkit an interface class names, for the user.
std::string ToolkitName(const char* pszClass)
{
    static const std::map<std::string, std::string> s_names = {
        {LV2_UI__GtkUI, "GTK 2"}, {LV2_UI__Gtk3UI, "GTK 3"}, {LV2_UI__Qt5UI, "Qt 5"},
        {LV2_UI_PREFIX "Qt4UI", "Qt 4"}, {LV2_UI_PREFIX "WindowsUI", "Windows"}, {LV2_UI_PREFIX "CocoaUI", "macOS"},
    };
    const auto it = s_names.find(pszClass);
    if (it != s_names.end())
        return it->second;
    // An unknown class is shown by the part after its last '#', so one ending in "#FooUI" gives
    // "FooUI"; without a '#' the whole URI is shown.
    const char* pszHash = std::strrchr(pszClass, '#');
    return pszHash ? pszHash + 1 : pszClass;
}

// Interface libraries stay loaded once opened (by path): several keep threads or handlers
// that would outlive their code.
void* LoadUiLibrary(const std::string& strPath, std::string* pstrError)
{
    static std::map<std::string, void*> s_loaded;
    const auto it = s_loaded.find(strPath);
    if (it != s_loaded.end())
        return it->second;
    // RTLD_NOW makes a missing symbol fail here, where it can be reported, instead of at a later
    // call. RTLD_LOCAL keeps the library's symbols from serving others loaded later. A failure is
    // not remembered, so the next Open tries again.
    void* hLibrary = dlopen(strPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!hLibrary) {
        // dlerror clears its message as it returns it, so it is read once; the path stands in when
        // there is none.
        const char* pszError = dlerror();
        *pstrError = "Не удалось загрузить окно модуля: " + std::string(pszError ? pszError : strPath);
        return nullptr;
    }
    s_loaded[strPath] = hLibrary;
    return hLibrary;
}

} // namespace

// Laid out by the external-UI extension and filled in by the interface: the fields must keep their
// order. Each function takes the widget itself, not the interface handle.
struct CLv2UiHost::CExternalWidget
{
    void (*run)(CExternalWidget* pWidget);
    void (*show)(CExternalWidget* pWidget);
    void (*hide)(CExternalWidget* pWidget);
};

// What the open interface was given; it may keep pointers to any of it until its cleanup.
struct CLv2UiHost::CFeatures
{
    LV2UI_Resize resize{};
    LV2UI_Port_Map portMap{};
    LV2UI_Port_Subscribe subscribe{};
    LV2UI_Touch touch{};
    float fSampleRate = 0;
    float fUpdateRate = kUpdateRate;
    LV2_Options_Option options[3]{};
    CExternalHost external{};
    std::string strName;
    // list points into this vector, so it must not grow once list is filled.
    std::vector<LV2_Feature> features;
    std::vector<const LV2_Feature*> list;
};

// The first embeddable X11 interface wins and ends the search. Failing that, the last one seen
// with a window of its own is taken. Otherwise the kind stays None and strReason tells why an
// interface was refused, a later refusal replacing an earlier one. With a GTK interface, then one
// with showInterface, then an X11 one, the X11 one is chosen.
CLv2UiHost::CChoice CLv2UiHost::Choose(CLv2World& world, const LilvPlugin* pPlugin)
{
    CChoice choice;
    LilvWorld* pWorld = world.GetLilvWorld();
    LilvUIs* pUis = lilv_plugin_get_uis(pPlugin);
    const CNode x11(pWorld, LV2_UI__X11UI);
    const CNode extensionData(pWorld, LV2_CORE__extensionData);
    const CNode showInterface(pWorld, LV2_UI__showInterface);
    const CNode external(pWorld, kExternalUi);
    const CNode externalOld(pWorld, kExternalUiOld);
    CChoice ownWindow;
    LILV_FOREACH (uis, i, pUis) {
        const LilvUI* pUi = lilv_uis_get(pUis, i);
        choice.bHasUi = true;
        const LilvNode* pUri = lilv_ui_get_uri(pUi);
        const std::string strMissing = MissingFeature(pWorld, pUri);
        if (!strMissing.empty()) {
            choice.strReason = "Окну модуля нужна возможность " + strMissing + ", которой программа не даёт.";
            continue;
        }
        CChoice found;
        found.bHasUi = true;
        found.strUi = lilv_node_as_uri(pUri);
        found.strBinary = CLv2World::PathOf(lilv_ui_get_binary_uri(pUi));
        found.strBundle = CLv2World::PathOf(lilv_ui_get_bundle_uri(pUi));
        // The interface gets this path as its bundle path and may append file names to it
        // directly, so it must end in a slash.
        if (!found.strBundle.empty() && found.strBundle.back() != '/')
            found.strBundle += '/';
        if (lilv_ui_is_a(pUi, x11.Get())) {
            found.kind = EKind::Embedded;
            choice = found;
            break;
        }
        found.bExternal = lilv_ui_is_a(pUi, external.Get()) || lilv_ui_is_a(pUi, externalOld.Get());
        // An interface that is not external still counts as having its own window if its
        // description lists showInterface as extension data; Open later asks the library for the
        // functions themselves.
        if (found.bExternal || lilv_world_ask(pWorld, pUri, extensionData.Get(), showInterface.Get())) {
            found.kind = EKind::OwnWindow;
            ownWindow = found;
            continue;
        }
        const LilvNodes* pClasses = lilv_ui_get_classes(pUi);
        // The loop only fetches the first class, if there is one, to name its toolkit in the
        // reason.
        LILV_FOREACH (nodes, j, pClasses) {
            choice.strReason = "Окно модуля сделано для " + ToolkitName(lilv_node_as_uri(lilv_nodes_get(pClasses, j))) +
                               ", его нельзя встроить в окна программы.";
            break;
        }
    }
    // The strings in choice and ownWindow are copies, so they outlive the collection freed here.
    lilv_uis_free(pUis);
    if (choice.kind == EKind::None && ownWindow.kind == EKind::OwnWindow)
        return ownWindow;
    return choice;
}

CLv2UiHost::CLv2UiHost(CLv2World& world, const LilvPlugin* pPlugin, ISink& sink)
    : m_world(world), m_pPlugin(pPlugin), m_sink(sink), m_uEventTransfer(world.Map(LV2_ATOM__eventTransfer))
{
}

CLv2UiHost::~CLv2UiHost()
{
    Close();
}

bool CLv2UiHost::Open(const CChoice& choice, uintptr_t parent, double dSampleRate, std::string* pstrError)
{
    // One interface at a time: the previous one is gone even if the new one then fails to open.
    Close();
    if (choice.kind == EKind::None) {
        *pstrError = choice.strReason;
        return false;
    }
    void* hLibrary = LoadUiLibrary(choice.strBinary, pstrError);
    if (!hLibrary)
        return false;
    const auto pfnDescriptor = reinterpret_cast<const LV2UI_Descriptor* (*)(uint32_t)>(dlsym(hLibrary, "lv2ui_descriptor"));
    const LV2UI_Descriptor* pDescriptor = nullptr;
    // A library may describe several interfaces, numbered from 0 and ended by null. The loop
    // leaves pDescriptor at the one whose URI was chosen, or null when there is no match or no
    // entry function.
    for (uint32_t i = 0; pfnDescriptor && (pDescriptor = pfnDescriptor(i)) != nullptr; ++i)
        if (pDescriptor->URI && choice.strUi == pDescriptor->URI)
            break;
    if (!pDescriptor) {
        *pstrError = "Библиотека окна модуля не описывает его.";
        return false;
    }

    // The features live on the heap because the interface keeps pointers into them; moving the
    // unique_ptr to m_pFeatures later leaves their addresses unchanged.
    auto pFeatures = std::make_unique<CFeatures>();
    CFeatures& given = *pFeatures;
    given.resize = {this, &CLv2UiHost::RequestResize};
    given.portMap = {this, &CLv2UiHost::PortIndex};
    // Subscribing and unsubscribing share one function, as no record of subscriptions is kept.
    given.subscribe = {this, &CLv2UiHost::Subscribe, &CLv2UiHost::Subscribe};
    given.touch = {this, &CLv2UiHost::Touch};
    given.fSampleRate = static_cast<float>(dSampleRate);
    const LV2_URID uFloat = m_world.Map(LV2_ATOM__Float);
    given.options[0] = {LV2_OPTIONS_INSTANCE, 0, m_world.Map(LV2_PARAMETERS__sampleRate), sizeof(float), uFloat,
                        &given.fSampleRate};
    // options[2] stays zeroed and ends the array, so a further option needs a larger array.
    given.options[1] = {LV2_OPTIONS_INSTANCE, 0, m_world.Map(LV2_UI__updateRate), sizeof(float), uFloat,
                        &given.fUpdateRate};
    given.features = {
        {LV2_URID__map, m_world.GetUridMap()},
        {LV2_URID__unmap, m_world.GetUridUnmap()},
        {LV2_UI__resize, &given.resize},
        {LV2_UI__portMap, &given.portMap},
        {LV2_UI__portSubscribe, &given.subscribe},
        {LV2_UI__touch, &given.touch},
        {LV2_OPTIONS__options, given.options},
        {LV2_UI__idleInterface, nullptr},
    };
    if (choice.kind == EKind::Embedded)
        given.features.push_back({LV2_UI__parent, reinterpret_cast<void*>(parent)});
    if (choice.bExternal) {
        given.strName = m_world.GetName(m_pPlugin);
        // strName must be set first and not changed afterwards, since the struct keeps only a
        // pointer to its characters.
        given.external = {&CLv2UiHost::ExternalClosed, given.strName.c_str()};
        given.features.push_back({kExternalHost, &given.external});
        given.features.push_back({kExternalUiOld, &given.external});
    }
    // The addresses are taken only after the last push_back, because growing the vector would move
    // its elements. The null added below ends the list.
    for (const LV2_Feature& feature : given.features)
        given.list.push_back(&feature);
    given.list.push_back(nullptr);

    // These members are set before instantiate because the interface may call back from within it.
    // m_hUi is still null then, so WritePort and Touch drop such calls, while PortIndex and
    // RequestResize already work.
    m_pFeatures = std::move(pFeatures);
    m_pDescriptor = pDescriptor;
    m_kind = choice.kind;
    const char* pszPlugin = lilv_node_as_uri(lilv_plugin_get_uri(m_pPlugin));
    m_hUi = pDescriptor->instantiate(pDescriptor, pszPlugin, choice.strBundle.c_str(), &CLv2UiHost::WritePort, this,
                                     &m_pWidget, m_pFeatures->list.data());
    if (!m_hUi) {
        *pstrError = "Окно модуля не запустилось.";
        // With m_hUi null, Close skips hide and cleanup and only resets the members.
        Close();
        return false;
    }
    if (pDescriptor->extension_data) {
        m_pIdle = static_cast<const LV2UI_Idle_Interface*>(pDescriptor->extension_data(LV2_UI__idleInterface));
        m_pShow = static_cast<const LV2UI_Show_Interface*>(pDescriptor->extension_data(LV2_UI__showInterface));
        m_pUiResize = static_cast<const LV2UI_Resize*>(pDescriptor->extension_data(LV2_UI__resize));
    }
    // Cleared before the window is shown, so a close reported during show is not lost.
    m_bClosedByUser = false;
    if (choice.bExternal && m_pWidget) {
        m_pExternal = static_cast<CExternalWidget*>(m_pWidget);
        // An external interface hands back its widget struct in m_pWidget. If that is null, the
        // branch below opens the window through showInterface or fails.
        m_pExternal->show(m_pExternal);
    } else if (m_kind == EKind::OwnWindow && (!m_pShow || m_pShow->show(m_hUi) != 0)) {
        *pstrError = "Окно модуля не открылось.";
        Close();
        return false;
    }
    return true;
}

void CLv2UiHost::PortEvent(unsigned nPort, float fValue)
{
    // Protocol 0 means a plain float, which is why the size is fixed at sizeof(float).
    if (m_hUi && m_pDescriptor->port_event)
        m_pDescriptor->port_event(m_hUi, nPort, sizeof(float), 0, &fValue);
}

void CLv2UiHost::PortEvent(const CLv2AtomMessage& message)
{
    // The size passed covers the atom's header and body together, so a message shorter than a
    // header is dropped.
    if (m_hUi && m_pDescriptor->port_event && message.atom.size() >= sizeof(LV2_Atom))
        m_pDescriptor->port_event(m_hUi, message.nPort, static_cast<uint32_t>(message.atom.size()), m_uEventTransfer,
                                  message.atom.data());
}

bool CLv2UiHost::Idle()
{
    if (!m_hUi)
        return true;
    // run may call ExternalClosed, so the flag is read only afterwards. False means the window was
    // closed or idle returned nonzero; this method does not call Close itself, and with nothing
    // open it returns true.
    if (m_pExternal)
        m_pExternal->run(m_pExternal);
    return !m_bClosedByUser && (!m_pIdle || m_pIdle->idle(m_hUi) == 0);
}

void CLv2UiHost::Resize(int cx, int cy)
{
    // This resize struct came from the interface, so it gets the interface's handle; the one in
    // CFeatures runs the other way and gets the host.
    if (m_hUi && m_pUiResize && m_pUiResize->ui_resize)
        m_pUiResize->ui_resize(m_hUi, cx, cy);
}

void CLv2UiHost::Close()
{
    if (m_hUi) {
        // The local copy is needed because m_hUi is cleared before hide and cleanup, which still
        // take the handle. The window is hidden first, since the widget belongs to the interface
        // and may go with cleanup.
        void* hUi = m_hUi;
        m_hUi = nullptr;   // callbacks during cleanup reach no one
        if (m_pExternal)
            m_pExternal->hide(m_pExternal);
        else if (m_kind == EKind::OwnWindow && m_pShow)
            m_pShow->hide(hUi);
        if (m_pDescriptor->cleanup)
            m_pDescriptor->cleanup(hUi);
    }
    m_pDescriptor = nullptr;
    m_pWidget = nullptr;
    m_pIdle = nullptr;
    m_pShow = nullptr;
    m_pUiResize = nullptr;
    m_pExternal = nullptr;
    m_kind = EKind::None;
    // Freed last, as the interface may use its features up to the end of cleanup. A second Close
    // finds nothing left to do.
    m_pFeatures.reset();
}

void CLv2UiHost::WritePort(void* pController, uint32_t nPort, uint32_t cbBuffer, uint32_t nProtocol, const void* pBuffer)
{
    auto* pHost = static_cast<CLv2UiHost*>(pController);
    if (!pHost->m_hUi || !pBuffer)
        return;
    if (nProtocol == 0 && cbBuffer == sizeof(float)) {
        float fValue;
        std::memcpy(&fValue, pBuffer, sizeof fValue);
        pHost->m_sink.OnUiPortWrite(nPort, fValue);
        return;
    }
    // An atom message, taken only when the size it states lies within the buffer given.
    LV2_Atom atom;
    if (nProtocol != pHost->m_uEventTransfer || cbBuffer < sizeof atom)
        return;
    std::memcpy(&atom, pBuffer, sizeof atom);
    // atom.size counts the body without the 8-byte header: in a buffer of 24 bytes a size of 16
    // just fits, while 17 is dropped.
    if (sizeof atom + atom.size <= cbBuffer)
        pHost->m_sink.OnUiAtomWrite(nPort, *static_cast<const LV2_Atom*>(pBuffer));
}

int CLv2UiHost::RequestResize(void* pHandle, int cx, int cy)
{
    auto* pHost = static_cast<CLv2UiHost*>(pHandle);
    // Nonzero tells the interface its request was refused; the sink is not asked about empty or
    // negative sizes.
    if (cx <= 0 || cy <= 0)
        return 1;
    pHost->m_sink.OnUiResize(cx, cy);
    return 0;
}

uint32_t CLv2UiHost::PortIndex(void* pHandle, const char* pszSymbol)
{
    auto* pHost = static_cast<CLv2UiHost*>(pHandle);
    // The symbol node is needed only for the lookup; the port belongs to the plug-in and stays
    // valid after the node is freed. A null or unknown symbol gives LV2UI_INVALID_PORT_INDEX.
    LilvNode* pSymbol = pszSymbol ? lilv_new_string(pHost->m_world.GetLilvWorld(), pszSymbol) : nullptr;
    const LilvPort* pPort = pSymbol ? lilv_plugin_get_port_by_symbol(pHost->m_pPlugin, pSymbol) : nullptr;
    lilv_node_free(pSymbol);
    return pPort ? lilv_port_get_index(pHost->m_pPlugin, pPort) : LV2UI_INVALID_PORT_INDEX;
}

uint32_t CLv2UiHost::Subscribe(void* pHandle, uint32_t, uint32_t nProtocol, const LV2_Feature* const*)
{
    // Every control port and every atom message is sent at the update rate anyway.
    return nProtocol == 0 || nProtocol == static_cast<CLv2UiHost*>(pHandle)->m_uEventTransfer ? 0 : 1;
}

void CLv2UiHost::ExternalClosed(void* pController)
{
    // Only a flag is set, because the call can come from inside the widget's own run, and closing
    // here would destroy the widget while its code is running. Idle reports it.
    static_cast<CLv2UiHost*>(pController)->m_bClosedByUser = true;
}

void CLv2UiHost::Touch(void* pHandle, uint32_t nPort, bool bGrabbed)
{
    auto* pHost = static_cast<CLv2UiHost*>(pHandle);
    if (pHost->m_hUi)
        pHost->m_sink.OnUiTouch(nPort, bGrabbed);
}

HRESULT GetLv2PlugInPages(IUnknown* pPlugIn, CLv2World& world, const LilvPlugin* pPlugin, REFGUID clsid,
                          CAUUID* pPages)
{
    const HRESULT hr = GetParamPages(pPlugIn, pPages);
    const CLv2UiHost::CChoice choice = CLv2UiHost::Choose(world, pPlugin);
    if (FAILED(hr) || !choice.bHasUi)
        return hr;
    // The array has no room for another id, so a new one is built and the old one freed. With two
    // parameter pages A and B the result is interface, A, B when bFirst is set, and A, B,
    // interface otherwise.
    auto* pElems = static_cast<GUID*>(CoTaskMemAlloc((pPages->cElems + 1) * sizeof(GUID)));
    if (!pElems) {
        // The old array is freed and the fields cleared, so a caller that frees pPages after the
        // failure does not free it twice.
        CoTaskMemFree(pPages->pElems);
        pPages->pElems = nullptr;
        pPages->cElems = 0;
        return E_OUTOFMEMORY;
    }
    // An interface that cannot be shown still gets its page, but never the first place.
    const bool bFirst = choice.kind != CLv2UiHost::EKind::None && PrefersOwnWindow(clsid);
    const ULONG nParamPages = pPages->cElems;
    for (ULONG i = 0; i < nParamPages; ++i)
        pElems[bFirst ? i + 1 : i] = pPages->pElems[i];
    pElems[bFirst ? 0 : nParamPages] = Lv2UiPageClassId();
    CoTaskMemFree(pPages->pElems);
    pPages->pElems = pElems;
    pPages->cElems = nParamPages + 1;
    return S_OK;
}
