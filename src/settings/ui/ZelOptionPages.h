#pragma once
// The option pages as the script's settings keywords fill them: each keyword's page is made
// with the project's current values and never shown; its properties go to the script in the
// keyword's argument order and are stored back the way the page's own sheet stores them.
// Thread: user-interface thread.
#include "script/IZelOptionPages.h"

class CSettingsZelOptionPages final : public IZelOptionPages
{
public:
    std::vector<std::unique_ptr<CProperty>> MakePageProperties(const char* pszKeyword,
                                                               CBaseDocument* pDocument) override;
    BOOL StorePageProperties(const char* pszKeyword, CBaseDocument* pDocument,
                             const std::vector<std::unique_ptr<CProperty>>& properties) override;
};

