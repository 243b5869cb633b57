#include "commands/ui/AutoSavePropPage.h"

#include <cstring>

#include "commands/ui/DragDropPropPage.h"
#include "commands/ui/resources.h"
#include "uikit/ui/PropertyPageClasses.h"

CAutoSavePropPage::CAutoSavePropPage() : CGenPropertyPage(IDD_AUTO_SAVE)
{
    AddProperty(IDC_AUTO_SAVE_MINUTES, &m_minutes);
    AddProperty(IDC_AUTO_SAVE_CHANGES, &m_changes);
}

std::unique_ptr<CGenPropertyPage> CreatePropertyPageByClassName(const char* pszClassName)
{
    if (pszClassName && std::strcmp(pszClassName, "CAutoSavePropPage") == 0)
        return std::make_unique<CAutoSavePropPage>();
    // The drag-and-drop options as the options sheet shows them; the sheet stores them on OK
    // with ApplyDragDropOptions(2, FALSE).
    if (pszClassName && std::strcmp(pszClassName, "CDragDropPropPage") == 0) {
        LoadDragDropOptions();
        return std::make_unique<CDragDropPropPage>(GetDragDropOptions(), 2, FALSE);
    }
    return CreateRegisteredPropertyPage(pszClassName);
}
