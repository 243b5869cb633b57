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

template <class TControl>
CWidgetCtl* CreateControlOf(CWidget* pWidget)
{
    return NewOrNull([pWidget] { return new TControl(pWidget); });
}

// The kinds' GUIDs differ only in their first field; all end in B2A5-00AA0061EA5D.
constexpr GUID KindGuid(DWORD dwData1, WORD wData2, WORD wData3)
{
    return {dwData1, wData2, wData3, {0xB2, 0xA5, 0x00, 0xAA, 0x00, 0x61, 0xEA, 0x5D}};
}

CWidgetCtlFactory g_clusterFactory({kControlCluster, KindGuid(0x636E46A7, 0x7F5A, 0x11D0),
                                    IDS_PANEL_KIND_CLUSTER, IDS_PANEL_INSERT_CLUSTER,
                                    IDB_PANEL_CLUSTER, 48, 48, &CreateControlOf<CWClusterCtl>});
CWidgetCtlFactory g_buttonFactory({kControlButton, KindGuid(0x872E7F67, 0x7F5A, 0x11D0),
                                   IDS_PANEL_KIND_CLUSTER + 1, IDS_PANEL_INSERT_CLUSTER + 1,
                                   IDB_PANEL_BUTTON, 32, 48, &CreateControlOf<CWButton>});
CWidgetCtlFactory g_knobFactory({kControlKnob, KindGuid(0xA4495D47, 0x7F5A, 0x11D0),
                                 IDS_PANEL_KIND_CLUSTER + 2, IDS_PANEL_INSERT_CLUSTER + 2,
                                 IDB_PANEL_KNOB, 32, 48, &CreateControlOf<CWKnob>});
CWidgetCtlFactory g_sliderFactory({kControlSlider, KindGuid(0xBEF732C7, 0x7F5A, 0x11D0),
                                   IDS_PANEL_KIND_CLUSTER + 3, IDS_PANEL_INSERT_CLUSTER + 3,
                                   IDB_PANEL_SLIDER, 32, 144, &CreateControlOf<CWSlider>});
CWidgetCtlFactory g_ledFactory({kControlLed, KindGuid(0xD81B5B07, 0x7F5A, 0x11D0),
                                IDS_PANEL_KIND_CLUSTER + 4, IDS_PANEL_INSERT_CLUSTER + 4,
                                IDB_PANEL_LED, 12, 48, &CreateControlOf<CWLed>});
CWidgetCtlFactory g_meterFactory({kControlMeter, KindGuid(0xF3696827, 0x7F5A, 0x11D0),
                                  IDS_PANEL_KIND_CLUSTER + 5, IDS_PANEL_INSERT_CLUSTER + 5,
                                  IDB_PANEL_METER, 24, 144, &CreateControlOf<CWMeter>});
CWidgetCtlFactory g_textFactory({kControlText, KindGuid(0x036449C7, 0x7F5B, 0x11D0),
                                 IDS_PANEL_KIND_CLUSTER + 6, IDS_PANEL_INSERT_CLUSTER + 6,
                                 IDB_PANEL_TEXT, 64, 16, &CreateControlOf<CWText>});
CWidgetCtlFactory g_imageFactory({kControlImage, KindGuid(0x224BF867, 0x7F5B, 0x11D0),
                                  IDS_PANEL_KIND_CLUSTER + 7, IDS_PANEL_INSERT_CLUSTER + 7,
                                  IDB_PANEL_IMAGE, 64, 64, &CreateControlOf<CWImage>});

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
    return LoadResString(nullptr, m_info.nNameId);
}

std::string CWidgetCtlFactory::GetTooltip() const
{
    return LoadResString(nullptr, m_info.nTooltipId);
}

int CWidgetCtlFactory::IsTypeGuid(const GUID& guid) const
{
    return std::memcmp(&guid, &m_info.typeGuid, sizeof(GUID)) == 0 ? 1 : 0;
}

int InitControlFactories()
{
    CFactoryRegistry& registry = FactoryRegistry();
    if (registry.byKind.GetCount() == 0) {
        for (CWidgetCtlFactory* pFactory :
             {&g_clusterFactory, &g_buttonFactory, &g_knobFactory, &g_sliderFactory, &g_ledFactory,
              &g_meterFactory, &g_textFactory, &g_imageFactory}) {
            GUID guid;
            pFactory->GetTypeGuid(guid);
            if (!registry.byKind.Insert(pFactory->GetKind(), pFactory) ||
                !registry.byGuid.Insert(guid, pFactory)) {
                registry.byKind.RemoveAll();
                registry.byGuid.RemoveAll();
                return 0;
            }
        }
    }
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
