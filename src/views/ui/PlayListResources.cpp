/*
 * Registers what the play list's windows load by id: strings, keys, tool bar and its picture, drag
 * cursors and the delay dialog, all under the group "views". It must run before the play list's
 * template, view or dialog asks for any of them. The tables depend on each other and on other code
 * through ids, order and placeholders, so an entry can seldom be changed alone.
 */
#include "views/ui/PlayListResources.h"

#include "platform/resources/Resources.h"
#include "platform/ui/CToolBar.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/WinDefs.h"

void RegisterPlayListResources()
{
    // The tables are static and so remain valid after this function returns. Strings with %d are
    // used as formats with a single int, so each must keep exactly that one placeholder. The
    // letter in square brackets at the end of a command's text is its key in the accelerator table
    // below and must change with it. In the file filter '^' stands where the file dialog needs
    // '|'; CPlayListView::OnAddSong swaps them and adds the closing bars.
    static const CStringResource kStrings[] = {
        {IDR_PLAYLIST, "\nPlay List\nPlay List\nPlay List Sets (*.SET)\n.SET\nPlayList.Document\nPlay List Document"},
        {ID_PLAYLIST_ENABLE, "Enable Play List\nВключить Список Воспроизведения [E]"},
        {ID_PLAYLIST_NEXT, "Next Song\nСледующая Песня [N]"},
        {ID_PLAYLIST_REPEAT, "Repeat List\nПовторить Список [R]"},
        {ID_PLAYLIST_ADD, "Add Song\nДобавить Песню [A]"},
        {ID_PLAYLIST_REMOVE, "Remove Song\nУдалить Песню [D]"},
        {ID_PLAYLIST_DELAY, "Delay\nЗадержка [W]"},
        {ID_PLAYLIST_FULL_PATH, "Display Full Path Names\nПоказывать Полные Имена [F]"},
        {ID_PLAYLIST_STAY_ON_TOP, "Stay On Top\nKeep the Play List on top of other views [T]"},
        {IDS_PLAYLIST_CURRENT, "Текущий"},
        {IDS_PLAYLIST_NEXT, "Дальше"},
        {IDS_PLAYLIST_ADD_FILTER, "*.wrk;*.mid;*.mff;*.rmi;*.bun^*.wrk;*.mid;*.mff;*.rmi;*.bun^Zentrick^*.wrk^MIDI "
                                  "Files^*.mid;*.mff^Bundle Files^*.bun"},
        {IDS_PLAYLIST_ADD_TITLE, "Add Song to Play List"},
        {IDS_PLAYLIST_ADD_EXTENSION, "wrk"},
        {IDS_PLAYLIST_WAIT_SECONDS, "Wait %d seconds"},
        {IDS_PLAYLIST_ROW_WAIT_SECONDS, "(wait %d sec.)"},
        {IDS_PLAYLIST_ROW_WAIT_KEY, "(wait for keypress)"},
        {IDS_PLAYLIST_END, "----- End -----"},
        {IDS_PLAYLIST_TOO_MANY_SONGS, "This play list has more songs than a list can hold: only its first 10000 songs "
                                      "were opened."},
        {IDS_PLAYLIST_START_NEXT, "Start next song"},
        {IDS_PLAYLIST_OUT_OF_MEMORY, "Out of memory."},
    };
    // The limit of 10000 in the too-many-songs text is written out as plain words, not formatted
    // in from the reader, so a change of the reader's limit has to be made here as well.
    GetResources().RegisterStrings("views", kStrings);

    // Each letter works with or without Shift; Insert adds and Delete removes too.
    static const ACCEL kKeys[] = {
        {FVIRTKEY, 'E', ID_PLAYLIST_ENABLE},     {FVIRTKEY | FSHIFT, 'E', ID_PLAYLIST_ENABLE},
        {FVIRTKEY, 'N', ID_PLAYLIST_NEXT},       {FVIRTKEY | FSHIFT, 'N', ID_PLAYLIST_NEXT},
        {FVIRTKEY, 'R', ID_PLAYLIST_REPEAT},     {FVIRTKEY | FSHIFT, 'R', ID_PLAYLIST_REPEAT},
        {FVIRTKEY, 'A', ID_PLAYLIST_ADD},        {FVIRTKEY | FSHIFT, 'A', ID_PLAYLIST_ADD},
        {FVIRTKEY, VK_INSERT, ID_PLAYLIST_ADD},  {FVIRTKEY | FSHIFT, VK_INSERT, ID_PLAYLIST_ADD},
        {FVIRTKEY, 'D', ID_PLAYLIST_REMOVE},     {FVIRTKEY | FSHIFT, 'D', ID_PLAYLIST_REMOVE},
        {FVIRTKEY, VK_DELETE, ID_PLAYLIST_REMOVE}, {FVIRTKEY | FSHIFT, VK_DELETE, ID_PLAYLIST_REMOVE},
        {FVIRTKEY, 'W', ID_PLAYLIST_DELAY},      {FVIRTKEY | FSHIFT, 'W', ID_PLAYLIST_DELAY},
        {FVIRTKEY, 'F', ID_PLAYLIST_FULL_PATH},  {FVIRTKEY | FSHIFT, 'F', ID_PLAYLIST_FULL_PATH},
        {FVIRTKEY, 'T', ID_PLAYLIST_STAY_ON_TOP}, {FVIRTKEY | FSHIFT, 'T', ID_PLAYLIST_STAY_ON_TOP},
    };
    // An accelerator matches only the exact state of the modifiers, which is why each key has a
    // second row with FSHIFT; Ctrl or Alt with these letters matches none of the rows. The table
    // has the same id as the document string, and the view loads it by that id to translate keys
    // before its list sees them.
    GetResources().RegisterAccelerators("views", IDR_PLAYLIST, kKeys);

    // Ten entries, two of them separators, leave eight buttons. Separators take no picture, so the
    // eight images of 16 by 15 pixels follow the order of the buttons alone: ID_PLAYLIST_ADD,
    // after the first separator, uses the fourth image.
    static const CToolBarResource kToolBars[] = {
        {IDR_PLAYLIST_TOOLBAR,
         {16, 15, {ID_PLAYLIST_ENABLE, ID_PLAYLIST_NEXT, ID_PLAYLIST_REPEAT, ID_SEPARATOR, ID_PLAYLIST_ADD,
                   ID_PLAYLIST_REMOVE, ID_PLAYLIST_DELAY, ID_SEPARATOR, ID_PLAYLIST_FULL_PATH, ID_PLAYLIST_STAY_ON_TOP}}},
    };
    GetResources().RegisterToolBars("views", kToolBars);
    // Each button shows its command's key letter.
    static const char kPlayListButtons[] =
        "77777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777777"
        "77700000000007777770077777700777777000000007777777777000000777777770000000077777777007777770077777700000000007777770000000000777"
        "77700000000007777770077777700777777000000007777777777000000777777770000000077777777007777770077777700000000007777770000000000777"
        "77700777777777777770000777700777777007777770077777700777777007777770077777700777777007777770077777700777777777777777777007777777"
        "77700777777777777770000777700777777007777770077777700777777007777770077777700777777007777770077777700777777777777777777007777777"
        "77700777777777777770077007700777777007777770077777700777777007777770077777700777777007777770077777700777777777777777777007777777"
        "77700777777777777770077007700777777007777770077777700777777007777770077777700777777007777770077777700777777777777777777007777777"
        "77700000000777777770077770000777777000000007777777700000000007777770077777700777777007700770077777700000000777777777777007777777"
        "77700000000777777770077770000777777000000007777777700000000007777770077777700777777007700770077777700000000777777777777007777777"
        "77700777777777777770077777700777777007700777777777700777777007777770077777700777777007700770077777700777777777777777777007777777"
        "77700777777777777770077777700777777007700777777777700777777007777770077777700777777007700770077777700777777777777777777007777777"
        "77700777777777777770077777700777777007777007777777700777777007777770077777700777777007700770077777700777777777777777777007777777"
        "77700777777777777770077777700777777007777007777777700777777007777770077777700777777007700770077777700777777777777777777007777777"
        "77700000000007777770077777700777777007777770077777700777777007777770000000077777777770077007777777700777777777777777777007777777"
        "77700000000007777770077777700777777007777770077777700777777007777770000000077777777770077007777777700777777777777777777007777777";
    // The width is that of all images side by side, 8 buttons of 16 pixels = 128, and the height
    // is the 15 of the tool bar entry. A new button needs 16 more characters in each of the 15
    // rows and the width raised to 144.
    static const CBitmapResource kBitmaps[] = {
        {IDR_PLAYLIST_TOOLBAR, 128, 15, kSixteenColourTable, kPlayListButtons},
    };
    GetResources().RegisterBitmaps("views", kBitmaps);

    // The drag cursors: an arrow over a page, with a plus for a copy.
    static const CCursorResource kCursors[] = {
        {IDC_PLAYLIST_DRAGMOVE, 16, 16, 0, 0,
         "0..............."
         "00.............."
         "010............."
         "0110............"
         "01110..........."
         "011110.........."
         "0111110........."
         "01111110........"
         "0111000........."
         "0100.0000000...."
         "00...0111110...."
         ".....0111110...."
         ".....0111110...."
         ".....0111110...."
         ".....0000000...."
         "................"},
        {IDC_PLAYLIST_DRAGCOPY, 16, 16, 0, 0,
         "0..............."
         "00.............."
         "010............."
         "0110............"
         "01110..........."
         "011110.........."
         "0111110........."
         "01111110........"
         "0111000........."
         "0100.0000000...."
         "00...0110110...."
         ".....0000000...."
         ".....0110110...."
         ".....0110110...."
         ".....0000000...."
         "................"},
    };
    // CPlayListBox loads one of the two by id when a drag begins, depending on Ctrl, and goes back
    // to the plain arrow when the drag ends.
    GetResources().RegisterCursors("views", kCursors);

    constexpr DWORD kDialog = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    // The order of the controls is the tab order and also forms the groups: WS_GROUP on the first
    // radio button opens a group that lasts until the edit's WS_GROUP, so the three automatic
    // buttons exclude one another and the edit stands apart. The radio ids must stay consecutive,
    // since CPlayListDelayDlg checks a button by its offset from the first. ES_NUMBER keeps typed
    // text to digits, on which the dialog relies when it reads the seconds.
    static const CDialogResource kDialogs[] = {
        {IDD_PLAYLIST_DELAY,
         {"Задержка", kDialog, {0, 0, 186, 80}, "MS Shell Dlg", 8,
          {{"Button", "Без задержки", IDC_PLAYLIST_NO_DELAY, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, {7, 7, 110, 10}},
           {"Button", "Ждать нажатия", IDC_PLAYLIST_WAIT_KEY, BS_AUTORADIOBUTTON, {7, 21, 110, 10}},
           {"Button", "Ждать", IDC_PLAYLIST_WAIT, BS_AUTORADIOBUTTON, {7, 35, 50, 10}},
           {"Edit", "", IDC_PLAYLIST_SECONDS, ES_AUTOHSCROLL | ES_NUMBER | WS_BORDER | WS_TABSTOP | WS_GROUP,
            {60, 34, 30, 12}},
           {"Static", "Секунды", -1, SS_LEFT, {94, 36, 30, 8}},
           {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {129, 7, 50, 14}},
           {"Button", "Отмена", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, {129, 24, 50, 14}}}}},
    };
    GetResources().RegisterDialogs("views", kDialogs);
}
