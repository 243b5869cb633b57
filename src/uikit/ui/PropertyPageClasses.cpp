/*
 * Keeps a map from class name to creating function; registration fills it, and creation looks the
 * name up and calls the function found.
 */
#include "uikit/ui/PropertyPageClasses.h"

#include <map>
#include <string>

#include "uikit/ui/GenDialog.h"

namespace {

std::map<std::string, PropertyPageClassFn>& PageClasses()
{
    // Built on first use, so a registration made during static initialisation finds it ready.
    static std::map<std::string, PropertyPageClassFn> s_classes;
    return s_classes;
}

} // namespace

void RegisterPropertyPageClass(const char* pszClassName, PropertyPageClassFn pfnCreate)
{
    if (pszClassName && pfnCreate)
        PageClasses()[pszClassName] = pfnCreate;
}

std::unique_ptr<CGenPropertyPage> CreateRegisteredPropertyPage(const char* pszClassName)
{
    if (!pszClassName)
        return nullptr;
    const auto found = PageClasses().find(pszClassName);
    return found != PageClasses().end() ? found->second() : nullptr;
}
