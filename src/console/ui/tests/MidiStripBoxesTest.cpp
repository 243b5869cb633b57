// The MIDI track strip's box rules without a window: each arrow-key step, the box texts and the
// patch menu's columns.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/ui/MidiStripBoxes.h"
#include "console/ui/MidiTrackStrip.h"
#include "commands/resources.h"
#include "console/ui/resources.h"
#include "engine/NameList.h"
#include "foundation/resources.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/UiTesting.h"

namespace {

// Directions for the Step functions: Up goes towards the lower number and Down towards the higher.
constexpr int kUp = -1;
constexpr int kDown = 1;

// A patch list naming numbers 0 .. nRange - 1 "P<n>".
class CCountingList final : public CNameList
{
public:
    explicit CCountingList(int nRange) : CNameList("Counting", nullptr), m_nRange(nRange) {}
    BOOL IsGenerated() override { return TRUE; }
    BOOL HasName(int nValue, BOOL) override { return nValue >= 0 && nValue < m_nRange; }
    BOOL HasNames(BOOL) override { return TRUE; }
    BOOL IsDiatonic() override { return FALSE; }
    // The number of patches the list covers. PatchBoxText uses the last name for anything beyond
    // it.
    int GetRange() override { return m_nRange; }
    BOOL IsSame(CNameList* pOther) override { return pOther == this; }
    // Lookup by name and the walk over entries find nothing, so names can be had only through
    // GetName.
    BOOL FindValue(const char*, int*) override { return FALSE; }
    BOOL NextEntry(int*, int*, CString*) override { return FALSE; }
    // Any number gets a name, even one outside the range: 127 gives "P127" in a list of 100. The
    // "P99" expected below therefore proves that the caller did the limiting.
    CString GetName(int nValue) override
    {
        CString strName;
        strName.Format("P%d", nValue);
        return strName;
    }

private:
    int m_nRange;
};

class MidiStripBoxesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        InitUiForTesting();
        RegisterFoundationResources();
        RegisterCommandResources();
        RegisterConsoleUiResources();
    }
};

// As a std::string the text is compared by content and printed when a check fails.
std::string Text(const CString& str)
{
    return std::string(str);
}

}   // namespace

// An empty result means that the key changes nothing, while -1 is a real result, the box's "none"
// value.
TEST_F(MidiStripBoxesTest, EachBoxStepsWithinItsRange)
{
    struct CCase
    {
        const char* pszName;
        std::function<std::optional<int>()> step;
        std::optional<int> expected;
    };
    // Banks step by their place in this list, not by one: Down from 8 gives 16. A bank that isn't
    // in the list has no neighbours.
    const std::vector<int> banks = {0, 8, 16};
    // Channels and ports count from 0 here, so 0 is channel 1 and 15 is channel 16. With 20 ports
    // the last is 19. Ports have no "none" value, so Up stops at 0, whereas patch and channel go
    // on to -1.
    const CCase cases[] = {
        {"patch none Down gives 0", [] { return StepPatch(-1, kDown); }, 0},
        {"patch 0 Down gives 1", [] { return StepPatch(0, kDown); }, 1},
        {"patch 0 Up gives none", [] { return StepPatch(0, kUp); }, -1},
        {"patch none Up does nothing", [] { return StepPatch(-1, kUp); }, std::nullopt},
        {"patch 127 Down does nothing", [] { return StepPatch(127, kDown); }, std::nullopt},
        {"channel 1 Up gives none", [] { return StepChannel(0, kUp); }, -1},
        {"channel none Down gives 1", [] { return StepChannel(-1, kDown); }, 0},
        {"channel 16 Down does nothing", [] { return StepChannel(15, kDown); }, std::nullopt},
        {"port 0 Up does nothing", [] { return StepPort(0, 20, kUp); }, std::nullopt},
        {"port 3 Up gives 2", [] { return StepPort(3, 20, kUp); }, 2},
        {"the last port Down does nothing", [] { return StepPort(19, 20, kDown); }, std::nullopt},
        {"port 18 Down gives the last", [] { return StepPort(18, 20, kDown); }, 19},
        {"bank Down takes the next bank of the list", [&] { return StepBank(8, banks, kDown); }, 16},
        {"bank Up takes the bank before", [&] { return StepBank(8, banks, kUp); }, 0},
        {"the first bank Up does nothing", [&] { return StepBank(0, banks, kUp); }, std::nullopt},
        {"the last bank Down does nothing", [&] { return StepBank(16, banks, kDown); }, std::nullopt},
        {"no bank does nothing", [&] { return StepBank(-1, banks, kDown); }, std::nullopt},
        {"a bank the list lacks does nothing", [&] { return StepBank(5, banks, kDown); }, std::nullopt},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(c.expected, c.step());
    }
}

TEST_F(MidiStripBoxesTest, InputStepsWalkNoneOmniAndTheChannels)
{
    // Down from none: omni, then channels 1 to 16, where it stops.
    std::vector<DWORD> walk = {0};
    // Eighteen steps from none: one to omni, sixteen through the channels and one more that must
    // stay put. That makes 19 entries, with channel n + 1 at index n + 2.
    for (int i = 0; i < 18; ++i)
        walk.push_back(StepInputMask(walk.back(), kDown));
    EXPECT_EQ(kInputOmniBit, walk[1]);
    for (int n = 0; n < 16; ++n)
        EXPECT_EQ(1u << n, walk[static_cast<size_t>(n) + 2]) << "channel " << n + 1;
    EXPECT_EQ(0x8000u, walk[18]) << "Down on channel 16 does nothing";
    // Up runs back the same way to none, and stays there.
    DWORD dwMask = 0x8000u;
    // The condition tests i and then lowers it, so the body sees 16 down to 0. The first Up, from
    // channel 16, must give walk[16], which is channel 15, and the last gives none.
    for (size_t i = 17; i-- > 0;) {
        dwMask = StepInputMask(dwMask, kUp);
        EXPECT_EQ(walk[i], dwMask) << "step " << i;
    }
    EXPECT_EQ(0u, StepInputMask(0, kUp));
    // Channels 1 and 3: Down does nothing, Up adds channel 16.
    EXPECT_EQ(0x5u, StepInputMask(0x5u, kDown));
    EXPECT_EQ(0x8005u, StepInputMask(0x5u, kUp));
    // Bits count from 0 but the text from 1, so 0x5, bits 0 and 2, reads "1, 3".
    EXPECT_EQ("MIDI Кнл.1, 3", Text(InputBoxText(0x5u)));
    EXPECT_EQ("MIDI Omni", Text(InputBoxText(kInputOmniBit)));
    EXPECT_EQ("Нет", Text(InputBoxText(0)));
}

// PatchBoxText takes the patch number plus one, with 0 for none: 1 is patch 0, and 6 without a
// list shows "5". ChannelBoxText instead takes the channel from 0, with -1 for none.
TEST_F(MidiStripBoxesTest, TextsAndTipsOfTheBoxes)
{
    // The list is reference counted and starts with one reference, so it is given up with Release
    // and not deleted.
    auto* pList = new CCountingList(100);
    EXPECT_EQ("Нет", Text(PatchBoxText(pList, 0)));
    EXPECT_EQ("P0", Text(PatchBoxText(pList, 1)));
    EXPECT_EQ("P99", Text(PatchBoxText(pList, 100)));
    EXPECT_EQ("P99", Text(PatchBoxText(pList, 128))) << "past the list's range: its last name";
    EXPECT_EQ("5", Text(PatchBoxText(nullptr, 6))) << "no list: the number";
    pList->Release();

    EXPECT_EQ("Кнл: нет", Text(ChannelBoxText(-1)));
    EXPECT_EQ("Кнл: 16", Text(ChannelBoxText(15)));

    EXPECT_EQ("Output: 3-Synth", Text(CMidiTrackStrip::FormatPortTip("3-Synth")));
    EXPECT_EQ("Patch: P0", Text(CMidiTrackStrip::FormatPatchTip("P0")));
}

TEST_F(MidiStripBoxesTest, ThePatchMenuFillsColumnsOfTheScreensHeight)
{
    // 768 / 19 is 40.4, so 40 whole rows fit.
    const int nRows = PatchMenuRows(768, 19);
    ASSERT_EQ(40, nRows);
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    auto* pList = new CCountingList(128);
    FillPatchMenu(menu, pList, nRows, 5);
    // The list goes before the menu is read, so the item texts must stand without it.
    pList->Release();
    // 128 patches and the "none" item on top.
    ASSERT_EQ(129u, menu.GetMenuItemCount());
    EXPECT_EQ(MidiStripMenu::kPatchNone, menu.GetMenuItemID(0));
    std::vector<int> columnStarts;   // the patches that open a column
    // Position 0 is the "none" item, so position n holds patch n - 1. Breaks at positions 40, 80
    // and 120 therefore open with patches 39, 79 and 119.
    for (int nPos = 0; nPos < 129; ++nPos) {
        if (menu.GetMenuState(static_cast<UINT>(nPos), MF_BYPOSITION) & MF_MENUBARBREAK)
            columnStarts.push_back(nPos - 1);
    }
    EXPECT_EQ((std::vector<int>{39, 79, 119}), columnStarts) << "\"Нет\" and 0..38, then 40 a column";
    // The last argument of FillPatchMenu, 5, is the patch that gets the check mark.
    EXPECT_TRUE(menu.GetMenuState(MidiStripMenu::kFirstPatch + 5, MF_BYCOMMAND) & MF_CHECKED);
    CString strItem;
    menu.GetMenuString(MidiStripMenu::kFirstPatch + 39, strItem, MF_BYCOMMAND);
    EXPECT_EQ("P39", Text(strItem));
    // One flag a patch, all false: a height of 0 must neither be divided by nor start a new
    // column.
    EXPECT_EQ(std::vector<bool>(128, false), PatchMenuColumnBreaks(PatchMenuRows(768, 0), 128))
        << "no item height: one column";
}
