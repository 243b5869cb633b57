/*
 * Keeps the colour table in one array for the process. Start-up calls CopyDefaultColors first and
 * LoadColorTable after it, because loading only replaces entries for which the registry has a
 * value. Entries are stored raw, and GetAppColor turns system-colour codes into real colours on
 * the way out, through the installed source.
 */
#include "uikit/ColorTable.h"

#include <cstring>

#include "foundation/RegKey.h"
#include "foundation/ResString.h"

namespace {

// The window layer's colour indexes for the six system-colour codes, in code order.
constexpr int kSysColorIndexOfCode[] = {5, 8, 15, 18, 20, 16};

struct CColorEntryDefault
{
    // The text of this string is also the registry value name, so changing the text cuts the entry
    // off from what users have saved.
    UINT nNameId;
    COLORREF crManyColors;   // displays of more than 65534 colours
    COLORREF crFewColors;
};

constexpr COLORREF kSysWindowColor = SysColorCode(kSysWindow);
constexpr COLORREF kSysWindowTextColor = SysColorCode(kSysWindowText);

// A row's position is the colour index callers use, so rows can't be reordered. The name ids don't
// run in step with the positions. The array size is fixed, so a forgotten row would compile and
// leave a zero entry at the end.
constexpr CColorEntryDefault kDefaults[kColorTableSize] = {
    {16653, kSysWindowColor, kSysWindowColor},
    {16654, kSysWindowTextColor, kSysWindowTextColor},
    {16655, RGB(192, 192, 192), RGB(0, 128, 128)},
    {16656, RGB(134, 157, 200), RGB(0, 0, 255)},
    {16657, RGB(0, 128, 255), RGB(255, 0, 255)},
    {16658, RGB(128, 0, 255), RGB(0, 128, 0)},
    {16659, RGB(255, 188, 188), RGB(128, 0, 0)},
    {16660, kSysWindowTextColor, RGB(0, 0, 0)},
    {16661, RGB(0, 64, 128), RGB(0, 0, 128)},
    {16662, RGB(255, 0, 128), RGB(0, 128, 0)},
    {16663, RGB(230, 155, 0), RGB(128, 128, 0)},
    {16664, RGB(255, 0, 0), RGB(0, 0, 255)},
    {16665, RGB(101, 131, 163), RGB(255, 0, 255)},
    {16666, RGB(255, 0, 255), RGB(128, 0, 0)},
    {16667, RGB(85, 66, 255), RGB(128, 0, 128)},
    {16834, RGB(255, 0, 0), RGB(255, 0, 0)},
    {16875, RGB(255, 0, 255), RGB(255, 0, 255)},
    {16878, RGB(255, 255, 255), RGB(0, 128, 128)},
    {17152, RGB(255, 204, 153), RGB(255, 204, 153)},
    {17419, RGB(0, 226, 197), RGB(0, 255, 0)},
    {17339, RGB(255, 255, 128), RGB(255, 255, 0)},
    {17340, RGB(255, 0, 128), RGB(255, 0, 0)},
    {18080, RGB(114, 128, 194), RGB(255, 0, 0)},
    {18081, RGB(149, 227, 160), RGB(0, 255, 0)},
    {18082, RGB(151, 136, 189), RGB(0, 0, 255)},
    {18083, RGB(249, 186, 91), RGB(255, 255, 0)},
    {18084, RGB(88, 160, 158), RGB(0, 255, 255)},
    {18085, RGB(217, 98, 98), RGB(255, 0, 255)},
    {18086, RGB(141, 164, 188), RGB(127, 0, 0)},
    {18087, RGB(147, 174, 154), RGB(0, 127, 0)},
    {18088, RGB(136, 189, 189), RGB(0, 0, 127)},
    {18089, RGB(220, 164, 221), RGB(127, 127, 0)},
    {17078, RGB(160, 160, 164), RGB(160, 160, 164)},
    {18107, RGB(95, 173, 220), RGB(127, 127, 254)},
    {18159, RGB(242, 168, 119), RGB(252, 131, 134)},
    {18270, RGB(20, 202, 211), RGB(127, 184, 192)},
    {18271, RGB(132, 214, 153), RGB(132, 214, 153)},
    {18272, RGB(190, 141, 217), RGB(190, 141, 217)},
    {18279, RGB(0, 255, 255), RGB(132, 191, 214)},
    {18280, RGB(206, 150, 177), RGB(206, 150, 177)},
    {18287, RGB(255, 255, 151), RGB(255, 255, 255)},
    {18288, RGB(255, 255, 128), RGB(180, 180, 60)},
    {18289, RGB(0, 255, 255), RGB(0, 0, 255)},
    {18317, RGB(101, 185, 112), RGB(101, 185, 112)},
    {18318, RGB(179, 125, 192), RGB(179, 125, 192)},
    {18238, RGB(173, 174, 179), RGB(173, 174, 179)},
};

// The registry stores positions in this list, so reordering it would change the meaning of saved
// assignments. Positions 16 to 21 are the six system-colour codes.
constexpr COLORREF kStandardColors[kStandardColorCount] = {
    RGB(0, 0, 0),       RGB(0, 0, 128),     RGB(0, 128, 0),     RGB(0, 128, 128),   RGB(128, 0, 0),
    RGB(128, 0, 128),   RGB(128, 128, 0),   RGB(128, 128, 128), RGB(192, 192, 192), RGB(0, 0, 255),
    RGB(0, 255, 0),     RGB(0, 255, 255),   RGB(255, 0, 0),     RGB(255, 0, 255),   RGB(255, 255, 0),
    RGB(255, 255, 255), SysColorCode(1),    SysColorCode(2),    SysColorCode(3),    SysColorCode(4),
    SysColorCode(5),    SysColorCode(6),
};

constexpr const char* kColorsKey = "Colors";
constexpr const char* kAssignmentsKey = "Color Assignments";
constexpr const char* kCustomColorsValue = "Custom Colors";

// All entries are 0, which is black, until the defaults are copied.
COLORREF g_colors[kColorTableSize] = {};
PFNSYSCOLOR g_pfnSysColor = nullptr;

bool IsValidIndex(int nIndex)
{
    return nIndex >= 0 && nIndex < kColorTableSize;
}

} // namespace

void SetSystemColorSource(PFNSYSCOLOR pfnSysColor)
{
    g_pfnSysColor = pfnSysColor;
}

// Overwrites the whole table, including loaded or edited colours. A display of 65536 colours gets
// the first set, one of 256 the second.
void CopyDefaultColors(DWORD dwDisplayColors)
{
    const bool bManyColors = dwDisplayColors > 65534;
    for (int i = 0; i < kColorTableSize; ++i)
        g_colors[i] = bManyColors ? kDefaults[i].crManyColors : kDefaults[i].crFewColors;
}

void LoadColorTable()
{
    const CRegKey assignments(kAssignmentsKey, FALSE);
    for (int i = 0; i < kColorTableSize; ++i) {
        // The default of -1 fails the range check below, so a missing value and a number outside
        // the list both leave the entry alone.
        const int nStandard = assignments.GetInt(LoadResString(nullptr, kDefaults[i].nNameId), -1);
        if (nStandard >= 0 && nStandard < kStandardColorCount)
            g_colors[i] = kStandardColors[nStandard];
    }
    const CRegKey colors(kColorsKey, FALSE);
    // This pass runs second and offers the current entry as its default, so an explicit colour
    // wins over an assignment and a missing one changes nothing. With assignment 12 and no
    // explicit colour, the entry ends as RGB(255, 0, 0). The value isn't range-checked, so it may
    // also be a system-colour code.
    for (int i = 0; i < kColorTableSize; ++i)
        g_colors[i] = static_cast<COLORREF>(
            colors.GetInt(LoadResString(nullptr, kDefaults[i].nNameId), static_cast<int>(g_colors[i])));
}

COLORREF GetColorTableValue(int nIndex)
{
    return g_colors[IsValidIndex(nIndex) ? nIndex : 0];
}

void SetColorTableValue(int nIndex, COLORREF crValue)
{
    if (IsValidIndex(nIndex))
        g_colors[nIndex] = crValue;
}

UINT GetColorNameId(int nIndex)
{
    return kDefaults[IsValidIndex(nIndex) ? nIndex : 0].nNameId;
}

// 0x30000000 answers 3. RGB(0, 0, 255) has lower bits set and answers 0, and so does plain black,
// whose top four bits are 0.
int GetSysColorCodeNumber(COLORREF cr)
{
    const DWORD dwCode = cr >> 28;
    if ((cr & 0x0FFFFFFF) != 0 || dwCode < kSysWindow || dwCode > kSysButtonShadow)
        return 0;
    return static_cast<int>(dwCode);
}

COLORREF ResolveColor(COLORREF cr)
{
    const int nCode = GetSysColorCodeNumber(cr);
    if (nCode == 0)
        return cr;
    // Codes start at 1 and the array at 0, hence the subtraction: code 3 reads element 2, which is
    // system index 15.
    return g_pfnSysColor ? g_pfnSysColor(kSysColorIndexOfCode[nCode - 1]) : RGB(0, 0, 0);
}

COLORREF GetAppColor(int nIndex)
{
    return ResolveColor(GetColorTableValue(nIndex));
}

COLORREF GetTrackColor(int nTrack)
{
    // Track 13 gives 22 + 3 = 25. Track numbers from 0 up stay within entries 22 to 31, so the ten
    // track rows must remain together in the table.
    return GetAppColor(kColorFirstTrack + nTrack % 10);
}

// nSize counts bytes, not colours: sixteen colours need 64.
void LoadCustomColors(COLORREF* pColors, int nSize)
{
    if (!pColors || nSize <= 0)
        return;
    std::memset(pColors, 0, static_cast<size_t>(nSize));
    const CRegKey colors(kColorsKey, FALSE);
    colors.GetBinary(kCustomColorsValue, pColors, nSize);
}

// Pass the same nSize as for loading, since a stored value of another size is not read back.
void SaveCustomColors(const COLORREF* pColors, int nSize)
{
    if (!pColors || nSize <= 0)
        return;
    CRegKey colors(kColorsKey, TRUE);
    colors.SetBinary(kCustomColorsValue, pColors, nSize);
}
