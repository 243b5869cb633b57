/*
 * Turns accelerator records into the key text shown beside menu items. Filling a menu walks its
 * tree, gathers the names of a command's keys across the tables and appends them after a tab. A
 * record without a name yields an empty string, which the callers skip, so it leaves no stray
 * separator or tab.
 */
#include "platform/resources/AcceleratorText.h"

namespace {

constexpr WORD kVkTab = 0x09;
constexpr WORD kVkSpace = 0x20;
constexpr WORD kVkInsert = 0x2D;
constexpr WORD kVkDelete = 0x2E;
constexpr WORD kVkF1 = 0x70;
constexpr WORD kVkF24 = 0x87;

std::string KeyName(WORD key)
{
    // Virtual-key codes of letters and digits equal their ASCII capitals and digits.
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
        return std::string(1, static_cast<char>(key));
    // For example 0x74 - 0x70 + 1 = 5 gives "F5".
    if (key >= kVkF1 && key <= kVkF24)
        return "F" + std::to_string(key - kVkF1 + 1);
    switch (key) {
    case kVkTab: return "Tab";
    case kVkSpace: return "Space";
    case kVkInsert: return "Ins";
    case kVkDelete: return "Del";
    default: return {};
    }
}

} // namespace

std::string AcceleratorName(const ACCEL& accel)
{
    // Without FVIRTKEY the key is a character: 0x2E would be a full stop, not Del.
    const std::string strKey = (accel.fVirt & FVIRTKEY) ? KeyName(accel.key) : std::string();
    if (strKey.empty())
        return {};
    return std::string(accel.fVirt & FCONTROL ? "Ctrl+" : "") + (accel.fVirt & FSHIFT ? "Shift+" : "")
        + (accel.fVirt & FALT ? "Alt+" : "") + strKey;
}

std::string AcceleratorKeyText(std::initializer_list<const CAcceleratorTable*> tables, UINT nId,
                               const std::function<bool(const ACCEL&)>& isTaken)
{
    std::string strText;
    for (const CAcceleratorTable* pTable : tables) {
        if (!pTable)
            continue;
        for (const ACCEL& accel : *pTable) {
            // Calling an empty std::function throws, hence the test of isTaken first.
            if (accel.cmd != nId || (isTaken && isTaken(accel)))
                continue;
            const std::string strName = AcceleratorName(accel);
            // Prepending puts later entries first: Ctrl+S, then F2, gives "F2, Ctrl+S".
            if (!strName.empty())
                strText = strText.empty() ? strName : strName + ", " + strText;
        }
    }
    return strText;
}

// Edits the menu in place; a second run skips items already filled, because their text now holds a
// tab.
void AddAcceleratorTexts(CMenuTemplate& menu, std::initializer_list<const CAcceleratorTable*> tables)
{
    for (CMenuTemplateItem& item : menu) {
        if (item.nKind == CMenuTemplateItem::Popup) {
            AddAcceleratorTexts(item.items, tables);
        } else if (item.nKind == CMenuTemplateItem::Command && item.strText.find('\t') == std::string::npos) {
            const std::string strKeys = AcceleratorKeyText(tables, item.nId);
            if (!strKeys.empty())
                item.strText += "\t" + strKeys;
        }
    }
}
