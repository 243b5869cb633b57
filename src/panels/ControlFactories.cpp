/*
 * Keeps a static table with one row for each control kind and builds from it a registry that
 * answers lookups by kind, by position or by type GUID. InitControlFactories must run before the
 * lookups, which find nothing until then. Access to the registry goes through one accessor that
 * asserts the panel thread. CreateWidget ties the parts together: it finds the factory, allocates
 * the widget, has the factory make the control and joins the widget to its parent last.
 */
#include "panels/ControlFactories.h"

#include <cstring>

#include "foundation/Dict.h"
#include "foundation/GuidDict.h"
#include "foundation/NewOrNull.h"
#include "foundation/ResString.h"
#include "panels/Cluster.h"
#include "panels/Controls.h"
#include "panels/PanelThread.h"
#include "panels/resources.h"

namespace {

// Gives a control class a plain function whose address fits PFNCREATE, so that a table row can
// name the class it creates.
template <class TControl>
CWidgetCtl* CreateControlOf(CWidget* pWidget)
{
    return NewOrNull([pWidget] { return new TControl(pWidget); });
}

// The kinds' GUIDs differ only in their first field; all end in B2A5-00AA0061EA5D.
constexpr GUID KindGuid(DWORD dwData1, WORD wData2, WORD wData3)
{
    // The second field stays a parameter because the text and image rows pass 0x7F5B where the
    // other six pass 0x7F5A.
    return {dwData1, wData2, wData3, {0xB2, 0xA5, 0x00, 0xAA, 0x00, 0x61, 0xEA, 0x5D}};
}

// One row a kind, in kind order: names and insert texts follow the kinds in the string table.
CWidgetCtlFactory g_factories[] = {
    CWidgetCtlFactory({kControlCluster, KindGuid(0x636E46A7, 0x7F5A, 0x11D0), IDB_PANEL_CLUSTER,
                       48, 48, &CreateControlOf<CWClusterCtl>}),
    CWidgetCtlFactory({kControlButton, KindGuid(0x872E7F67, 0x7F5A, 0x11D0), IDB_PANEL_BUTTON,
                       32, 48, &CreateControlOf<CWButton>}),
    CWidgetCtlFactory({kControlKnob, KindGuid(0xA4495D47, 0x7F5A, 0x11D0), IDB_PANEL_KNOB, 32, 48,
                       &CreateControlOf<CWKnob>}),
    CWidgetCtlFactory({kControlSlider, KindGuid(0xBEF732C7, 0x7F5A, 0x11D0), IDB_PANEL_SLIDER,
                       32, 144, &CreateControlOf<CWSlider>}),
    CWidgetCtlFactory({kControlLed, KindGuid(0xD81B5B07, 0x7F5A, 0x11D0), IDB_PANEL_LED, 12, 48,
                       &CreateControlOf<CWLed>}),
    CWidgetCtlFactory({kControlMeter, KindGuid(0xF3696827, 0x7F5A, 0x11D0), IDB_PANEL_METER, 24,
                       144, &CreateControlOf<CWMeter>}),
    CWidgetCtlFactory({kControlText, KindGuid(0x036449C7, 0x7F5B, 0x11D0), IDB_PANEL_TEXT, 64, 16,
                       &CreateControlOf<CWText>}),
    CWidgetCtlFactory({kControlImage, KindGuid(0x224BF867, 0x7F5B, 0x11D0), IDB_PANEL_IMAGE, 64,
                       64, &CreateControlOf<CWImage>}),
};

// Two indexes over the same elements of g_factories. They hold plain pointers into that static
// array and must be filled and emptied together.
struct CFactoryRegistry
{
    CDict<int, CWidgetCtlFactory*> byKind;
    CGuidDict<CWidgetCtlFactory*> byGuid;
};

CFactoryRegistry& FactoryRegistry()
{
    AssertPanelThread();
    static CFactoryRegistry s_registry;
    return s_registry;
}

}   // namespace

CWidgetCtl* CWidgetCtlFactory::CreateControl(CWidget* pWidget) const
{
    return m_info.pfnCreate(pWidget);
}

std::string CWidgetCtlFactory::GetName() const
{
    // The string ids must run in kind order without gaps: kind 3 reads the id three after the
    // cluster's.
    return LoadResString(nullptr, IDS_PANEL_KIND_CLUSTER + m_info.nKind);
}

std::string CWidgetCtlFactory::GetTooltip() const
{
    return LoadResString(nullptr, IDS_PANEL_INSERT_CLUSTER + m_info.nKind);
}

int CWidgetCtlFactory::IsTypeGuid(const GUID& guid) const
{
    // A GUID is 16 bytes without padding, so comparing the raw memory equals comparing the fields.
    return std::memcmp(&guid, &m_info.typeGuid, sizeof(GUID)) == 0 ? 1 : 0;
}

int InitControlFactories()
{
    CFactoryRegistry& registry = FactoryRegistry();
    if (registry.byKind.GetCount() == 0) {
        for (CWidgetCtlFactory& factory : g_factories) {
            GUID guid;
            factory.GetTypeGuid(guid);
            if (!registry.byKind.Insert(factory.GetKind(), &factory) ||
                !registry.byGuid.Insert(guid, &factory)) {
                // Emptying both maps keeps them in step and brings the count back to 0, so a later
                // call starts the filling again.
                registry.byKind.RemoveAll();
                registry.byGuid.RemoveAll();
                return 0;
            }
        }
    }
    // This also runs when an earlier call filled the registry, so an override of Init must bear
    // being repeated.
    for (int i = 0; i < registry.byKind.GetCount(); ++i) {
        if (!registry.byKind.GetAt(i)->Init())
            return 0;
    }
    return 1;
}

int GetFactoryCount()
{
    return FactoryRegistry().byKind.GetCount();
}

CWidgetCtlFactory* GetFactory(int nKind)
{
    CWidgetCtlFactory* pFactory = nullptr;
    return FactoryRegistry().byKind.Lookup(nKind, &pFactory) ? pFactory : nullptr;
}

int GetFactoryIndex(const CWidgetCtlFactory* pFactory)
{
    const CFactoryRegistry& registry = FactoryRegistry();
    // Compares addresses, so a copy of a factory or a null pointer yields -1.
    for (int i = 0; i < registry.byKind.GetCount(); ++i) {
        if (registry.byKind.GetAt(i) == pFactory)
            return i;
    }
    return -1;
}

CWidgetCtlFactory* FindFactoryByGuid(const GUID& guid)
{
    CWidgetCtlFactory* pFactory = nullptr;
    return FactoryRegistry().byGuid.Lookup(guid, &pFactory) ? pFactory : nullptr;
}

CWidget* CreateWidget(int nKind, CPanel* pPanel, CWCluster* pParent)
{
    // Looked up before any allocation, so an unknown kind leaves nothing to free.
    CWidgetCtlFactory* pFactory = GetFactory(nKind);
    if (!pFactory)
        return nullptr;
    CWidget* pWidget =
        nKind == kControlCluster
            ? NewOrNull([pPanel] { return static_cast<CWidget*>(new CWCluster(pPanel, nullptr)); })
            : NewOrNull([pPanel] { return new CWidget(pPanel, nullptr); });
    if (!pWidget)
        return nullptr;
    if (CWidgetCtl* pControl = pFactory->CreateControl(pWidget))
        pWidget->SetControl(pControl);
    pWidget->SetParent(pParent);
    return pWidget;
}
