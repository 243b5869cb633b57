#pragma once
// A page with the two auto-save thresholds, minutes and changes, as the general options show
// them. No command opens it; a sheet that knows only its class name makes it through
// CreatePropertyPageByClassName.
// Thread: user-interface thread.
#include <memory>

#include "uikit/PropNumeric.h"
#include "uikit/ui/GenDialog.h"

class CAutoSavePropPage : public CGenPropertyPage
{
public:
    CAutoSavePropPage();

    CPropInt m_minutes{0, 0, 65535};
    CPropInt m_changes{0, 0, 65535};
};

// A new page of the class named pszClassName ("CAutoSavePropPage", "CDragDropPropPage" in its
// options mode, the options read from the registry, or a class registered by its subsystem);
// null for a name no page class has.
std::unique_ptr<CGenPropertyPage> CreatePropertyPageByClassName(const char* pszClassName);
