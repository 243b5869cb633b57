/*
 * Keeps the foundation library's texts in one constant table, each under its string id, and hands
 * the whole table to the program's resources under the name "foundation".
 */
#include "foundation/resources.h"

#include "platform/resources/Resources.h"

void RegisterFoundationResources()
{
    // The table is static, so it outlives the call. The key signature entries rely on the order of
    // their offsets: key -7 is at offset 0, key 0 at 7 and key 7 at 14.
    static const CStringResource kStrings[] = {
        {IDS_DB_UNIT, " dB"},
        {IDS_MINUS_INF, "-INF"},
        {IDS_PAN_LEFT, "%d%% Лев"},
        {IDS_PAN_RIGHT, "%d%% Прв"},
        {IDS_PAN_CENTRE, "0% C"},
        {IDS_SWITCH_ON, "В"},
        {IDS_SWITCH_OFF, "Вне"},
        {IDS_CREATE_FOLDER_PROMPT, "%s does not exist.\nWould you like to create it?"},
        {IDS_KEYSIG_FIRST + 0, "7 Flats (C-Flat)"},
        {IDS_KEYSIG_FIRST + 1, "6 Flats (G-Flat)"},
        {IDS_KEYSIG_FIRST + 2, "5 Flats (D-Flat)"},
        {IDS_KEYSIG_FIRST + 3, "4 Flats (A-Flat)"},
        {IDS_KEYSIG_FIRST + 4, "3 Flats (E-Flat)"},
        {IDS_KEYSIG_FIRST + 5, "2 Flats (B-Flat)"},
        {IDS_KEYSIG_FIRST + 6, "1 Flat (F)"},
        {IDS_KEYSIG_FIRST + 7, "C"},
        {IDS_KEYSIG_FIRST + 8, "1 Sharp (G)"},
        {IDS_KEYSIG_FIRST + 9, "2 Sharps (D)"},
        {IDS_KEYSIG_FIRST + 10, "3 Sharps (A)"},
        {IDS_KEYSIG_FIRST + 11, "4 Sharps (E)"},
        {IDS_KEYSIG_FIRST + 12, "5 Sharps (B)"},
        {IDS_KEYSIG_FIRST + 13, "6 Sharps (F-Sharp)"},
        {IDS_KEYSIG_FIRST + 14, "7 Sharps (C-Sharp)"},
    };
    GetResources().RegisterStrings("foundation", kStrings);
}
