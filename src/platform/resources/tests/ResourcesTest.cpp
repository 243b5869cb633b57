/*
 * Checks registration, lookup, conflict recording and LoadString, and at the end how accelerator
 * keys are written into menu texts. Most tests follow one path: register a set, register it again
 * to show that nothing is recorded, then register a differing set under another owner and see that
 * the first contents stay. Those tests each build a local CResources, so their ids cannot clash
 * between tests. The two LoadString tests have to use the shared set from GetResources, whose
 * entries last for the whole run.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "platform/resources/AcceleratorText.h"
#include "platform/resources/Resources.h"

namespace {

// Shared by the string tests. The first text holds a format specifier and a line break, which must
// come back untouched, and the last is not ASCII.
const CStringResource kEditingStrings[] = {
    {18090, "%s does not exist.\nWould you like to create it?"},
    {18109, "Qarvex Initialization Failed"},
    {20001, "Громкость"},
};

} // namespace

TEST(Resources, FindsRegisteredTextsExactly)
{
    CResources resources;
    resources.RegisterStrings("editing", kEditingStrings);
    for (const CStringResource& string : kEditingStrings) {
        SCOPED_TRACE(string.nId);
        const std::string* pText = resources.FindString(string.nId);
        ASSERT_NE(nullptr, pText);
        // One side is a std::string, so this compares characters, not pointers.
        EXPECT_EQ(string.pszText, *pText);
    }
    // 18091 lies just after a registered id and must not fall back to a neighbour.
    EXPECT_EQ(nullptr, resources.FindString(18091));
    EXPECT_TRUE(resources.GetConflicts().empty());
}

TEST(Resources, SameTextTwiceIsNoConflict)
{
    CResources resources;
    resources.RegisterStrings("editing", kEditingStrings);
    resources.RegisterStrings("editing", kEditingStrings);
    // Another owner and another array with equal text: only the contents decide whether there is a
    // conflict.
    const CStringResource kShared[] = {{20001, "Громкость"}};
    resources.RegisterStrings("console", kShared);
    EXPECT_TRUE(resources.GetConflicts().empty());
}

TEST(Resources, DifferentTextForOneIdIsRecordedAndTheFirstStays)
{
    CResources resources;
    resources.RegisterStrings("editing", kEditingStrings);
    // 20001 differs from the first text only in the case of its first letter, which is enough for
    // a conflict. 20002 is new, so the same call both adds an entry and has one refused.
    const CStringResource kClashing[] = {{20002, "Панорама"}, {20001, "громкость"}};
    resources.RegisterStrings("console", kClashing);

    const std::vector<CResourceConflict> conflicts = resources.GetConflicts();
    ASSERT_EQ(1u, conflicts.size());
    EXPECT_EQ("string", conflicts[0].strKind);
    EXPECT_EQ(20001u, conflicts[0].nId);
    EXPECT_EQ("editing", conflicts[0].strFirstOwner);
    EXPECT_EQ("console", conflicts[0].strSecondOwner);
    EXPECT_EQ("Громкость", *resources.FindString(20001));
    EXPECT_EQ("Панорама", *resources.FindString(20002));
}

// One LoadString call: szName labels a failure, cchBuffer is the size passed in, and nResult
// counts bytes without the terminator.
struct CLoadCase { const char* szName; UINT nId; int cchBuffer; int nResult; const char* pszExpected; };

TEST(Resources, LoadStringCopiesWhatFitsWithoutSplittingCharacters)
{
    const CStringResource kStrings[] = {{61001, "Tempo"}, {61002, "Громкость"}};
    // LoadString reads only the shared set, so a local CResources would not be seen. These entries
    // stay for later tests, which must give 61001 the same text, and 61003 must stay unregistered
    // for the missing-id case.
    GetResources().RegisterStrings("test", kStrings);

    // The Cyrillic word has nine letters of two bytes, so 18 bytes and a terminator just fill 19.
    // A size of 5 leaves 4 bytes, exactly two letters; a size of 6 leaves 5, which ends inside the
    // third letter, so the result is again 4.
    const CLoadCase kCases[] = {
        {"fits", 61001, 16, 5, "Tempo"},
        {"fits exactly", 61001, 6, 5, "Tempo"},
        {"cut to the buffer", 61001, 4, 3, "Tem"},
        {"room for the terminator only", 61001, 1, 0, ""},
        {"Cyrillic fits", 61002, 19, 18, "Громкость"},
        {"cut between characters", 61002, 5, 4, "Гр"},
        {"cut inside a character backs up", 61002, 6, 4, "Гр"},
        {"missing id", 61003, 16, 0, ""},
    };
    for (const CLoadCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        char buffer[32];
        // The filler makes a forgotten terminator visible, since the string comparison would then
        // run on into the x characters. The array is larger than the largest size in the cases.
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(c.nResult, LoadString(c.nId, buffer, c.cchBuffer));
        EXPECT_STREQ(c.pszExpected, buffer);
    }
}

TEST(Resources, LoadStringWithoutABufferWritesNothing)
{
    const CStringResource kStrings[] = {{61001, "Tempo"}};
    GetResources().RegisterStrings("test", kStrings);
    char buffer[4] = {'x', 'x', 'x', 'x'};
    // With a size of 0 there is no room even for a terminator, so the first byte must keep its
    // filler.
    EXPECT_EQ(0, LoadString(61001, buffer, 0));
    EXPECT_EQ('x', buffer[0]);
    // The null pointer comes with a usable size, so that the pointer check alone is what gives 0.
    EXPECT_EQ(0, LoadString(61001, nullptr, 16));
}

namespace {

// Builds a dialog of two controls in which only the button's text varies. Two results with
// different texts therefore differ in one field of a nested item, and a conflict between them
// shows that the comparison reaches into the items.
CDialogTemplate MakeNameDialog(const char* pszOkText)
{
    return {"Имя дорожки", 0x80C00000, {0, 0, 186, 54}, "MS Sans Serif", 8,
            {{"Edit", "", 1001, 0x00010080, {7, 7, 172, 14}},
             {"Button", pszOkText, 1, 0x00010001, {75, 33, 50, 14}}}};
}

} // namespace

TEST(Resources, DialogTemplatesAreFoundWithTheirControlsAndConflictsAreRecorded)
{
    CResources resources;
    const CDialogResource kEditing[] = {{300, MakeNameDialog("OK")}};
    resources.RegisterDialogs("editing", kEditing);
    // The template is stored by value and compared by contents, so a repeat from the same owner
    // changes nothing.
    resources.RegisterDialogs("editing", kEditing);

    const CDialogTemplate* pDialog = resources.FindDialog(300);
    ASSERT_NE(nullptr, pDialog);
    EXPECT_EQ("Имя дорожки", pDialog->strCaption);
    ASSERT_EQ(2u, pDialog->items.size());
    EXPECT_EQ("Button", pDialog->items[1].strClass);
    EXPECT_EQ((CDlgUnitRect{75, 33, 50, 14}), pDialog->items[1].rect);
    EXPECT_EQ(nullptr, resources.FindDialog(301));
    EXPECT_TRUE(resources.GetConflicts().empty());

    // A dialog id may share its number with a string: the kinds are apart.
    const CStringResource kStrings[] = {{300, "Громкость"}};
    resources.RegisterStrings("console", kStrings);
    const CDialogResource kConsole[] = {{300, MakeNameDialog("Да")}};
    resources.RegisterDialogs("console", kConsole);

    const std::vector<CResourceConflict> conflicts = resources.GetConflicts();
    // Only the dialog counts. The string registered under 300 is the first of its own kind.
    ASSERT_EQ(1u, conflicts.size());
    EXPECT_EQ("dialog", conflicts[0].strKind);
    EXPECT_EQ(300u, conflicts[0].nId);
    EXPECT_EQ("editing", conflicts[0].strFirstOwner);
    EXPECT_EQ("console", conflicts[0].strSecondOwner);
    // The refused template had another button text, so this shows that no part of it was merged
    // in.
    EXPECT_EQ("OK", resources.FindDialog(300)->items[1].strText);
}

TEST(Resources, BitmapsKeepTheirColourTableAndPixelIndices)
{
    // The thirteen entries not listed are zero and take part in the comparison below as well.
    const std::array<COLORREF, 16> colors = {RGB(0, 0, 0), RGB(255, 255, 255), RGB(255, 0, 0)};
    // The two literals join into "0122aF", one per row of three pixels. Having both a small and a
    // capital letter checks that 'a' becomes 10 and 'F' becomes 15.
    const CBitmapResource kBitmaps[] = {{301, 3, 2, colors, "012" "2aF"}};
    CResources resources;
    resources.RegisterBitmaps("foundation", kBitmaps);
    const CIndexedBitmap* pBitmap = resources.FindBitmap(301);
    ASSERT_NE(nullptr, pBitmap);
    EXPECT_EQ(3, pBitmap->nWidth);
    EXPECT_EQ(2, pBitmap->nHeight);
    EXPECT_EQ(colors, pBitmap->colors);
    EXPECT_EQ((std::vector<BYTE>{0, 1, 2, 2, 10, 15}), pBitmap->indices);
    EXPECT_EQ(nullptr, resources.FindBitmap(302));
    // The bitmap's id must not turn up among the strings.
    EXPECT_EQ(nullptr, resources.FindString(301));
}

TEST(Resources, ABitmapRegisteredTwiceWithOtherPixelsIsAConflict)
{
    // Size and colours are equal in both bitmaps, so the swapped pixels alone must cause the
    // conflict.
    const std::array<COLORREF, 16> colors{};
    const CBitmapResource kFirst[] = {{301, 2, 1, colors, "01"}};
    const CBitmapResource kSecond[] = {{301, 2, 1, colors, "10"}};
    CResources resources;
    resources.RegisterBitmaps("foundation", kFirst);
    resources.RegisterBitmaps("foundation", kFirst);
    EXPECT_TRUE(resources.GetConflicts().empty());
    resources.RegisterBitmaps("console", kSecond);
    const std::vector<CResourceConflict> conflicts = resources.GetConflicts();
    ASSERT_EQ(1u, conflicts.size());
    EXPECT_EQ("bitmap", conflicts[0].strKind);
    EXPECT_EQ("console", conflicts[0].strSecondOwner);
    EXPECT_EQ((std::vector<BYTE>{0, 1}), resources.FindBitmap(301)->indices);
}

TEST(Resources, CursorsKeepTheirHotSpotAndAnotherImageIsAConflict)
{
    // The two cursors differ only in the x of the hot spot, 1 against 0; size and pixels are the
    // same.
    const CCursorResource kFirst[] = {{401, 2, 2, 1, 0, "01" ".."}};
    const CCursorResource kSecond[] = {{401, 2, 2, 0, 0, "01" ".."}};
    CResources resources;
    resources.RegisterCursors("foundation", kFirst);
    resources.RegisterCursors("foundation", kFirst);
    EXPECT_TRUE(resources.GetConflicts().empty());
    const CCursorImage* pCursor = resources.FindCursor(401);
    ASSERT_NE(nullptr, pCursor);
    // The row literals are stored as one run of four characters, still as text and not as numbers.
    EXPECT_EQ((CCursorImage{2, 2, 1, 0, "01.."}), *pCursor);
    EXPECT_EQ(nullptr, resources.FindCursor(402));
    resources.RegisterCursors("console", kSecond);
    const std::vector<CResourceConflict> conflicts = resources.GetConflicts();
    ASSERT_EQ(1u, conflicts.size());
    EXPECT_EQ("cursor", conflicts[0].strKind);
    EXPECT_EQ(1, resources.FindCursor(401)->xHotSpot);
}

TEST(Resources, MenusAndAcceleratorsAreFoundAndTheirConflictsRecorded)
{
    const CMenuTemplate kMenu = {
        MenuPopup("&Файл", {MenuItem("&Новый\tCtrl+N", 100), MenuSeparator(), MenuItem("В&ыход", 101, true)}),
        MenuItem("&Справка", 102),
    };
    // The menu and the accelerator table share id 500 on purpose, as they live in separate tables.
    const ACCEL kAccels[] = {{FVIRTKEY | FCONTROL, 'N', 100}, {FVIRTKEY, 0x70, 102}};
    CResources resources;
    resources.RegisterMenu("editing", 500, kMenu);
    resources.RegisterMenu("editing", 500, kMenu);
    resources.RegisterAccelerators("editing", 500, kAccels);
    // Equal keys from a second owner are accepted, and so are not listed below.
    resources.RegisterAccelerators("console", 500, kAccels);
    ASSERT_NE(nullptr, resources.FindMenu(500));
    EXPECT_EQ(kMenu, *resources.FindMenu(500));
    EXPECT_EQ(nullptr, resources.FindMenu(501));
    ASSERT_NE(nullptr, resources.FindAccelerators(500));
    EXPECT_EQ(2u, resources.FindAccelerators(500)->size());
    EXPECT_TRUE(resources.GetConflicts().empty());

    CMenuTemplate changed = kMenu;
    // Index 2 counts the separator, so this is the last item of the popup, the one built with
    // true. Nothing else in the menu changes, so the comparison has to go down to a flag of a
    // nested item.
    changed[0].items[2].bGrayed = false;
    resources.RegisterMenu("console", 500, changed);
    const ACCEL kOther[] = {{FVIRTKEY | FSHIFT, 'N', 100}};
    resources.RegisterAccelerators("console", 500, kOther);
    const std::vector<CResourceConflict> conflicts = resources.GetConflicts();
    ASSERT_EQ(2u, conflicts.size());
    // GetConflicts lists menus before accelerators whatever the order of registration, so these
    // indices are fixed.
    EXPECT_EQ("menu", conflicts[0].strKind);
    EXPECT_EQ("accelerators", conflicts[1].strKind);
    EXPECT_EQ("console", conflicts[1].strSecondOwner);
    EXPECT_EQ(kMenu, *resources.FindMenu(500));
}

TEST(Resources, ToolBarsAreFoundAndOtherButtonsForOneIdAreAConflict)
{
    // The second tool bar lacks only the separator, the 0 between the two commands, so separators
    // count as contents.
    const CToolBarResource kFirst[] = {{390, {16, 15, {32953, 0, 32900}}}};
    const CToolBarResource kSecond[] = {{390, {16, 15, {32953, 32900}}}};
    CResources resources;
    resources.RegisterToolBars("shell", kFirst);
    resources.RegisterToolBars("shell", kFirst);
    EXPECT_TRUE(resources.GetConflicts().empty());
    ASSERT_NE(nullptr, resources.FindToolBar(390));
    EXPECT_EQ(kFirst[0].toolBar, *resources.FindToolBar(390));
    EXPECT_EQ(nullptr, resources.FindToolBar(391));

    resources.RegisterToolBars("console", kSecond);
    const std::vector<CResourceConflict> conflicts = resources.GetConflicts();
    ASSERT_EQ(1u, conflicts.size());
    EXPECT_EQ("tool bar", conflicts[0].strKind);
    EXPECT_EQ(kFirst[0].toolBar, *resources.FindToolBar(390));
}

// A menu shows each command's keys after its text; two keys of one command come later entry
// first; an item with a shortcut text of its own and keys without a name are left alone.
TEST(Resources, MenuItemsShowTheirCommandsKeys)
{
    // Command 1 has two keys and must show the later entry, F12, before Ctrl+S. Commands 4 and 5
    // have entries that must add no text: a plain character without FVIRTKEY, and a virtual key
    // that gets no name.
    const CAcceleratorTable kMain = {{FVIRTKEY | FCONTROL, 'S', 1}, {FVIRTKEY, 0x7B, 1}, {FVIRTKEY | FCONTROL, 0x73, 2},
                                     {FVIRTKEY | FCONTROL | FSHIFT, 'Z', 3}, {0, 'q', 4}, {FVIRTKEY, 0x90, 5}};
    // Command 6 has its key only in this second table, so both tables must be searched. Command 7
    // has a key here too, but its item already carries text after a tab, which must win.
    const CAcceleratorTable kDocument = {{FVIRTKEY | FSHIFT, 0x2D, 6}, {FVIRTKEY | FCONTROL, 'O', 7}};
    CMenuTemplate menu = {MenuPopup("&Файл", {MenuItem("Со&хранить", 1), MenuItem("&Закрыть", 2), MenuItem("Повтор", 3),
                                              MenuItem("Character", 4), MenuItem("Num Lock", 5), MenuSeparator(),
                                              MenuItem("Вставить", 6), MenuItem("&Открыть\tCtrl+Shift+O", 7),
                                              MenuItem("Без клавиши", 8)})};
    // Edits the menu in place, so the texts are read back from the same object below.
    AddAcceleratorTexts(menu, {&kMain, &kDocument});
    // In item order: the separator keeps its empty text, and command 8, found in neither table,
    // stays as it was.
    const std::vector<std::string> kExpected = {"Со&хранить\tF12, Ctrl+S", "&Закрыть\tCtrl+F4", "Повтор\tCtrl+Shift+Z",
                                                "Character", "Num Lock", "", "Вставить\tShift+Ins",
                                                "&Открыть\tCtrl+Shift+O", "Без клавиши"};
    std::vector<std::string> texts;
    for (const CMenuTemplateItem& item : menu[0].items)
        texts.push_back(item.strText);
    EXPECT_EQ(kExpected, texts);
}
