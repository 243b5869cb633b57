/*
 * Finds a command's display name by looking up its id in the main document menu and stripping the
 * menu decoration from the item's text. The lookup descends into popups depth first, and
 * CleanMenuText then removes the ellipsis, shortcut and mnemonic marks. The overload without a
 * language flag reads the language from the application's settings.
 */
#include <string>

#include "editing/Command.h"
#include "foundation/RegKey.h"
#include "platform/resources/Resources.h"

namespace {

// Returns the first match in menu order, or null. The pointer refers into the template's own items
// and is valid as long as they are.
const CMenuTemplateItem* FindCommand(const std::vector<CMenuTemplateItem>& items, UINT nId)
{
    for (const CMenuTemplateItem& item : items) {
        if (item.nKind == CMenuTemplateItem::Command && item.nId == nId)
            return &item;
        if (item.nKind == CMenuTemplateItem::Popup)
            if (const CMenuTemplateItem* pFound = FindCommand(item.items, nId))
                return pFound;
    }
    return nullptr;
}

void EraseAll(std::string& text, char ch)
{
    std::erase(text, ch);
}

// The interface language as the application keeps it: 1 is Japanese.
constexpr int kLanguageJapanese = 1;

}  // namespace

CString GetMenuCommandName(UINT nId)
{
    const int nLanguage = CRegKey("", 0).GetInt("Language", 0);
    return GetMenuCommandName(nId, nLanguage == kLanguageJapanese);
}

CString GetMenuCommandName(UINT nId, BOOL bJapanese)
{
    const CMenuTemplate* pMenu = GetResources().FindMenu(kMainDocumentMenuId);
    const CMenuTemplateItem* pItem = pMenu ? FindCommand(*pMenu, nId) : nullptr;
    // An id that the menu does not hold gives an empty name, not an error.
    if (!pItem)
        return CString();
    return CleanMenuText(pItem->strText, bJapanese);
}

CString CleanMenuText(std::string text, BOOL bJapanese)
{
    // The first marker kind found decides the cut, tried in the order ellipsis, tab, backspace.
    // "Save &As...\tF12" is cut at the dots and ends as "Save As"; "Cu&t\tCtrl+X" is cut at the
    // tab and ends as "Cut".
    size_t nCut = text.find("...");
    if (nCut == std::string::npos)
        nCut = text.find('\t');
    if (nCut == std::string::npos)
        nCut = text.find('\b');
    if (nCut != std::string::npos)
        text.erase(nCut);
    if (bJapanese) {
        // A mnemonic written "(&X)" after the text goes as a whole.
        const size_t nOpen = text.find("(&");
        // For "AB(&C)" nOpen is 2, the closing bracket is at 5 and four characters go, leaving
        // "AB". This must precede the removal of ampersands, which would destroy the "(&" pattern.
        if (nOpen != std::string::npos && nOpen + 3 < text.size() && text[nOpen + 3] == ')')
            text.erase(nOpen, 4);
    }
    EraseAll(text, '&');
    return CString(std::move(text));
}
