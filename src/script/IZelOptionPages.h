#pragma once
// How the settings keywords reach the option pages, which live above the interpreter: a page
// makes its property set from the project's current values without showing itself, the
// keyword reads the script's arguments into those properties, and the page stores them. The
// options library installs the pages at start-up.
// Thread: user-interface thread.
// Ownership: the installer keeps the object alive until it removes it.
#include <memory>
#include <vector>

#include "platform/base/Types.h"

class CBaseDocument;
class CProperty;

struct IZelOptionPages
{
    // The properties of the page that settings keyword pszKeyword fills ("SettingsMidiThru"
    // ...), in argument order, holding pDocument's current values; empty for an unknown keyword.
    virtual std::vector<std::unique_ptr<CProperty>> MakePageProperties(const char* pszKeyword,
                                                                       CBaseDocument* pDocument) = 0;
    // Stores the properties made by MakePageProperties for the same keyword; FALSE when the
    // values could not be stored.
    virtual BOOL StorePageProperties(const char* pszKeyword, CBaseDocument* pDocument,
                                     const std::vector<std::unique_ptr<CProperty>>& properties) = 0;

protected:
    ~IZelOptionPages() = default;
};

// Null removes the pages.
void SetZelOptionPages(IZelOptionPages* pPages);
// Null until the options library installs its pages.
IZelOptionPages* GetZelOptionPages();
