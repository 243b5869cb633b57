// Keystroke macros: the text is read left to right; a key name in braces presses and releases
// its key, any other character is typed as itself. Keys go to this program only, through the
// panels' key-output hooks.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>
#include <utility>

#include "panels/Action.h"
#include "panels/PanelSystemHooks.h"
#include "panels/PanelorixHost.h"
#include "platform/base/VirtualKeys.h"

namespace {

constexpr BYTE kVkTab = VK_TAB;
constexpr BYTE kVkShift = VK_SHIFT;
constexpr BYTE kVkAlt = VK_MENU;
constexpr BYTE kVkEscape = VK_ESCAPE;
constexpr BYTE kVkUp = VK_UP;
constexpr BYTE kVkDown = VK_DOWN;

enum EKeyMotion
{
    kPressAndRelease,
    kPress,
    kRelease
};

struct CKeyName
{
    const char* pszName;
    BYTE nKey;
    EKeyMotion motion;
};

// Each name includes its closing brace, so none is a prefix of another and the order of the rows
// does not matter. The plus and minus forms hold a key across others: "{+Shift}{Tab}{-Shift}"
// presses Shift, strikes Tab and then releases Shift.
constexpr CKeyName kKeyNames[] = {
    {"{Alt}", kVkAlt, kPressAndRelease},   {"{+Alt}", kVkAlt, kPress},
    {"{-Alt}", kVkAlt, kRelease},          {"{Shift}", kVkShift, kPressAndRelease},
    {"{+Shift}", kVkShift, kPress},        {"{-Shift}", kVkShift, kRelease},
    {"{Ctrl}", 17, kPressAndRelease},      {"{+Ctrl}", 17, kPress},
    {"{-Ctrl}", 17, kRelease},             {"{Up}", kVkUp, kPressAndRelease},
    {"{Down}", kVkDown, kPressAndRelease}, {"{Left}", 37, kPressAndRelease},
    {"{Right}", 39, kPressAndRelease},     {"{Enter}", 13, kPressAndRelease},
    {"{Tab}", kVkTab, kPressAndRelease},   {"{Add}", 107, kPressAndRelease},
    {"{Subtract}", 109, kPressAndRelease}, {"{Esc}", kVkEscape, kPressAndRelease},
};

// Transport names: a hardware command in mode 0, a key in the other modes.
struct CTransportName
{
    const char* pszName;
    const char* pszCommand;
    BYTE keys[3];   // modes 1, 2 and 3
};

constexpr CTransportName kTransportNames[] = {
    {"{FastDown}", "PrevMeas", {kVkUp, kVkUp, 219}},
    {"{FastUp}", "NextMeas", {kVkDown, kVkDown, 221}},
    {"{SlowDown}", "PrevTick", {kVkUp, kVkUp, 109}},
    {"{SlowUp}", "NextTick", {kVkDown, kVkDown, 107}},
};

// Tests whether text begins with name, ignoring case. The size test comes first because the loop
// indexes text by name's length. The casts keep bytes above 127 from reaching tolower as negative
// values, which it does not accept.
bool StartsWithName(std::string_view text, std::string_view name)
{
    if (text.size() < name.size())
        return false;
    for (size_t i = 0; i < name.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(name[i])))
            return false;
    }
    return true;
}

void Strike(BYTE nKey, EKeyMotion motion)
{
    if (motion != kRelease)
        PanelKeyEvent(nKey, FALSE);
    if (motion != kPress)
        PanelKeyEvent(nKey, TRUE);
}

// The code point at the front of UTF-8 text and its length in bytes; a byte that starts no
// well-formed sequence stands for itself.
std::pair<UINT, size_t> FrontCharacter(std::string_view text)
{
    const auto lead = static_cast<unsigned char>(text[0]);
    // The lead byte's top bits give the sequence length; 0 marks a byte that cannot start one,
    // such as a stray continuation byte. The caller must pass non-empty text, since text[0] is
    // read unchecked.
    const size_t nLength = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    if (nLength <= 1 || nLength > text.size())
        return {lead, 1};
    // The mask keeps the lead byte's payload bits and each continuation byte adds six more. For C3
    // A9, the lead gives 3, and 3 << 6 | 0x29 is 0xE9 with length 2.
    UINT nChar = lead & (0x7F >> nLength);
    for (size_t i = 1; i < nLength; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80)
            return {lead, 1};
        nChar = nChar << 6 | (next & 0x3F);
    }
    return {nChar, nLength};
}

}   // namespace

// Each turn of the loop consumes one item from the front of the text: a key name, a mode-dependent
// name, or else a single character. A brace that opens no known name is therefore typed as a
// character.
void SendKeystrokes(IPanelorixHostApp* pHost, const char* pszMacro)
{
    if (!pszMacro)
        return;
    int nMode = pHost ? pHost->GetHardwareMode() : 0;
    // The mode indexes the keys table below, so a value outside 0 to 3 falls back to 0, the same
    // mode as without a host.
    if (nMode < 0 || nMode > 3)
        nMode = 0;
    std::string_view text(pszMacro);
    while (!text.empty()) {
        bool bMatched = false;
        for (const CKeyName& name : kKeyNames) {
            if (StartsWithName(text, name.pszName)) {
                Strike(name.nKey, name.motion);
                text.remove_prefix(std::strlen(name.pszName));
                bMatched = true;
                break;
            }
        }
        if (bMatched)
            continue;
        if (StartsWithName(text, "{Next}")) {
            Strike(nMode == 1 ? kVkDown : kVkTab, kPressAndRelease);
            text.remove_prefix(6);
            continue;
        }
        if (StartsWithName(text, "{Prev}")) {
            if (nMode == 1) {
                Strike(kVkUp, kPressAndRelease);
            } else {
                // Shift stays down around the Tab strike, so the program sees Shift+Tab, the
                // reverse of {Next}.
                Strike(kVkShift, kPress);
                Strike(kVkTab, kPressAndRelease);
                Strike(kVkShift, kRelease);
            }
            text.remove_prefix(6);
            continue;
        }
        if (StartsWithName(text, "{Cancel}")) {
            Strike(nMode == 1 ? kVkAlt : kVkEscape, kPressAndRelease);
            text.remove_prefix(8);
            continue;
        }
        for (const CTransportName& name : kTransportNames) {
            // Compared without the closing brace.
            const std::string_view strName(name.pszName);
            if (!StartsWithName(text, strName.substr(0, strName.size() - 1)))
                continue;
            if (nMode == 0) {
                if (pHost)
                    pHost->SendHardwareCommand(name.pszCommand, 0);
            } else {
                // Mode 0 was handled above, so the index runs from 0 to 2: in mode 3, {FastDown}
                // strikes keys[2], which is 219.
                Strike(name.keys[nMode - 1], kPressAndRelease);
            }
            // The match left out the brace, so the text may end before it: "{FastUp" has 7
            // characters against the name's 8, and removing more than is left would be undefined.
            text.remove_prefix(std::min(text.size(), strName.size()));
            bMatched = true;
            break;
        }
        if (bMatched)
            continue;
        // Any other character is typed as itself, never taken for the key of the same code.
        const auto [nChar, nLength] = FrontCharacter(text);
        PanelTypeCharacter(nChar);
        // The length is at least 1 even for a malformed byte, so the loop always moves forward.
        text.remove_prefix(nLength);
    }
}
