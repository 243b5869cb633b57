// The strips header's row of buttons by pane width, without windows.
#include <gtest/gtest.h>

#include <vector>

#include "foundation/ResString.h"
#include "trackview/HeaderLayout.h"
#include "trackview/resources.h"

namespace {

std::vector<CHeaderItemSize> HeaderPaneItems()
{
    std::vector<CHeaderItemSize> items;
    for (int i = 0; i < kHeaderButtonCount; ++i)
        items.push_back({GetHeaderButtons()[i].nWidthCount * 10, GetHeaderButtons()[i].nGapCount * 2});
    return items;
}

// The header pane's row is 20 + 2 + 10 + 2 + ... pixels: every button and gap.
int RowWidth()
{
    int n = 0;
    for (const CHeaderItemSize& item : HeaderPaneItems())
        n += item.nWidth + item.nGap;
    return n;
}

}  // namespace

TEST(HeaderLayout, AWidePaneShowsEveryButtonAndNoOverflow)
{
    const CHeaderLayout layout = LayoutHeaderRow(HeaderPaneItems(), 600, 24, kHeaderMinLeft, kHeaderRightMargin);
    EXPECT_EQ(kHeaderButtonCount, layout.nShownCount);
    EXPECT_EQ(-1, layout.nOverflowLeft);
    EXPECT_EQ(2, layout.nTop);
    // Right-aligned: the last button ends 14 pixels from the right edge, each next to the one
    // after it less its gap.
    const std::vector<CHeaderItemSize> items = HeaderPaneItems();
    EXPECT_EQ(600 - 14 - 10, layout.lefts.back());
    for (int i = kHeaderButtonCount - 2; i >= 0; --i)
        EXPECT_EQ(layout.lefts[i + 1] - items[i + 1].nGap - items[i].nWidth, layout.lefts[i]) << i;
}

TEST(HeaderLayout, NarrowingHidesTheLeftmostButtonsFirst)
{
    const int nFull = RowWidth() + 14;
    int nHiddenBefore = 0;
    for (int cx = nFull + kHeaderMinLeft; cx > 0; cx -= 7) {
        SCOPED_TRACE(cx);
        const CHeaderLayout layout = LayoutHeaderRow(HeaderPaneItems(), cx, 24, kHeaderMinLeft, kHeaderRightMargin);
        const int nHidden = kHeaderButtonCount - layout.nShownCount;
        EXPECT_GE(nHidden, nHiddenBefore);
        nHiddenBefore = nHidden;
        // The hidden ones are the first added, and no shown button starts left of x = 30.
        for (int i = 0; i < kHeaderButtonCount; ++i) {
            EXPECT_EQ(i >= nHidden, layout.shown[i]) << i;
            if (layout.shown[i]) {
                EXPECT_GE(layout.lefts[i], kHeaderMinLeft);
            }
        }
        EXPECT_EQ(nHidden > 0 ? cx - 12 : -1, layout.nOverflowLeft);
    }
    EXPECT_EQ(kHeaderButtonCount, nHiddenBefore);
}

TEST(HeaderLayout, AButtonStartingLeftOfTheMinimumIsHiddenEvenWithRoom)
{
    // Three buttons of 20 with gaps of 4: in a pane of 92 the first would start at x = 10.
    const std::vector<CHeaderItemSize> items{{20, 4}, {20, 4}, {20, 4}};
    const CHeaderLayout layout = LayoutHeaderRow(items, 92, 20, 30, 2);
    EXPECT_EQ((std::vector<bool>{false, true, true}), layout.shown);
    EXPECT_EQ(10, layout.lefts[0]);
    EXPECT_EQ(80, layout.nOverflowLeft);
    // Without the minimum it would have fitted.
    EXPECT_EQ(3, LayoutHeaderRow(items, 92, 20, 0, 2).nShownCount);
}

TEST(HeaderLayout, TheHeaderPanesButtonsNameTheirOwnTexts)
{
    RegisterTrackViewResources();
    struct Case { UINT nCommand; const char* pszText; };
    const Case kCases[] = {
        {33488, "Менеджер трека"},
        {33457, "Показать Уровень Записи"},
        {33458, "Показать Уровень Воспроизведения"},
        {18234, "Параметры Уровеня Воспроизведения"},
        {32812, "Инструмент Отделения [B]"},
        {33518, "Select Options"},
    };
    for (const Case& c : kCases) {
        const CHeaderButtonSpec* pFound = nullptr;
        for (int i = 0; i < kHeaderButtonCount; ++i)
            if (GetHeaderButtons()[i].nCommand == c.nCommand)
                pFound = &GetHeaderButtons()[i];
        ASSERT_NE(nullptr, pFound) << c.nCommand;
        EXPECT_STREQ(c.pszText, LoadResString(nullptr, pFound->nText)) << c.nCommand;
    }
    EXPECT_EQ(33488u, GetHeaderButtons()[0].nCommand);
    EXPECT_EQ(33518u, GetHeaderButtons()[kHeaderButtonCount - 1].nCommand);
}
