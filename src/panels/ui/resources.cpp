/*
 * Supplies the fixed resources of the panel dialogs: message strings, dialog templates and
 * cursors, each under a numeric id, plus a table that turns resource names into ids.
 * RegisterPanelsUiResources hands the resources to the common store and has to run before they are
 * looked up there. Code that knows a resource by name goes through FindPanelResourceId, as
 * LoadPanelCursor does. The control ids tie a template to the code that reads its fields, so the
 * two must change together.
 */
#include <cstring>

#include "panels/ui/PanelDialogResources.h"
#include "panels/ui/WidgetPropertiesDlg.h"
#include "platform/resources/Resources.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/Cursor.h"
#include "uikit/ui/DragCursorPixels.h"

namespace {

// Shared by the dialogs that open on their own; IDD_WIDGET_BITMAP is a child template and sets its
// own style.
constexpr DWORD kDialogStyle = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kEditStyle = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
// A list to choose from that also takes a typed text.
constexpr DWORD kTargetListStyle = CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP;

// Pairs a resource name with its id. Dialogs and cursors share one table, so a name can stand for
// only one of them.
struct CNamedResource
{
    const char* pszName;
    UINT nId;
};

const CNamedResource kNamedResources[] = {
    {"PANEL_SAVE", IDD_PANEL_SAVE},
    {"PANEL_PASSWORD", IDD_PANEL_PASSWORD},
    {"Undo", IDD_PANEL_UNDO},
    {"WidgetProps", IDD_WIDGET_PROPS},
    {"WidgetAssign", IDD_WIDGET_ASSIGN},
    {"WIDGET_BITMAP", IDD_WIDGET_BITMAP},
    {"WidgetSnapGrid", IDD_WIDGET_SNAP_GRID},
    {"SPINCTRL_DRAG", IDC_SPINCTRL_DRAG},
    {"DRAGMOVE", IDC_PANEL_DRAGMOVE},
    {"DRAGCOPY", IDC_PANEL_DRAGCOPY},
};

}   // namespace

// Walks the table from the top and gives the id of the first exact match. "Undo" gives
// IDD_PANEL_UNDO, while "undo", an unknown name and a null pointer give 0, so 0 must stay unused
// as an id in the table.
UINT FindPanelResourceId(const char* pszName)
{
    for (const CNamedResource& resource : kNamedResources) {
        if (pszName && std::strcmp(resource.pszName, pszName) == 0)
            return resource.nId;
    }
    return 0;
}

// The name becomes an id first and LoadCursor then looks that id up; an unknown name arrives there
// as id 0.
HCURSOR LoadPanelCursor(const char* pszName)
{
    return LoadCursor(reinterpret_cast<HINSTANCE>(1), MAKEINTRESOURCE(FindPanelResourceId(pszName)));
}

void RegisterPanelsUiResources()
{
    // IDS_PANEL_NUMBER_RANGE is a format whose two %d take the lowest and the highest allowed
    // value in that order, as in "Number must be 1..1000."; a new wording has to keep both. The
    // bitmap filter separates label and patterns by a bar and ends in a double bar.
    static const CStringResource kStrings[] = {
        {IDS_PANEL_OUT_OF_MEMORY, "Out of memory."},
        {IDS_PANEL_NUMBER_RANGE, "Number must be %d..%d."},
        {IDS_PANEL_TRY_AGAIN, "Please try again."},
        {IDS_PANEL_BOX_OK, "OK"},
        {IDS_PANEL_BOX_CANCEL, "Отмена"},
        {IDS_PANEL_BOX_HELP, "Справка"},
        {IDS_PANEL_BOX_FONT, "MS Sans Serif"},
        {IDS_WIDGET_BITMAP_TITLE, "Widget Bitmap"},
        {IDS_WIDGET_BITMAP_FILTER, "Bitmap|*.BMP;*.DIB||"},
        {IDS_WIDGET_BITMAP_CANNOT_LOAD, "Cannot load file."},
        {IDS_WIDGET_ASSIGN_TRACK_LABEL, "Трек:"},
        {IDS_WIDGET_ASSIGN_PORT_LABEL, "Port:"},
    };
    GetResources().RegisterStrings("panels ui", kStrings);

    // Positions and sizes are in dialog units, so they scale with the font. IDD_PANEL_PASSWORD
    // takes its password in the control IDC_PANEL_NAME, not in IDC_PANEL_PASSWORD. In
    // IDD_WIDGET_ASSIGN the two lists lie on the same rectangle, so only one of them can be in use
    // at a time, and their label has an id of its own, so that its text can be changed. The height
    // of 120 includes the part that drops down. The bitmap template is a child without a caption,
    // made to sit inside another dialog.
    static const CDialogResource kDialogs[] = {
        {IDD_PANEL_SAVE,
         {"Сохранить панель", kDialogStyle, {0, 0, 232, 62}, "MS Sans Serif", 8,
          {{"Static", "Имя:", -1, SS_LEFT, {7, 9, 40, 8}},
           {"Edit", "", IDC_PANEL_NAME, kEditStyle, {50, 7, 120, 12}},
           {"Static", "Пароль:", -1, SS_LEFT, {7, 27, 40, 8}},
           {"Edit", "", IDC_PANEL_PASSWORD, kEditStyle | ES_PASSWORD, {50, 25, 120, 12}},
           {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {176, 7, 50, 14}},
           {"Button", "Отмена", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, {176, 24, 50, 14}},
           {"Button", "Справка", IDC_PANEL_HELP, BS_PUSHBUTTON | WS_TABSTOP, {176, 41, 50, 14}}}}},
        {IDD_PANEL_PASSWORD,
         {"Пароль", kDialogStyle, {0, 0, 232, 62}, "MS Sans Serif", 8,
          {{"Static", "Пароль автора панели:", -1, SS_LEFT, {7, 9, 160, 8}},
           {"Edit", "", IDC_PANEL_NAME, kEditStyle | ES_PASSWORD, {7, 22, 160, 12}},
           {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {176, 7, 50, 14}},
           {"Button", "Отмена", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, {176, 24, 50, 14}},
           {"Button", "Справка", IDC_PANEL_HELP, BS_PUSHBUTTON | WS_TABSTOP, {176, 41, 50, 14}}}}},
        {IDD_PANEL_UNDO,
         {"История правок панели", kDialogStyle, {0, 0, 220, 140}, "MS Sans Serif", 8,
          {{"ListBox", "", IDC_PANEL_UNDO_LIST,
            LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP, {7, 7, 150, 126}},
           {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {163, 7, 50, 14}},
           {"Button", "Отмена", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, {163, 24, 50, 14}},
           {"Button", "Справка", IDC_PANEL_HELP, BS_PUSHBUTTON | WS_TABSTOP, {163, 41, 50, 14}},
           {"Button", "Очистить...", IDC_PANEL_UNDO_CLEAR, BS_PUSHBUTTON | WS_TABSTOP, {163, 119, 50, 14}}}}},
        {IDD_WIDGET_BITMAP,
         {"", WS_CHILD | DS_CONTROL, {0, 0, 280, 30}, "MS Sans Serif", 8,
          {{"Static", "", -1, SS_ETCHEDHORZ, {7, 1, 266, 1}},
           {"Static", "Вы можете выбрать для использования образ По умолчанию для этого приспособления.", -1,
            SS_LEFT, {7, 5, 150, 24}},
           {"Button", "По умолчанию", IDC_WIDGET_BITMAP_DEFAULT, BS_PUSHBUTTON | WS_TABSTOP, {163, 6, 56, 14}},
           {"Button", "Нет", IDC_WIDGET_BITMAP_NONE, BS_PUSHBUTTON | WS_TABSTOP, {223, 6, 50, 14}}}}},
        {IDD_WIDGET_ASSIGN,
         {"Свойства приспособления", kDialogStyle, {0, 0, 284, 64}, "MS Sans Serif", 8,
          {{"Static", "Дорожка:", IDC_WIDGET_ASSIGN_LABEL, SS_LEFT, {7, 9, 40, 8}},
           {"ComboBox", "", IDC_WIDGET_ASSIGN_TRACKS, kTargetListStyle, {50, 7, 170, 120}},
           {"ComboBox", "", IDC_WIDGET_ASSIGN_PORTS, kTargetListStyle, {50, 7, 170, 120}},
           {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {227, 7, 50, 14}},
           {"Button", "Отмена", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, {227, 24, 50, 14}},
           {"Button", "Помощь", IDC_PANEL_HELP, BS_PUSHBUTTON | WS_TABSTOP, {227, 41, 50, 14}}}}},
        {IDD_WIDGET_SNAP_GRID,
         {"Привязка к сетке", kDialogStyle, {0, 0, 152, 63}, "MS Sans Serif", 8,
          {{"Static", "Горизонтал.:", -1, SS_LEFT, {7, 9, 48, 8}},
           {"Edit", "", IDC_SNAP_GRID_X, kEditStyle, {57, 7, 34, 12}},
           {"Static", "Вертикально:", -1, SS_LEFT, {7, 27, 48, 8}},
           {"Edit", "", IDC_SNAP_GRID_Y, kEditStyle, {57, 25, 34, 12}},
           {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {97, 7, 48, 14}},
           {"Button", "Отмена", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, {97, 24, 48, 14}},
           {"Button", "Помощь", IDC_PANEL_HELP, BS_PUSHBUTTON | WS_TABSTOP, {97, 41, 48, 14}}}}},
    };
    GetResources().RegisterDialogs("panels ui", kDialogs);

    // The spin's drag cursor: a double arrow pointing up and down with a bar across its middle.
    static const CCursorResource kCursors[] = {
        {IDC_SPINCTRL_DRAG, 16, 16, 7, 7,
         ".......0........"
         "......010......."
         ".....01110......"
         "....0111110....."
         "...000010000...."
         "......010......."
         "..00000100000..."
         "..01111111110..."
         "..00000100000..."
         "......010......."
         "...000010000...."
         "....0111110....."
         ".....01110......"
         "......010......."
         ".......0........"
         "................"},
        {IDC_PANEL_DRAGMOVE, 16, 16, 0, 0, DragMoveCursorPixels().c_str()},
        {IDC_PANEL_DRAGCOPY, 16, 16, 0, 0, DragCopyCursorPixels().c_str()},
    };
    // The literals of the up-and-down cursor join into one string of 16 rows of 16 characters, 256
    // in all, so each row must keep its length. The point 7, 7 lies in the middle of the bar: row
    // 7, column 7, counted from 0.
    GetResources().RegisterCursors("panels ui", kCursors);
    RegisterWidgetPropertiesResources();
}
