#pragma once
// The program's table of 46 named, user-adjustable colours that every drawing part asks for by
// index. Start-up fills it with the default set for the display's colour depth and then reads
// the user's choices from the registry keys "Color Assignments" (an index into 22 standard
// colours) and "Colors" (an explicit colour, which wins). An entry may hold a system-colour
// code instead of a colour; the code is resolved on every call, so those entries follow the
// system colour scheme without a reload. The pens and brushes made from the table live with
// the window code (uikit/ui/ColorPens.h).
// Thread: user-interface thread only; one table for the process.
#include "platform/base/Types.h"

constexpr int kColorTableSize = 46;
constexpr int kStandardColorCount = 22;

// Entries the table's users name.
enum EAppColor
{
    kColorWindowBackground = 0,
    kColorWindowText = 1,
    kColorRules = 2,
    kColorMajorRules = 3,
    kColorEvents = 16,
    kColorFirstTrack = 22,
};

// A system-colour code: the top four bits 1 to 6, the rest 0. Codes are resolved through the
// system-colour source, by these indexes of the window layer's colour table.
constexpr COLORREF SysColorCode(int nCode)
{
    return static_cast<COLORREF>(nCode) << 28;
}
enum ESysColorCode
{
    kSysWindow = 1,
    kSysWindowText,
    kSysButtonFace,
    kSysButtonText,
    kSysButtonHighlight,
    kSysButtonShadow,
};

// Answers a system colour by its GetSysColor index. Until one is installed, codes resolve to
// black.
using PFNSYSCOLOR = COLORREF (*)(int nSysColorIndex);
void SetSystemColorSource(PFNSYSCOLOR pfnSysColor);

// Copies the built-in defaults: the first set for displays of more than 65534 colours, the
// second for fewer.
void CopyDefaultColors(DWORD dwDisplayColors);
// Reads "Color Assignments" and then "Colors" below the application's key; missing keys and
// values keep what the table holds.
void LoadColorTable();

// The entry's colour, a system-colour code resolved. An index outside the table answers entry
// 0, so a caller's slip never reads outside it.
COLORREF GetAppColor(int nIndex);
// The entry's value as stored: a colour or a system-colour code. The colour settings change
// entries in place; an index outside the table is ignored (reads answer entry 0).
COLORREF GetColorTableValue(int nIndex);
void SetColorTableValue(int nIndex, COLORREF crValue);
// The string id of the entry's name, which also names its registry values.
UINT GetColorNameId(int nIndex);
// The system-colour code's number (kSysWindow ... kSysButtonShadow), or 0 for a colour.
int GetSysColorCodeNumber(COLORREF cr);
// A system-colour code resolved; any other value unchanged.
COLORREF ResolveColor(COLORREF cr);
// Tracks share the ten track colours in turn: index 0, 10, 20 ... use entry 22.
COLORREF GetTrackColor(int nTrack);

// The colour picker's custom colours, the binary value "Custom Colors" under "Colors". Load
// clears the nSize bytes first and leaves them cleared when the value is missing or of another
// size.
void LoadCustomColors(COLORREF* pColors, int nSize);
void SaveCustomColors(const COLORREF* pColors, int nSize);
