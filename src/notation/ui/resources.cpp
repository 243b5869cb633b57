/*
 * Builds the resources of the staff and lyrics views in code and hands them to the shared resource
 * registry under one name: texts, keys, tool bars, pictures, dialogs and menus. The button
 * pictures are drawn here too, by ButtonStrip and NotePicture, into strings of one colour digit
 * per pixel that the bitmap tables point at. A picture belongs to a button only by its place, so
 * the order of a bar's buttons and the letters of its strip must agree. Registering the staff
 * view's resources ends by registering the lyrics view's, so one call brings in both.
 */
#include "notation/ui/resources.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "platform/resources/MenuResources.h"
#include "platform/resources/Resources.h"
#include "platform/ui/CToolBar.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/WinDefs.h"

namespace {

// ButtonStrip and NotePicture place their pixels by fixed offsets that suit this 16 x 15 cell: a
// glyph of 6 x 10 pixels leaves 5 columns free on each side, 2 rows above and 3 below. A change of
// either size needs those offsets changed too.
constexpr int kButtonWidth = 16;
constexpr int kButtonHeight = 15;

// 3 x 5 pictures of the characters the buttons show, five rows of three from the top, '#' black.
struct CButtonGlyph
{
    char ch;
    // ButtonStrip reads columns 0 to 2 of each row without checking its length, so every row has
    // to be written out in full, with '.' for the blanks.
    const char* pszRows[5];
};

// Searched by character, so the order is free and a new glyph can go anywhere. If a character were
// listed twice, the later picture would be the one used, because the search does not stop at the
// first match.
constexpr CButtonGlyph kGlyphs[] = {
    {'S', {".##", "#..", ".#.", "..#", "##."}},
    {'D', {"##.", "#.#", "#.#", "#.#", "##."}},
    {'E', {"###", "#..", "##.", "#..", "###"}},
    {'B', {"##.", "#.#", "##.", "#.#", "##."}},
    {'A', {".#.", "#.#", "###", "#.#", "#.#"}},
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
    // The buttons lie side by side in one wide picture, so a pixel row runs through all of them.
    // Eleven characters give a row of 176 pixels and 2640 digits in all.
    const int nWidth = kButtonWidth * static_cast<int>(chars.size());
    std::string pixels(static_cast<size_t>(nWidth * kButtonHeight), '7');
    for (size_t b = 0; b < chars.size(); ++b) {
        const CButtonGlyph* pGlyph = nullptr;
        for (const CButtonGlyph& glyph : kGlyphs)
            if (glyph.ch == chars[b])
                pGlyph = &glyph;
        // A character without a glyph leaves its button blank but still takes up its 16 columns,
        // so the pictures after it stay with their own buttons.
        if (!pGlyph)
            continue;
        // Halving y and x makes each cell of the 3 x 5 glyph cover a square of 2 x 2 pixels: rows
        // 0 and 1 both read glyph row 0, rows 8 and 9 read row 4.
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 6; ++x) {
                // For the D in "SDEB-+NFMLT", b is 1 and nWidth 176. Its top left cell is '#', so
                // x = 0, y = 0 sets index 2 * 176 + 16 + 5 = 373, which is row 2, column 21 of the
                // strip.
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
    // There is no range check: x must stay within 0 to 15 and y within 0 to 14. Too large an x
    // would land in the next row, too large a y beyond the string.
    const auto set = [&pixels](int x, int y) { pixels[static_cast<size_t>(y * kButtonWidth + x)] = '0'; };
    // The head is four rows high. Its top and bottom rows span columns 6 to 8 and the two between
    // them 5 to 9, which rounds the corners.
    for (int y = 10; y <= 13; ++y)
        for (int x = (y == 10 || y == 13) ? 6 : 5; x <= ((y == 10 || y == 13) ? 8 : 9); ++x)
            set(x, y);
    // The stem stands in column 9, the head's right edge, and runs down to row 11, where the head
    // is at its full width, so that the two join without a gap.
    for (int y = 1; y <= 11; ++y)
        set(9, y);
    // Each flag is a diagonal of four pixels going down to the right from the stem, three rows
    // below the one before. The third flag (f = 2) runs from (10, 7) to (13, 10). Four flags still
    // fit, ending in row 13; a fifth would reach row 16, outside the picture.
    for (int f = 0; f < nFlags; ++f)
        for (int d = 0; d < 4; ++d)
            set(10 + d, 1 + 3 * f + d);
    return pixels;
}

}  // namespace

// Registers what the staff view needs and then the lyrics view's resources, so a caller of this
// function does not need to call the other one. The tables are static locals, built on the first
// call in the order they are written; the bitmap table relies on that order, as it takes pointers
// from the strings built just before it.
void RegisterStaffViewResources()
{
    // A translated text must keep its placeholders in number, type and order: IDS_STAFF_ONE_TRACK
    // takes a number and then a string. The ids written as a first id plus n form unbroken runs,
    // 18 percussion texts, 7 clefs and 6 font targets, so a text put in the middle of a run shifts
    // the meaning of every index after it. A text under a command's own id, such as ID_VIEW_STAFF,
    // describes that command.
    static const CStringResource kStrings[] = {
        {IDS_STAFF_VIEW_NAME, "Нотный Стан"},
        {ID_VIEW_STAFF, "Open a new Staff view"},
        {IDS_STAFF_METER_TOO_LONG, "The Staff view cannot handle meters that are longer than 16 quarter notes"},
        {IDS_STAFF_CAPTION, "Staff"},
        {IDS_STAFF_TIED_HEAD, "Please click on the first of a series of tied noteheads"},
        {IDS_STAFF_ONE_TRACK, "Трек %d %s"},
        {IDS_STAFF_SEVERAL_TRACKS, "Много Дорожек"},
        {IDS_STAFF_STAVES_DO_NOT_FIT, "At this rastral size, %d staves cannot fit on a page.  Try fewer staves, smaller "
                                      "rastral size, or portrait orientation"},
        {IDS_STAFF_MEASURE_TOO_WIDE,
         "Measure %u is too wide to fit on a line.  Try smaller rastral size or landscape orientation."},
        {IDS_STAFF_PREVIEW_CONFIG, "Конфигурация..."},
        {IDS_STAFF_DRAW_NOTES, "The Draw tool will now work on note events of this size."},
        {IDS_STAFF_DRAW_LYRICS, "The Draw tool will now work on lyric events."},
        {IDS_STAFF_DRAW_CHORDS, "The Draw tool will now work on chord events."},
        {IDS_STAFF_DRAW_EXPRESSIONS, "The Draw tool will now work on expression events."},
        {IDS_STAFF_DRAW_HAIRPINS, "The Draw tool will now work on hairpin events."},
        {IDS_STAFF_DRAW_PEDALS, "The Draw tool will now work on pedal events."},
        {IDS_STAFF_TOO_MANY_STAVES, "Exceeded max # of staves (%d)"},
        {IDS_PERC_RECOMMENDED_FIRST + 0, "Tom 10 of 10"},
        {IDS_PERC_RECOMMENDED_FIRST + 1, "Hi-hat Foot, Tom 8 of 8, 9 of 9, 9 of 10"},
        {IDS_PERC_RECOMMENDED_FIRST + 2, "Bass 2"},
        {IDS_PERC_RECOMMENDED_FIRST + 3, "Bass"},
        {IDS_PERC_RECOMMENDED_FIRST + 4, "Tom 4 of 4, 5 of 5, 6 of 6, 7 of 7, 7 of 8, 8 of 9, 8 of 10 "},
        {IDS_PERC_RECOMMENDED_FIRST + 5, "Tom 1 of 1, 2 of 2, 3 of 3, 3 of 4, 4 of 5, 5 of 6, 6 of 7, 6 of 8, 7 of 9, 7 of 10"},
        {IDS_PERC_RECOMMENDED_FIRST + 6, "Tom 4 of 6, 5 of 7, 5 of 8, 6 of 9, 6 of 10"},
        {IDS_PERC_RECOMMENDED_FIRST + 7, "Snare"},
        {IDS_PERC_RECOMMENDED_FIRST + 8, "Ride 2, Tom 2 of 3, 2 of 4, 3 of 5, 3 of 6, 4 of 7, 4 of 8, 5 of 9, 5 of 10"},
        {IDS_PERC_RECOMMENDED_FIRST + 9, "Cowbell, Hi-hat 2 Hand, Tom 1 of 2, 1 of 3, 1 of 4, 2 of 5, 2 of 6, 3 of 7, 3 of 8, 4 of 9, 4 of 10"},
        {IDS_PERC_RECOMMENDED_FIRST + 10, "Ride 1, Tom 1 of 5, 1 of 6, 2 of 7, 2 of 8, 3 of 9, 3 of 10"},
        {IDS_PERC_RECOMMENDED_FIRST + 11, "Hi-hat Hand (circle(d) indicates open), Tom 1 of 7, 1 of 8, 2 of 9, 2 of 10"},
        {IDS_PERC_RECOMMENDED_FIRST + 12, "Crash 1, Tom 1 of 9, 1 of 10"},
        {IDS_PERC_RECOMMENDED_FIRST + 13, "Crash 2"},
        {IDS_PERC_RECOMMENDED_FIRST + 14, "Crash 3"},
        {IDS_PERC_RECOMMENDED_FIRST + 15, "Crash 4"},
        {IDS_PERC_RECOMMENDED_FIRST + 16, "additional cymbal"},
        {IDS_PERC_RECOMMENDED_FIRST + 17, "additional cymbal"},
        {IDS_PERC_CLEAR_QUESTION, "Clear all percussion key assignments for this track?"},
        {IDS_PERC_SHEET_CAPTION, "Percussion Notation Key"},
        {IDS_CHORD_CANNOT_SAVE, "Cannot save file"},
        {IDS_CHORD_GROUP_DEFAULT, "Guitar"},
        {IDS_CHORD_IMPORT_FILTER, "Chord Library (*.liw)|*.liw;*.LIW|All Files (*.*)|*.*||"},
        {IDS_CHORD_IMPORT_PROGRESS, "Chord Import"},
        {IDS_CHORD_IMPORT_TITLE, "Import Chord Library"},
        {IDS_CHORD_FRET_LABEL, "Enter fret number"},
        {IDS_CHORD_FRET_CAPTION, "Chord Fret Number"},
        {IDS_CHORD_DELETE_GROUP, "Delete chord list '%s'?"},
        {IDS_CHORD_DELETE_CHORD, "Delete this chord '%s' from chord list '%s'?"},
        {IDS_CHORD_LIBRARY_DAMAGED,
         "The chord library could not be read completely. It is kept beside itself as a \".damaged\" copy "
         "before the library is saved again."},
        {IDS_STAFF_CLEF_FIRST, "Treble"},
        {IDS_STAFF_CLEF_FIRST + 1, "Bass"},
        {IDS_STAFF_CLEF_FIRST + 2, "Treble/Bass"},
        {IDS_STAFF_CLEF_FIRST + 3, "Alto"},
        {IDS_STAFF_CLEF_FIRST + 4, "Tenor"},
        {IDS_STAFF_CLEF_FIRST + 5, "Octave-treble"},
        {IDS_STAFF_CLEF_FIRST + 6, "Percussion"},
        {IDS_STAFF_CLEF_OCTAVE_BASS, "8va Bass"},
        {IDS_STAFF_UNTITLED_TRACK, "Untitled -- %d"},
        {IDS_STAFF_CLEF_LINE_PERCUSSION, "Лине Перкуссии"},
        {IDS_STAFF_FONT_TARGET_FIRST, "Track names"},
        {IDS_STAFF_FONT_TARGET_FIRST + 1, "Measure numbers"},
        {IDS_STAFF_FONT_TARGET_FIRST + 2, "Lyric text"},
        {IDS_STAFF_FONT_TARGET_FIRST + 3, "Expression text"},
        {IDS_STAFF_FONT_TARGET_FIRST + 4, "Chord text"},
        {IDS_STAFF_FONT_TARGET_FIRST + 5, "Triplet numbers"},
    };
    // The lyrics view's texts are registered later under the same name, so a further table for a
    // name has to add to the earlier one, not replace it. The same holds for the keys, tool bars,
    // bitmaps and menus below.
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
    // Turns the key list into the accelerator table. Digits and capital letters serve as their own
    // virtual key codes, and 0xBE is the code of the period key. A key added to kKeys needs no
    // other change here, since the table's size and the loop both follow the list.
    static const auto kAccels = [] {
        // Two entries for each key and one more for Ctrl+P: the 17 keys above give 35.
        std::array<ACCEL, 2 * std::size(kKeys) + 1> accels{};
        for (size_t i = 0; i < std::size(kKeys); ++i) {
            // 0xBE does not fit a signed char and is held there as a negative number. Going
            // through BYTE first gives 0x00BE; a direct cast to WORD would extend the sign to
            // 0xFFBE, and the period key would never match.
            const WORD key = static_cast<BYTE>(kKeys[i].first);
            // Windows compares the modifier keys exactly, so the plain entry does not fire while
            // Shift is down and each key needs its second entry. S, at i = 7, fills places 14 and
            // 15.
            accels[2 * i] = {FVIRTKEY, key, static_cast<WORD>(kKeys[i].second)};
            accels[2 * i + 1] = {FVIRTKEY | FSHIFT, key, static_cast<WORD>(kKeys[i].second)};
        }
        // The loop fills places 0 to 33 and leaves this last one free. Ctrl+P does not clash with
        // P for the triplet, because the modifiers differ.
        accels.back() = {FVIRTKEY | FCONTROL, 'P', static_cast<WORD>(ID_STAFF_PRINT_CONFIG)};
        return accels;
    }();
    // Most of these keys are bare digits and letters, which would be taken as commands before a
    // text field saw them. That is why the frame puts the table aside while the duration field has
    // the focus.
    GetResources().RegisterAccelerators("notation-ui", IDR_STAFF_VIEW, kAccels);

    // Each list gives a bar's places from left to right. Separators take a place in the bar but no
    // picture, so the main bar has 11 pictures and the palette 13. Adding, removing or moving a
    // button needs the same change in the strip's letters below, and a new count needs the
    // bitmap's width changed as well.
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
    // One letter for each button of the main bar, in the bar's order with the separators left out.
    // Here N stands on the snap button and T on the pick-tracks button, as on their keys.
    static const std::string kMainButtons = ButtonStrip("SDEB-+NFMLT");
    // The letters follow the palette's buttons and are not always their keys: the triplet button
    // shows T but its key is P, while the P at the end is the pedal button.
    static const std::string kPaletteButtons = ButtonStrip("124863.TYCXHP");
    // Quarter, eighth, sixteenth and thirty-second note, from no flag to three. The order must
    // match the ids from IDB_STAFF_NOTE04 to IDB_STAFF_NOTE04 + 3, since the resolution box tells
    // its items apart by bitmap id.
    static const std::string kNotes[] = {NotePicture(0), NotePicture(1), NotePicture(2), NotePicture(3)};
    // Width times height must equal the length of the digit string: 11 buttons make 176 x 15 =
    // 2640 digits, 13 make 208 x 15 = 3120. A width that is too small would shift every row
    // against the one above; one too large would run past the string's end. The pointers stay good
    // because the strings are static and are not changed afterwards.
    static const CBitmapResource kBitmaps[] = {
        {IDB_STAFF_NOTE04, kButtonWidth, kButtonHeight, kSixteenColourTable, kNotes[0].c_str()},
        {IDB_STAFF_NOTE04 + 1, kButtonWidth, kButtonHeight, kSixteenColourTable, kNotes[1].c_str()},
        {IDB_STAFF_NOTE04 + 2, kButtonWidth, kButtonHeight, kSixteenColourTable, kNotes[2].c_str()},
        {IDB_STAFF_NOTE04 + 3, kButtonWidth, kButtonHeight, kSixteenColourTable, kNotes[3].c_str()},
        {IDR_STAFF_VIEW, kButtonWidth * 11, kButtonHeight, kSixteenColourTable, kMainButtons.c_str()},
        {IDR_STAFF_PALETTE, kButtonWidth * 13, kButtonHeight, kSixteenColourTable, kPaletteButtons.c_str()},
    };
    GetResources().RegisterBitmaps("notation-ui", kBitmaps);

    // Without ES_AUTOHSCROLL an edit field takes no more characters than fit its width.
    constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
    constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
    constexpr DWORD kDialog = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    // The user can pick from such a list but not type into it. As CBS_SORT is not set, added items
    // keep the order in which they were added, so an item's index can stand for its meaning.
    constexpr DWORD kDropList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
    // LBS_NOTIFY makes the list tell its dialog of selection changes and double-clicks. LBS_SORT
    // is left out, so here too the rows stay in the order they are added.
    constexpr DWORD kPercList = LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP;
    // The lyric and the expression dialog differ only in their caption and share the control ids,
    // so a change here alters both. Rectangles are x, y, width and height in dialog units: the
    // buttons at 143 with a width of 50 end at 193, which leaves a margin of 7 in the 200 wide
    // dialog. Labels have the id -1, as nothing needs to find them.
    const auto textDialog = [](const char* pszCaption) {
        return CDialogTemplate{pszCaption, kDialog, {0, 0, 200, 62}, "MS Shell Dlg", 8,
                               {{"Static", "Время:", -1, SS_LEFT, {7, 9, 36, 8}},
                                {"Edit", "", IDC_STAFF_MARK_TIME, kEdit, {45, 7, 80, 12}},
                                {"Static", "Текст:", -1, SS_LEFT, {7, 27, 36, 8}},
                                {"Edit", "", IDC_STAFF_MARK_TEXT, kEdit, {45, 25, 80, 12}},
                                {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {143, 7, 50, 14}},
                                {"Button", "Отмена", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, {143, 24, 50, 14}},
                                {"Button", "Помощь", IDC_STAFF_DIALOG_HELP, BS_PUSHBUTTON | WS_TABSTOP, {143, 41, 50, 14}}}};
    };
    // The order of the controls is also the Tab order and decides the radio groups. A group starts
    // at a control with WS_GROUP and lasts until the next one that has it, so the control after
    // the last radio button carries WS_GROUP as well: the length field after the two hairpin
    // directions, OK after the seven chord fingers. Without it the group would run on into the
    // controls that follow. Radio buttons of one group have consecutive ids, and a new choice
    // belongs at the end of its run.
    static const CDialogResource kDialogs[] = {
        {IDD_STAFF_LYRIC_PROPS, textDialog("Свойства лирики")},
        {IDD_STAFF_EXPRESSION_PROPS, textDialog("Свойства текста выражения")},
        {IDD_STAFF_HAIRPIN_PROPS,
         {"Свойства шпильки", kDialog, {0, 0, 200, 76}, "MS Shell Dlg", 8,
          {{"Static", "Время:", -1, SS_LEFT, {7, 9, 36, 8}},
           {"Edit", "", IDC_STAFF_MARK_TIME, kEdit, {45, 7, 80, 12}},
           {"Button", "< Крещендо", IDC_STAFF_HAIRPIN_CRESCENDO, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP,
            {45, 25, 80, 10}},
           {"Button", "> Диминуэндо", IDC_STAFF_HAIRPIN_DIMINUENDO, BS_AUTORADIOBUTTON, {45, 37, 80, 10}},
           {"Static", "Длина:", -1, SS_LEFT, {7, 55, 36, 8}},
           {"Edit", "", IDC_STAFF_HAIRPIN_LENGTH, kEdit | WS_GROUP, {45, 53, 80, 12}},
           {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {143, 7, 50, 14}},
           {"Button", "Отмена", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, {143, 24, 50, 14}},
           {"Button", "Помощь", IDC_STAFF_DIALOG_HELP, BS_PUSHBUTTON | WS_TABSTOP, {143, 41, 50, 14}}}}},
        {IDD_CHORD_PROPS,
         {"Свойства аккорда", kDialog, {0, 0, 250, 180}, "MS Shell Dlg", 8,
          {{"Static", "Имя:", -1, SS_LEFT, {7, 9, 36, 8}},
           {"ComboBox", "", IDC_CHORD_NAME, CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, {45, 7, 80, 120}},
           {"Static", "Список:", -1, SS_LEFT, {7, 27, 36, 8}},
           {"ComboBox", "", IDC_CHORD_GROUP, CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, {45, 25, 80, 120}},
           {"Static", "Время:", -1, SS_LEFT, {7, 45, 36, 8}},
           {"Edit", "", IDC_CHORD_TIME, kEdit, {45, 43, 80, 12}},
           {"Button", "", IDC_CHORD_GRID_FRAME, BS_GROUPBOX, {7, 60, 150, 113}},
           {"Static", "Палец:", IDC_CHORD_FINGER_LABEL, SS_LEFT, {163, 60, 30, 8}},
           {"Button", "1", IDC_CHORD_FINGER_FIRST, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, {163, 72, 20, 10}},
           {"Button", "2", IDC_CHORD_FINGER_FIRST + 1, BS_AUTORADIOBUTTON, {163, 84, 20, 10}},
           {"Button", "3", IDC_CHORD_FINGER_FIRST + 2, BS_AUTORADIOBUTTON, {163, 96, 20, 10}},
           {"Button", "4", IDC_CHORD_FINGER_FIRST + 3, BS_AUTORADIOBUTTON, {163, 108, 20, 10}},
           {"Button", "T", IDC_CHORD_FINGER_FIRST + 4, BS_AUTORADIOBUTTON, {163, 120, 20, 10}},
           {"Button", "O", IDC_CHORD_FINGER_FIRST + 5, BS_AUTORADIOBUTTON, {163, 132, 20, 10}},
           {"Button", "X", IDC_CHORD_FINGER_FIRST + 6, BS_AUTORADIOBUTTON, {163, 144, 20, 10}},
           {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, {191, 7, 52, 14}},
           {"Button", "Отмена", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, {191, 24, 52, 14}},
           {"Button", "Сохранить", IDC_CHORD_SAVE, BS_PUSHBUTTON | WS_TABSTOP, {133, 7, 50, 14}},
           {"Button", "Удалить", IDC_CHORD_DELETE, BS_PUSHBUTTON | WS_TABSTOP, {133, 24, 50, 14}},
           {"Button", "Импорт...", IDC_CHORD_IMPORT, BS_PUSHBUTTON | WS_TABSTOP, {133, 41, 50, 14}},
           {"Button", "Новая сетка", IDC_CHORD_NEW_GRID, BS_PUSHBUTTON | WS_TABSTOP, {191, 72, 52, 14}},
           {"Button", "Удалить сетку", IDC_CHORD_DELETE_GRID, BS_PUSHBUTTON | WS_TABSTOP, {191, 89, 52, 14}},
           {"Button", "Играть", IDC_CHORD_PLAY, BS_PUSHBUTTON | WS_TABSTOP, {191, 106, 52, 14}},
           {"Button", "Помощь", IDC_STAFF_DIALOG_HELP, BS_PUSHBUTTON | WS_TABSTOP, {191, 41, 52, 14}}}}},
        {IDD_PERCUSSION_BINDINGS,
         {"Связь ударников", WS_CHILD | WS_CAPTION | DS_CONTROL, {0, 0, 330, 200}, "MS Shell Dlg", 8,
          {{"Static", "MIDI ноты", -1, SS_LEFT, {7, 7, 90, 8}},
           {"ListBox", "", IDC_PERC_KEYS, kPercList, {7, 17, 90, 118}},
           {"Static", "Отобразить как", -1, SS_LEFT, {115, 7, 60, 8}},
           {"ListBox", "", IDC_PERC_POSITIONS, kPercList, {115, 17, 60, 110}},
           {"Static", "по умолч.", -1, SS_LEFT, {115, 131, 60, 8}},
           {"ListBox", "", IDC_PERC_DEFAULT, kPercList, {115, 141, 60, 16}},
           {"Static", "", IDC_PERC_PREVIEW_ROOM, SS_LEFT, {185, 17, 138, 60}},
           {"Static", "Рекомендовано для:", -1, SS_LEFT, {7, 176, 80, 8}},
           {"Static", "", IDC_PERC_RECOMMENDED, SS_LEFT, {90, 176, 233, 20}},
           {"Button", "Тип заголовка", -1, BS_GROUPBOX, {185, 80, 68, 76}},
           {"Button", "Стандарт", IDC_PERC_HEAD_FIRST, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, {189, 90, 60, 10}},
           {"Button", "X и алмаз", IDC_PERC_HEAD_FIRST + 1, BS_AUTORADIOBUTTON, {189, 102, 60, 10}},
           {"Button", "Треугольник", IDC_PERC_HEAD_FIRST + 2, BS_AUTORADIOBUTTON, {189, 114, 60, 10}},
           {"Button", "Квадрат", IDC_PERC_HEAD_FIRST + 3, BS_AUTORADIOBUTTON, {189, 126, 60, 10}},
           {"Button", "Алмаз", IDC_PERC_HEAD_FIRST + 4, BS_AUTORADIOBUTTON, {189, 138, 60, 10}},
           // Its title wraps: it is wider than the column.
           {"Button", "Символ сочленения", -1, BS_GROUPBOX | BS_MULTILINE, {257, 80, 70, 72}},
           {"Button", "Нет", IDC_PERC_ARTIC_FIRST, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, {261, 98, 60, 10}},
           {"Button", "Окружность", IDC_PERC_ARTIC_FIRST + 1, BS_AUTORADIOBUTTON, {261, 110, 60, 10}},
           {"Button", "Плюс", IDC_PERC_ARTIC_FIRST + 2, BS_AUTORADIOBUTTON, {261, 122, 60, 10}},
           {"Button", "Дуга", IDC_PERC_ARTIC_FIRST + 3, BS_AUTORADIOBUTTON, {261, 134, 60, 10}},
           {"Button", "Окружение ноты", IDC_PERC_CIRCLE, kCheck | WS_GROUP, {257, 155, 70, 10}},
           {"Button", "Связать", IDC_PERC_BIND, BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP, {7, 140, 44, 14}},
           {"Button", "Отвязать", IDC_PERC_UNBIND, BS_PUSHBUTTON | WS_TABSTOP, {53, 140, 44, 14}},
           {"Button", "По умолч.", IDC_PERC_SET_DEFAULT, BS_PUSHBUTTON | WS_TABSTOP, {7, 157, 44, 14}},
           {"Button", "Очистить", IDC_PERC_CLEAR, BS_PUSHBUTTON | WS_TABSTOP, {53, 157, 44, 14}}}}},
        {IDD_STAFF_PRINT_CONFIG,
         {"Конфигурация печати стана", kDialog, {0, 0, 200, 62}, "MS Shell Dlg", 8,
          {{"Static", "Растральный размер:", -1, SS_LEFT, {7, 9, 76, 8}},
           {"ComboBox", "", IDC_STAFF_RASTRAL_SIZE, kDropList, {86, 7, 107, 120}},
           {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {86, 41, 50, 14}},
           {"Button", "Отмена", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, {143, 41, 50, 14}}}}},
        {IDD_STAFF_LAYOUT,
         {"Схема стана", kDialog, {0, 0, 260, 150}, "MS Shell Dlg", 8,
          {{"ListBox", "", IDC_STAFF_LAYOUT_TRACKS, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP,
            {7, 7, 110, 136}},
           {"Static", "Ключ:", -1, SS_LEFT, {125, 9, 40, 8}},
           {"ComboBox", "", IDC_STAFF_LAYOUT_CLEF, kDropList, {165, 7, 85, 120}},
           {"Static", "Точка разделения:", -1, SS_LEFT, {125, 27, 68, 8}},
           {"Edit", "", IDC_STAFF_LAYOUT_SPLIT, kEdit, {195, 25, 55, 12}},
           {"Button", "Показать сетку", IDC_STAFF_LAYOUT_CHORD_GRIDS, kCheck, {125, 63, 125, 10}},
           {"Button", "Сброс лучей", IDC_STAFF_LAYOUT_BEAM_RESTS, kCheck, {125, 75, 125, 10}},
           {"Button", "Показать события педали", IDC_STAFF_LAYOUT_PEDAL_EVENTS, kCheck, {125, 87, 125, 10}},
           {"ComboBox", "", IDC_STAFF_LAYOUT_FONT_TARGET, kDropList, {125, 103, 80, 120}},
           {"Button", "Шрифт...", IDC_STAFF_LAYOUT_FONT, BS_PUSHBUTTON | WS_TABSTOP, {210, 102, 40, 14}},
           {"Button", "Перкуссия...", IDC_STAFF_LAYOUT_PERCUSSION, BS_PUSHBUTTON | WS_TABSTOP, {125, 43, 125, 14}},
           {"Button", "Закрыть", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {145, 129, 50, 14}},
           {"Button", "Помощь", IDC_STAFF_DIALOG_HELP, BS_PUSHBUTTON | WS_TABSTOP, {200, 129, 50, 14}}}}},
    };
    // The percussion template differs from the others: it is a child window with DS_CONTROL, meant
    // to sit inside another dialog, and so has no OK or Cancel of its own. The layout dialog has
    // only a closing button, under IDOK, and no Cancel. For the combo boxes the height, such as
    // 120, includes the dropped-down list and not just the closed box; cutting it to the height of
    // a line would leave the list no room.
    GetResources().RegisterDialogs("notation-ui", kDialogs);

    // Windows shows a context menu from a popup, not from a menu bar, so the items sit in one
    // popup whose empty title is not seen. ID_STAFF_LAYOUT is the same command as the tool bar
    // button and the L key, so one handler serves all three. The items with plain numbers send
    // those numbers as their command ids, so a number may only change together with whatever
    // handles it.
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
    // The drop-down of the pick-tracks button, again one popup without a title.
    GetResources().RegisterMenu("notation-ui", IDR_STAFF_TRACKS_MENU,
                                {MenuPopup("", {MenuItem("Показать предыдущий трек(и)", ID_STAFF_PREVIOUS_TRACKS),
                                                MenuItem("Показать следующий трек(и)", ID_STAFF_NEXT_TRACKS)})});
    RegisterLyricsViewResources();
}

// Follows the same steps as the staff view's registration, with the same button size and glyphs,
// but has no dialogs. As the staff view's function already calls it, a separate call would
// register these tables a second time.
void RegisterLyricsViewResources()
{
    // In the texts of the tool bar commands the part before the line break is the longer
    // description and the part after it the short tool tip, as is usual in MFC; both parts have to
    // stay in one string. IDS_LYRICS_PRINT_HEADER takes a string and then the page number.
    static const CStringResource kStrings[] = {
        {IDS_LYRICS_VIEW_NAME, "Lyrics"},
        {ID_VIEW_LYRICS, "Open a new Lyrics view"},
        {IDS_LYRICS_CAPTION, "Lyrics"},
        {IDS_LYRICS_FONT_BUTTON, "Шрифт..."},
        {IDS_LYRICS_HYPHENATE_BUTTON, "Переносы"},
        {IDS_LYRICS_FALLBACK_FACE, "MS Sans Serif"},
        {IDS_LYRICS_PRINT_HEADER, "%s, Page %d"},
        {IDS_LYRICS_DEFAULT_FACE, "Arial"},
        {IDS_LYRICS_FONT_TIP, "Select Font [Ctrl-F]"},
        {IDS_LYRICS_HYPHENATE_TIP, "Hyphenate [Ctrl-H]"},
        {ID_LYRICS_FONT_A, "Use font A\nFont A"},
        {ID_LYRICS_FONT_B, "Use font B\nFont B"},
        {ID_LYRICS_PICK_TRACK, "Pick the track whose lyrics are shown\nPick Track"},
    };
    GetResources().RegisterStrings("notation-ui", kStrings);
    // Every key here needs Ctrl, unlike the staff view's bare letters, so plain typing is left
    // alone.
    static const ACCEL kAccels[] = {
        {FVIRTKEY | FCONTROL, 'A', static_cast<WORD>(ID_LYRICS_FONT_A)},
        {FVIRTKEY | FCONTROL, 'B', static_cast<WORD>(ID_LYRICS_FONT_B)},
        {FVIRTKEY | FCONTROL, 'P', static_cast<WORD>(ID_LYRICS_PICK_TRACK)},
    };
    GetResources().RegisterAccelerators("notation-ui", IDR_LYRICS_KEYS, kAccels);
    // Three buttons and a separator, so the strip below has three letters: A and B for the two
    // fonts and T for picking the track.
    static const CToolBarResource kBars[] = {
        {IDR_LYRICS_VIEW, {kButtonWidth, kButtonHeight, {ID_LYRICS_FONT_A, ID_LYRICS_FONT_B, ID_SEPARATOR, ID_LYRICS_PICK_TRACK}}},
    };
    GetResources().RegisterToolBars("notation-ui", kBars);
    static const std::string kButtons = ButtonStrip("ABT");
    // The factor 3 is the number of letters in "ABT", giving 48 x 15 = 720 digits; it has to grow
    // with the strip.
    static const CBitmapResource kBitmaps[] = {
        {IDR_LYRICS_VIEW, kButtonWidth * 3, kButtonHeight, kSixteenColourTable, kButtons.c_str()},
    };
    GetResources().RegisterBitmaps("notation-ui", kBitmaps);
    // Unlike the staff view's track menu, this popup has a title, and its items send the lyrics
    // view's own commands, so the two menus can change independently.
    GetResources().RegisterMenu("notation-ui", IDR_LYRICS_TRACKS_MENU,
                                {MenuPopup("Треки", {MenuItem("Предыдущие треки", ID_LYRICS_PREVIOUS_TRACK),
                                                     MenuItem("Следующие треки", ID_LYRICS_NEXT_TRACK)})});
}
