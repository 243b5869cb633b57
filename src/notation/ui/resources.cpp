#include "notation/ui/resources.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "platform/resources/MenuResources.h"
#include "platform/resources/Resources.h"
#include "platform/ui/CToolBar.h"
#include "platform/ui/WinDefs.h"

namespace {

constexpr int kButtonWidth = 16;
constexpr int kButtonHeight = 15;

// 3 x 5 pictures of the characters the buttons show, five rows of three from the top, '#' black.
struct CButtonGlyph
{
    char ch;
    const char* pszRows[5];
};

constexpr CButtonGlyph kGlyphs[] = {
    {'S', {".##", "#..", ".#.", "..#", "##."}},
    {'D', {"##.", "#.#", "#.#", "#.#", "##."}},
    {'E', {"###", "#..", "##.", "#..", "###"}},
    {'B', {"##.", "#.#", "##.", "#.#", "##."}},
    {'-', {"...", "...", "###", "...", "..."}},
    {'+', {"...", ".#.", "###", ".#.", "..."}},
    {'N', {"#.#", "###", "###", "###", "#.#"}},
    {'F', {"###", "#..", "##.", "#..", "#.."}},
    {'M', {"#.#", "###", "###", "#.#", "#.#"}},
    {'L', {"#..", "#..", "#..", "#..", "###"}},
    {'T', {"###", ".#.", ".#.", ".#.", ".#."}},
    {'1', {".#.", "##.", ".#.", ".#.", "###"}},
    {'2', {"##.", "..#", ".#.", "#..", "###"}},
    {'3', {"##.", "..#", ".#.", "..#", "##."}},
    {'4', {"#.#", "#.#", "###", "..#", "..#"}},
    {'6', {".##", "#..", "###", "#.#", "###"}},
    {'8', {"###", "#.#", "###", "#.#", "###"}},
    {'.', {"...", "...", "...", "...", ".#."}},
    {'Y', {"#.#", "#.#", ".#.", ".#.", ".#."}},
    {'C', {".##", "#..", "#..", "#..", ".##"}},
    {'X', {"#.#", "#.#", ".#.", "#.#", "#.#"}},
    {'H', {"#.#", "#.#", "###", "#.#", "#.#"}},
    {'P', {"##.", "#.#", "##.", "#..", "#.."}},
};

// The strip of one button per character: the glyph drawn twice as large, centred, black on
// the button face (colour 7 of the sixteen-colour table).
std::string ButtonStrip(std::string_view chars)
{
    const int nWidth = kButtonWidth * static_cast<int>(chars.size());
    std::string pixels(static_cast<size_t>(nWidth * kButtonHeight), '7');
    for (size_t b = 0; b < chars.size(); ++b) {
        const CButtonGlyph* pGlyph = nullptr;
        for (const CButtonGlyph& glyph : kGlyphs)
            if (glyph.ch == chars[b])
                pGlyph = &glyph;
        if (!pGlyph)
            continue;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 6; ++x) {
                if (pGlyph->pszRows[y / 2][x / 2] == '#')
                    pixels[static_cast<size_t>((y + 2) * nWidth + static_cast<int>(b) * kButtonWidth + 5 + x)] = '0';
            }
    }
    return pixels;
}

// A note of the resolution box on the window colour (silver): a filled head at the lower left,
// its stem up the right and nFlags flags.
std::string NotePicture(int nFlags)
{
    std::string pixels(static_cast<size_t>(kButtonWidth * kButtonHeight), '7');
    const auto set = [&pixels](int x, int y) { pixels[static_cast<size_t>(y * kButtonWidth + x)] = '0'; };
    for (int y = 10; y <= 13; ++y)
        for (int x = (y == 10 || y == 13) ? 6 : 5; x <= ((y == 10 || y == 13) ? 8 : 9); ++x)
            set(x, y);
    for (int y = 1; y <= 11; ++y)
        set(9, y);
    for (int f = 0; f < nFlags; ++f)
        for (int d = 0; d < 4; ++d)
            set(10 + d, 1 + 3 * f + d);
    return pixels;
}

}  // namespace

void RegisterStaffViewResources()
{
    static const CStringResource kStrings[] = {
        {IDS_STAFF_VIEW_NAME, "Нотный Стан"},
        {ID_VIEW_STAFF, "Open a new Staff view"},
        {IDS_STAFF_METER_TOO_LONG, "The Staff view cannot handle meters that are longer than 16 quarter notes"},
        {IDS_STAFF_CAPTION, "Staff"},
        {IDS_STAFF_TIED_HEAD, "Please click on the first of a series of tied noteheads"},
        {IDS_STAFF_ONE_TRACK, "Трек %d %s"},
        {IDS_STAFF_SEVERAL_TRACKS, "Много Дорожек"},
    };
    GetResources().RegisterStrings("notation-ui", kStrings);

    // Each key also with Shift.
    static const std::pair<char, UINT> kKeys[] = {
        {'1', ID_STAFF_NOTE_WHOLE},     {'2', ID_STAFF_NOTE_WHOLE + 1}, {'4', ID_STAFF_NOTE_WHOLE + 2},
        {'8', ID_STAFF_NOTE_WHOLE + 3}, {'6', ID_STAFF_NOTE_WHOLE + 4}, {'3', ID_STAFF_NOTE_WHOLE + 5},
        {static_cast<char>(0xBE), ID_STAFF_DOTTED}, {'S', ID_STAFF_TOOL_SELECT}, {'D', ID_STAFF_TOOL_DRAW},
        {'E', ID_STAFF_TOOL_ERASE},     {'B', ID_STAFF_TOOL_SCRUB},     {'F', ID_STAFF_FULL_LENGTH},
        {'M', ID_STAFF_TRIM_LENGTH},    {'N', ID_STAFF_SNAP},           {'P', ID_STAFF_TRIPLET},
        {'L', ID_STAFF_LAYOUT},         {'T', ID_STAFF_PICK_TRACKS},
    };
    static const auto kAccels = [] {
        std::array<ACCEL, 2 * std::size(kKeys) + 1> accels{};
        for (size_t i = 0; i < std::size(kKeys); ++i) {
            const WORD key = static_cast<BYTE>(kKeys[i].first);
            accels[2 * i] = {FVIRTKEY, key, static_cast<WORD>(kKeys[i].second)};
            accels[2 * i + 1] = {FVIRTKEY | FSHIFT, key, static_cast<WORD>(kKeys[i].second)};
        }
        accels.back() = {FVIRTKEY | FCONTROL, 'P', static_cast<WORD>(ID_STAFF_PRINT_CONFIG)};
        return accels;
    }();
    GetResources().RegisterAccelerators("notation-ui", IDR_STAFF_VIEW, kAccels);

    static const CToolBarResource kBars[] = {
        {IDR_STAFF_VIEW,
         {kButtonWidth, kButtonHeight,
          {ID_STAFF_TOOL_SELECT, ID_STAFF_TOOL_DRAW, ID_STAFF_TOOL_ERASE, ID_STAFF_TOOL_SCRUB, ID_SEPARATOR,
           ID_STAFF_ZOOM_OUT, ID_SEPARATOR, ID_STAFF_ZOOM_IN, ID_SEPARATOR, ID_STAFF_SNAP, ID_SEPARATOR, ID_SEPARATOR,
           ID_STAFF_FULL_LENGTH, ID_SEPARATOR, ID_STAFF_TRIM_LENGTH, ID_SEPARATOR, ID_SEPARATOR, ID_STAFF_LAYOUT,
           ID_STAFF_PICK_TRACKS}}},
        {IDR_STAFF_PALETTE,
         {kButtonWidth, kButtonHeight,
          {ID_STAFF_NOTE_WHOLE, ID_STAFF_NOTE_WHOLE + 1, ID_STAFF_NOTE_WHOLE + 2, ID_STAFF_NOTE_WHOLE + 3,
           ID_STAFF_NOTE_WHOLE + 4, ID_STAFF_NOTE_WHOLE + 5, ID_SEPARATOR, ID_STAFF_DOTTED, ID_STAFF_TRIPLET,
           ID_SEPARATOR, ID_SEPARATOR, ID_SEPARATOR, ID_STAFF_LYRIC, ID_STAFF_CHORD, ID_STAFF_EXPRESSION,
           ID_STAFF_HAIRPIN, ID_STAFF_PEDAL, ID_SEPARATOR, ID_SEPARATOR}}},
    };
    GetResources().RegisterToolBars("notation-ui", kBars);
    static const std::string kMainButtons = ButtonStrip("SDEB-+NFMLT");
    static const std::string kPaletteButtons = ButtonStrip("124863.TYCXHP");
    static const std::string kNotes[] = {NotePicture(0), NotePicture(1), NotePicture(2), NotePicture(3)};
    static const CBitmapResource kBitmaps[] = {
        {IDB_STAFF_NOTE04, kButtonWidth, kButtonHeight, kSixteenColourTable, kNotes[0].c_str()},
        {IDB_STAFF_NOTE04 + 1, kButtonWidth, kButtonHeight, kSixteenColourTable, kNotes[1].c_str()},
        {IDB_STAFF_NOTE04 + 2, kButtonWidth, kButtonHeight, kSixteenColourTable, kNotes[2].c_str()},
        {IDB_STAFF_NOTE04 + 3, kButtonWidth, kButtonHeight, kSixteenColourTable, kNotes[3].c_str()},
        {IDR_STAFF_VIEW, kButtonWidth * 11, kButtonHeight, kSixteenColourTable, kMainButtons.c_str()},
        {IDR_STAFF_PALETTE, kButtonWidth * 13, kButtonHeight, kSixteenColourTable, kPaletteButtons.c_str()},
    };
    GetResources().RegisterBitmaps("notation-ui", kBitmaps);

    GetResources().RegisterMenu(
        "notation-ui", IDR_STAFF_CONTEXT_MENU,
        {MenuPopup("", {MenuItem("MIDI PLUGIN ROOT", ID_STAFF_MIDI_PLUGIN_ROOT), MenuSeparator(),
                        MenuItem("Layout...", ID_STAFF_LAYOUT), MenuItem("Regenerate Tablature", 33279, true),
                        MenuItem("Export to ASCII Tab...", 33356), MenuSeparator(), MenuItem("Deglitch...", 33261),
                        MenuItem("Slide...", 32835), MenuItem("Quantize...", 32865),
                        MenuItem("Groove Quantize...", 32866), MenuItem("Interpolate...", 32867),
                        MenuItem("Length...", 32868), MenuItem("Retrograde", 32869), MenuItem("Transpose...", 32870),
                        MenuItem("Scale Velocity...", 32871), MenuItem("Fit to Time...", 32872),
                        MenuItem("Fit Improvisation", 32873)})});
    GetResources().RegisterMenu("notation-ui", IDR_STAFF_TRACKS_MENU,
                                {MenuPopup("", {MenuItem("Показать предыдущий трек(и)", ID_STAFF_PREVIOUS_TRACKS),
                                                MenuItem("Показать следующий трек(и)", ID_STAFF_NEXT_TRACKS)})});
}
