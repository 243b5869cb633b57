#pragma once
// The program's resources, looked up by id: the string table (exact UTF-8 texts), menu
// templates and accelerator tables (MenuResources.h), dialog templates (DialogTemplate.h),
// small indexed bitmaps and tool bars.
// Each subsystem keeps the resources it names in its own resources.cpp, with one function that
// registers them all, for example
//     void RegisterEditingResources()
//     {
//         static const CStringResource kStrings[] = {{18090, "..."}, ...};
//         GetResources().RegisterStrings("editing", kStrings);
//         static const CDialogResource kDialogs[] = {
//             {IDD_TRACK_NAME, {"Имя дорожки", DS_MODALFRAME | WS_POPUP | WS_CAPTION,
//                               {0, 0, 186, 54}, "MS Sans Serif", 8,
//                               {{"Edit", "", IDC_NAME, ES_AUTOHSCROLL | WS_TABSTOP, {7, 7, 172, 14}},
//                                {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {75, 33, 50, 14}}}}},
//         };
//         GetResources().RegisterDialogs("editing", kDialogs);
//     }
// The program calls every subsystem's function at start-up, and tests call those of the
// libraries they use. The calls are explicit on purpose: a registering object in a static
// library is dropped by the linker unless something references it. Calling a registration
// twice does no harm; an id that two registrations give different contents is kept with the
// first contents and listed by GetConflicts, which a test over all registrations checks.
// Thread: registration and lookup may run on any thread.
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Types.h"
#include "platform/resources/DialogTemplate.h"
#include "platform/resources/MenuResources.h"
#include "platform/resources/ResourceTable.h"

struct CStringResource
{
    UINT nId;
    const char* pszText;            // UTF-8, never null
};

// A 16-colour bitmap as a program's resource holds one: its colour table and, for each pixel,
// one hexadecimal digit naming a table entry, rows from the top ("0F0F" "F0F0" ...).
struct CBitmapResource
{
    UINT nId;
    int nWidth;
    int nHeight;
    std::array<COLORREF, 16> colors;
    const char* pszPixels;          // nWidth x nHeight digits, never null
};

// The usual colour table of a 16-colour bitmap: black, maroon, green, olive, navy, purple,
// teal, silver, grey, red, lime, yellow, blue, fuchsia, aqua and white. A tool bar's silver
// becomes the button face when it is loaded.
constexpr std::array<COLORREF, 16> kSixteenColourTable = {
    RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),     RGB(128, 128, 0), RGB(0, 0, 128),   RGB(128, 0, 128),
    RGB(0, 128, 128),   RGB(192, 192, 192), RGB(128, 128, 128), RGB(255, 0, 0), RGB(0, 255, 0),   RGB(255, 255, 0),
    RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255),   RGB(255, 255, 255)};

// A registered 16-colour bitmap: the table index of each pixel, rows from the top.
struct CIndexedBitmap
{
    int nWidth = 0;
    int nHeight = 0;
    std::array<COLORREF, 16> colors{};
    std::vector<BYTE> indices;
    bool operator==(const CIndexedBitmap&) const = default;
};

// A tool bar as a program's resource holds one: the size of each image of its bitmap (the
// bitmap with the same id) and the command id of each button in order, 0 for a separator.
struct CToolBarTemplate
{
    int nImageWidth = 16;
    int nImageHeight = 15;
    std::vector<UINT> buttons;
    bool operator==(const CToolBarTemplate&) const = default;
};

struct CToolBarResource
{
    UINT nId;
    CToolBarTemplate toolBar;
};

// A cursor: its size, hot spot and one character per pixel, rows from the top: '0' black,
// '1' white, '.' transparent.
struct CCursorResource
{
    UINT nId;
    int nWidth;
    int nHeight;
    int xHotSpot;
    int yHotSpot;
    const char* pszPixels;          // nWidth x nHeight characters, never null
};

struct CCursorImage
{
    int nWidth = 0;
    int nHeight = 0;
    int xHotSpot = 0;
    int yHotSpot = 0;
    std::string pixels;
    bool operator==(const CCursorImage&) const = default;
};

class CResources
{
public:
    // owner names the registering subsystem in conflict reports.
    void RegisterStrings(std::string_view owner, std::span<const CStringResource> strings);
    // Null when nId has no string.
    const std::string* FindString(UINT nId) const;
    void RegisterDialogs(std::string_view owner, std::span<const CDialogResource> dialogs);
    // Null when nId has no dialog template.
    const CDialogTemplate* FindDialog(UINT nId) const;
    // The ids of every registered dialog template, ascending.
    std::vector<UINT> GetDialogIds() const;
    // Asserts that each bitmap has as many digits as pixels.
    void RegisterBitmaps(std::string_view owner, std::span<const CBitmapResource> bitmaps);
    // Null when nId has no bitmap.
    const CIndexedBitmap* FindBitmap(UINT nId) const;
    // Asserts that each cursor has as many characters as pixels.
    void RegisterCursors(std::string_view owner, std::span<const CCursorResource> cursors);
    // Null when nId has no cursor.
    const CCursorImage* FindCursor(UINT nId) const;
    void RegisterMenu(std::string_view owner, UINT nId, CMenuTemplate menu);
    // Null when nId has no menu.
    const CMenuTemplate* FindMenu(UINT nId) const;
    // The ids of every registered menu, ascending.
    std::vector<UINT> GetMenuIds() const;
    void RegisterAccelerators(std::string_view owner, UINT nId, std::span<const ACCEL> table);
    // Null when nId has no accelerator table.
    const CAcceleratorTable* FindAccelerators(UINT nId) const;
    // The ids of every registered accelerator table, ascending.
    std::vector<UINT> GetAcceleratorIds() const;
    void RegisterToolBars(std::string_view owner, std::span<const CToolBarResource> toolBars);
    // Null when nId has no tool bar.
    const CToolBarTemplate* FindToolBar(UINT nId) const;
    // The ids registered twice with different contents, of every kind.
    std::vector<CResourceConflict> GetConflicts() const;

private:
    CResourceTable<std::string> m_strings{"string"};
    CResourceTable<CDialogTemplate> m_dialogs{"dialog"};
    CResourceTable<CIndexedBitmap> m_bitmaps{"bitmap"};
    CResourceTable<CCursorImage> m_cursors{"cursor"};
    CResourceTable<CMenuTemplate> m_menus{"menu"};
    CResourceTable<CAcceleratorTable> m_accelerators{"accelerators"};
    CResourceTable<CToolBarTemplate> m_toolBars{"tool bar"};
};

// The program's one set of resources.
CResources& GetResources();

// Copies the text of string uID from the program's resources into lpBuffer with a
// terminator, cut to at most cchBufferMax - 1 bytes without splitting a UTF-8 character.
// Returns the bytes copied, without the terminator. A missing id gives 0 and an empty buffer;
// a null buffer or a size below 1 gives 0 and writes nothing.
int LoadString(UINT uID, LPSTR lpBuffer, int cchBufferMax);
