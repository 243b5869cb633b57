#include "commands/ui/AutoSavePropPage.h"

#include <cstring>

#include "commands/ui/resources.h"

CAutoSavePropPage::CAutoSavePropPage() : CGenPropertyPage(IDD_AUTO_SAVE)
{
    AddProperty(IDC_AUTO_SAVE_MINUTES, &m_minutes);
    AddProperty(IDC_AUTO_SAVE_CHANGES, &m_changes);
}

std::unique_ptr<CGenPropertyPage> CreatePropertyPageByClassName(const char* pszClassName)
{
    if (pszClassName && std::strcmp(pszClassName, "CAutoSavePropPage") == 0)
        return std::make_unique<CAutoSavePropPage>();
    return nullptr;
}
