/*
 * Hands the resource registry the event list's texts and its key table, both under the name
 * "midiviews". Each row carries its own id, so a text is tied to its id and not to its place in
 * the table. Both tables are static, so a repeated call passes the same arrays again.
 */
#include "midiviews/ui/resources.h"

#include "platform/resources/Resources.h"
#include "platform/ui/WinDefs.h"

void RegisterMidiViewsUiResources()
{
    // The format texts must keep their placeholders in type and order: the print heading takes a
    // string and then a number, the one-track caption a number. In the print font command's text,
    // the newline parts the status-bar prompt from the button's tip, as MFC does it.
    static const CStringResource kStrings[] = {
        {IDS_EVENT_COLUMN_MARK, " "},
        {IDS_EVENT_COLUMN_TRACK, "Трек"},
        {IDS_EVENT_COLUMN_HMSF, "HMSF"},
        {IDS_EVENT_COLUMN_MBT, "MBT"},
        {IDS_EVENT_COLUMN_CHANNEL, "Кнл"},
        {IDS_EVENT_COLUMN_KIND, "Тип"},
        {IDS_EVENT_COLUMN_DATA, "Дата"},
        {IDS_EVENT_COLUMN_SECOND, " "},
        {IDS_EVENT_COLUMN_THIRD, " "},
        {IDS_EVENT_NO_CHANNEL, "нет"},
        {IDS_EVENT_LIST_NAME, "События"},
        {IDS_EVENT_LIST_CAPTION, "События"},
        {IDS_EVENT_ONE_TRACK, "Трек %d"},
        {IDS_EVENT_SEVERAL_TRACKS, "Трект"},
        {IDS_EVENT_OUT_OF_MEMORY, "Out of memory."},
        {IDS_EVENT_PRINT_FACE, "Courier New"},
        {IDS_EVENT_PRINT_HEADING, "'%s'  Стр. %d"},
        {ID_EVENT_PRINT_FONT, "Configure Font for Printing.\nКонфигурация."},
        {ID_VIEW_EVENT_LIST, "Open a new Event List view"},
        // The kind names.
        {16724, "Замечание"},
        {16725, "KeyAft"},
        {16726, "Control"},
        {16727, "Patch"},
        {16728, "ChanAft"},
        {16729, "Wheel"},
        {16730, "SysxBank"},
        {16762, "Текст"},
        {16836, "Лирика"},
        {16837, "MCIcmd"},
        {16838, "Аудио"},
        {16853, "Exprsn"},
        {16854, "Шпилька"},
        {16855, "Аккорд"},
        {16990, "SysxData"},
        {16991, "RPN"},
        {16992, "NRPN"},
        {18163, "Shape"},
    };
    GetResources().RegisterStrings("midiviews", kStrings);

    // Plain keys; the view translates them only while no modifier is held.
    static const ACCEL kEventKeys[] = {
        {FVIRTKEY, 'N', ID_EVENT_KIND_FIRST},      {FVIRTKEY, 'K', ID_EVENT_KIND_FIRST + 1},
        {FVIRTKEY, 'C', ID_EVENT_KIND_FIRST + 2},  {FVIRTKEY, 'A', ID_EVENT_KIND_FIRST + 3},
        {FVIRTKEY, 'F', ID_EVENT_KIND_FIRST + 4},  {FVIRTKEY, 'B', ID_EVENT_KIND_FIRST + 5},
        {FVIRTKEY, 'Z', ID_EVENT_KIND_FIRST + 6},  {FVIRTKEY, 'P', ID_EVENT_KIND_FIRST + 7},
        {FVIRTKEY, 'S', ID_EVENT_KIND_FIRST + 8},  {FVIRTKEY, 'Y', ID_EVENT_KIND_FIRST + 9},
        {FVIRTKEY, 'X', ID_EVENT_KIND_FIRST + 10}, {FVIRTKEY, 'L', ID_EVENT_KIND_FIRST + 11},
        {FVIRTKEY, 'M', ID_EVENT_KIND_FIRST + 12}, {FVIRTKEY, 'U', ID_EVENT_KIND_FIRST + 13},
        {FVIRTKEY, 'E', ID_EVENT_KIND_FIRST + 14}, {FVIRTKEY, 'I', ID_EVENT_KIND_FIRST + 15},
        {FVIRTKEY, 'O', ID_EVENT_KIND_FIRST + 16}, {FVIRTKEY, 'H', ID_EVENT_KIND_SHAPE},
        {FVIRTKEY, 'V', ID_EVENT_MANAGER},         {FVIRTKEY, 'D', ID_EVENT_SHOW_ALL},
        {FVIRTKEY, VK_INSERT, ID_EVENT_INSERT},    {FVIRTKEY, VK_DELETE, ID_EVENT_DELETE},
        {FVIRTKEY, 'T', ID_EVENT_PICK_TRACKS},
    };
    // Letters are virtual-key codes here, so Caps Lock makes no difference. The kind keys add 0 to
    // 16 to ID_EVENT_KIND_FIRST: 'O' gives 33183 + 16 = 33199, the end of that range. An offset of
    // 17 would give 33200, which is ID_EVENT_MANAGER, so 'H' uses the separate id
    // ID_EVENT_KIND_SHAPE.
    GetResources().RegisterAccelerators("midiviews", IDR_EVENT_LIST, kEventKeys);
}
