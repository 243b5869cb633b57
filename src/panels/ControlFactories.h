#pragma once
// One factory per control kind: it makes controls of its kind, names the kind and its insert
// command, gives its toolbar image id and the size of a newly inserted widget, and identifies
// the kind in panel files and clipboard data by a type GUID. The program-wide registry holds
// the eight in ascending kind order and finds them by kind or by GUID.
// Thread: user-interface thread only; the registry is filled once when the panel engine
// starts and only read afterwards.
#include <string>

#include "platform/base/Types.h"

class CPanel;
class CWCluster;
class CWidget;
class CWidgetCtl;

class CWidgetCtlFactory
{
public:
    using PFNCREATE = CWidgetCtl* (*)(CWidget* pWidget);
    struct CKindInfo
    {
        int nKind;
        GUID typeGuid;
        UINT nImageId;
        int nDefaultWidth;
        int nDefaultHeight;
        PFNCREATE pfnCreate;
    };

    explicit CWidgetCtlFactory(const CKindInfo& info) : m_info(info) {}
    virtual ~CWidgetCtlFactory() = default;

    void GetTypeGuid(GUID& guid) const { guid = m_info.typeGuid; }
    // A new control of the kind bound to pWidget; null when it cannot be allocated.
    CWidgetCtl* CreateControl(CWidget* pWidget) const;
    std::string GetName() const;
    UINT GetImageId() const { return m_info.nImageId; }
    std::string GetTooltip() const;
    void GetDefaultSize(int& nWidth, int& nHeight) const
    {
        nWidth = m_info.nDefaultWidth;
        nHeight = m_info.nDefaultHeight;
    }
    // 1 when the 16 bytes equal the kind's GUID.
    int IsTypeGuid(const GUID& guid) const;
    virtual int Init() { return 1; }
    int GetKind() const { return m_info.nKind; }

private:
    CKindInfo m_info;
};

// Enters the eight factories under their kinds and initialises them; 0 when one fails. Safe to
// call again: the registry is filled once.
int InitControlFactories();
int GetFactoryCount();
CWidgetCtlFactory* GetFactory(int nKind);
// The factory's 0-based place in the registry, -1 when it is not registered.
int GetFactoryIndex(const CWidgetCtlFactory* pFactory);
CWidgetCtlFactory* FindFactoryByGuid(const GUID& guid);
// A cluster for kind 0, a plain widget otherwise, in pPanel, with a control of the kind made
// before the widget joins pParent (so a new cluster starts with the kind's own background).
// Null when the kind has no factory; the widget without a control when none can be made.
CWidget* CreateWidget(int nKind, CPanel* pPanel, CWCluster* pParent);
