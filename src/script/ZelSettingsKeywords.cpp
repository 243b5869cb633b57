/*
 * Passes script arguments through an option page's properties: the page makes them, the argument
 * reader fills them and the page stores them, in that order, so a bad argument ends the call
 * before anything is stored.
 */
#include "script/ZelSettingsKeywords.h"

#include <memory>
#include <vector>

#include "script/ZelArguments.h"
#include "script/ZelError.h"
#include "script/IZelOptionPages.h"
#include "script/ZelScope.h"
#include "uikit/Property.h"

CZelValue ZelSettings(int nWords, char** ppWords, CZelScope& scope)
{
    IZelOptionPages* pPages = GetZelOptionPages();
    if (!pPages)
        ThrowZelError(kZelErrMiscellaneous, ppWords[0]);
    const std::vector<std::unique_ptr<CProperty>> properties =
        pPages->MakePageProperties(ppWords[0], scope.GetDocument());
    std::vector<CProperty*> arguments;
    // These pointers are borrowed; properties keeps ownership until the page has stored the
    // values.
    for (const std::unique_ptr<CProperty>& pProperty : properties)
        arguments.push_back(pProperty.get());
    ReadZelArgumentList(nWords, ppWords, scope, arguments);
    if (!pPages->StorePageProperties(ppWords[0], scope.GetDocument(), properties))
        ThrowZelError(kZelErrOutOfRange, ppWords[0]);
    return CZelValue{kZelLong, 1, nullptr};
}
