#pragma once
// Property pages made by class name: an options sheet that knows its pages only by their class
// names makes them here. Each subsystem registers its page classes at start-up.
// Thread: user-interface thread.
#include <memory>

class CGenPropertyPage;

using PropertyPageClassFn = std::unique_ptr<CGenPropertyPage> (*)();

// A later registration under the same name replaces the earlier one.
void RegisterPropertyPageClass(const char* pszClassName, PropertyPageClassFn pfnCreate);
// A new page of the class registered as pszClassName, made without arguments; null for a name
// no class is registered under.
std::unique_ptr<CGenPropertyPage> CreateRegisteredPropertyPage(const char* pszClassName);
