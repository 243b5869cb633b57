// The hardware insert list offscreen, bound to insert lists of the simulated mixer through the
// program's MIDI hardware-mixer system, driven by real mouse and keys: the empty list, drags
// within a list and to another channel (move and Ctrl copy), refusals by the hardware, the
// fixed insert's beep, scrolling, names cut to the row, and drag data it refuses.
#include <gtest/gtest.h>

#include <QMimeData>
#include <QtTest/QTest>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "console/QrvxInsertDrag.h"
#include "console/ui/PatchPointCtrlEx.h"
#include "console/ui/resources.h"
#include "engine/tests/QrvxSystemTestKit.h"
#include "foundation/ResString.h"
#include "platform/base/Global.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CRect.h"
#include "platform/ui/FormatMimeData.h"
#include "platform/ui/MessageBeep.h"
#include "platform/ui/ToolTipCtrl.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/WinDefs.h"
#include "uikit/ui/resources.h"
#include "uikit/ui/tests/EffectBinTesting.h"
#include "QrvxConsoleUiTest.h"

namespace {

using namespace QrvxProtocol;

// The first clsid field grows with the length of the name, so "Delay" gets 0xFEED0005 while
// "Reverb" and "Chorus" both get 0xFEED0006. Two inserts here can therefore share a class id, and
// the tests tell them apart by name.
CInsert Insert(const std::string& strName, bool bFixed = false)
{
    CInsert insert;
    insert.clsid = {0xFEED0000u + static_cast<DWORD>(strName.size()), 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
    insert.strDescription = strName + " by Test";
    insert.strName = strName;
    insert.bFixed = bFixed;
    insert.params = {{"Mix", 0, 1, 0.5f, 0.5f}};
    return insert;
}

// Ties list n to channel n of the simulated mixer and replaces the modal drag loop with a planned
// drop. A test calls Drag, which stores the plan in m_drop and sends the mouse events; the hook
// then runs DropPlanned, which reads that plan. Shown and InMixer give the two sides to compare
// afterwards.
class PatchPointCtrlExTest : public CQrvxConsoleUiTest
{
protected:
    // Channel 0 gets three inserts, channel 1 a single fixed one and channel 2 none. The tests
    // rely on these positions and names, so a change here alters their expected lists.
    CDescription MixerDescription() const override
    {
        CDescription d;
        for (const std::vector<CInsert>& inserts :
             {std::vector<CInsert>{Insert("Reverb"), Insert("Delay"), Insert("Chorus")},
              std::vector<CInsert>{Insert("EQ", true)}, std::vector<CInsert>{}}) {
            CStrip channel;
            channel.strName = "Ch";
            channel.nMeterChannels = 1;
            channel.inserts = inserts;
            d.channels.push_back(channel);
        }
        return d;
    }
    void SetUp() override
    {
        // The well's glint and the scroll buttons' arrows come registered as the program has them.
        CQrvxConsoleUiTest::SetUp();
        ASSERT_TRUE(m_parent.Create(nullptr, "strip", WS_POPUP | WS_VISIBLE, CRect(100, 100, 300, 300), nullptr, 0));
        for (int i = 0; i < 3; ++i) {
            // Each list is 80 wide and 40 high, too low for the three rows of channel 0. The
            // scrolling test needs that overflow, and the fixed click points in the tests, such as
            // (40, 30) and (70, 38), need this size.
            ASSERT_TRUE(m_lists[i].Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(5, 5 + 50 * i, 85, 45 + 50 * i),
                                          &m_parent, 501 + static_cast<UINT>(i)));
            IQrvxPatchPoint* pList = nullptr;
            // QueryInterface hands over a reference, which the Release below gives back once the
            // list is bound.
            ASSERT_EQ(S_OK, Channel(m_pSystem.get(), i)->QueryInterface(IID_IQrvxPatchPoint,
                                                                        reinterpret_cast<void**>(&pList)));
            m_lists[i].Bind(pList, CPatchPointCtrlEx::kHardwareInserts, TRUE);
            pList->Release();
        }
        PumpUiEvents();
        // The hook captures this fixture, so it must not outlive it; TearDown clears it first.
        SetDragLoopHook([this](QMimeData* pData, DROPEFFECT) { return DropPlanned(pData); });
    }
    void TearDown() override
    {
        SetDragLoopHook(nullptr);
        // The lists go before their parent window, and before the base class takes down the system
        // whose channels they are bound to.
        for (CPatchPointCtrlEx& list : m_lists)
            list.DestroyWindow();
        m_parent.DestroyWindow();
        CQrvxConsoleUiTest::TearDown();
    }

    // The point is in the list's client coordinates, 6 pixels into the row and halfway down it: a
    // row from 2 to 16 gives y = 9.
    static QPoint ItemPoint(const CPatchPointCtrlEx& list, int nIndex)
    {
        const RECT& rc = list.GetItem(nIndex).rc;
        return QPoint(rc.left + 6, (rc.top + rc.bottom) / 2);
    }
    // Reads the rows the control holds, while InMixer reads the mixer's own description. Comparing
    // the two catches a control that was not refreshed after an edit, or one that changed without
    // the hardware.
    static std::vector<std::string> Shown(const CPatchPointCtrlEx& list)
    {
        std::vector<std::string> names;
        for (int i = 0; i < list.GetItemCount(); ++i)
            names.emplace_back(list.GetItem(i).strName.c_str());
        return names;
    }
    std::vector<std::string> InMixer(int nChannel) const
    {
        std::vector<std::string> names;
        // A copy: the loop must not walk a temporary's channel list.
        const auto description = m_pMixer->GetDescription();
        for (const CInsert& insert : description.channels[static_cast<std::size_t>(nChannel)].inserts)
            names.push_back(insert.strName);
        return names;
    }
    // Presses on row nIndex of the source; the drag loop drops on the target at drop.
    void Drag(CPatchPointCtrlEx& source, int nIndex, CPatchPointCtrlEx& target, QPoint drop, bool bCtrl)
    {
        // The plan has to stand before the press, because the hook reads it while the mouse events
        // are handled. The count starts at 0 for the check below.
        m_drop = {&target, drop, bCtrl, 0};
        const Qt::KeyboardModifiers modifiers = bCtrl ? Qt::ControlModifier : Qt::NoModifier;
        QTest::mousePress(source.GetSafeWidget(), Qt::LeftButton, modifiers, ItemPoint(source, nIndex));
        QTest::mouseRelease(source.GetSafeWidget(), Qt::LeftButton, modifiers, ItemPoint(source, nIndex));
        PumpUiEvents();
        // Without this check, a press that started no drag would let the tests that expect
        // unchanged lists pass without testing anything.
        EXPECT_EQ(1, m_drop.nDrags);
        // With the target null again, a drag nobody planned ends in DROPEFFECT_NONE instead of
        // repeating the last drop.
        m_drop = {};
    }
    DROPEFFECT DropPlanned(QMimeData* pData)
    {
        ++m_drop.nDrags;
        if (!m_drop.pTarget)
            return DROPEFFECT_NONE;
        return DropByEvents(m_drop.pTarget->GetSafeWidget(), m_drop.point, pData, m_drop.bCtrl);
    }

    struct CPlannedDrop
    {
        CWnd* pTarget = nullptr;
        QPoint point;
        bool bCtrl = false;
        int nDrags = 0;
    };
    CWnd m_parent;
    CPatchPointCtrlEx m_lists[3];
    CPlannedDrop m_drop;
};

using Names = std::vector<std::string>;

TEST_F(PatchPointCtrlExTest, AnEmptyListShowsTheWellAndTheEmptyTip)
{
    CPatchPointCtrlEx& list = m_lists[2];
    EXPECT_EQ(0, list.GetItemCount());
    EXPECT_FALSE(list.HasScrollButtons());
    const QImage image = list.GetSafeWidget()->grab().toImage();
    EXPECT_EQ(QColor(Qt::black), image.pixelColor(40, 30));
    // Covers x 1 to 14 and y 2 to 8, 98 pixels in all. One that is not black is enough, so the
    // test does not depend on the exact picture.
    int nGlintPixels = 0;     // the glint at (1, 2), 14 by 7
    for (int y = 2; y < 9; ++y)
        for (int x = 1; x < 15; ++x)
            nGlintPixels += image.pixelColor(x, y) != QColor(Qt::black) ? 1 : 0;
    EXPECT_GT(nGlintPixels, 0);
    CString strTip;
    ASSERT_TRUE(list.GetToolTip());
    list.GetToolTip()->GetText(strTip, &list, PatchListLook::kEmptyListTool);
    EXPECT_EQ(LoadResString(nullptr, IDS_FX_BIN_TIP), strTip);
}

TEST_F(PatchPointCtrlExTest, DraggingWithinAListMovesBeforeTheRowOnScreenAndInTheMixer)
{
    CPatchPointCtrlEx& list = m_lists[0];
    Drag(list, 0, list, ItemPoint(list, 0), false);    // onto its own row
    EXPECT_EQ((Names{"Reverb", "Delay", "Chorus"}), Shown(list));
    EXPECT_EQ((Names{"Reverb", "Delay", "Chorus"}), InMixer(0));
    // Dropping a row on itself must send no insert to the mixer at all; equal lists alone would
    // not show that.
    EXPECT_EQ(0, m_pMixer->CountReceived(kInsert));

    Drag(list, 0, list, ItemPoint(list, 1), false);
    EXPECT_EQ((Names{"Reverb", "Delay", "Chorus"}), InMixer(0));   // before Delay: where it was
    // Delay, at index 1, goes before Reverb at index 0, which gives Delay, Reverb, Chorus.
    Drag(list, 1, list, ItemPoint(list, 0), false);
    EXPECT_EQ((Names{"Delay", "Reverb", "Chorus"}), InMixer(0));
    EXPECT_EQ(InMixer(0), Shown(list));
    EXPECT_EQ(-1, list.GetFocusIndex());
}

TEST_F(PatchPointCtrlExTest, ACtrlDropOntoAnotherChannelCopies)
{
    // The drop point lies on the EQ row, so the copy lands before it: a fixed insert can still be
    // pushed down by a new one.
    Drag(m_lists[0], 1, m_lists[1], ItemPoint(m_lists[1], 0), true);
    EXPECT_EQ((Names{"Reverb", "Delay", "Chorus"}), InMixer(0));
    EXPECT_EQ((Names{"Reverb", "Delay", "Chorus"}), Shown(m_lists[0]));
    EXPECT_EQ((Names{"Delay", "EQ"}), InMixer(1));
    EXPECT_EQ(InMixer(1), Shown(m_lists[1]));
    // And a move takes it from the source.
    Drag(m_lists[0], 0, m_lists[2], QPoint(40, 30), false);
    EXPECT_EQ((Names{"Delay", "Chorus"}), InMixer(0));
    EXPECT_EQ(InMixer(0), Shown(m_lists[0]));
    EXPECT_EQ((Names{"Reverb"}), Shown(m_lists[2]));
}

TEST_F(PatchPointCtrlExTest, ARefusedInsertOrRemovalLeavesBothListsAsTheyWere)
{
    CMessageBoxScript boxes({IDOK, IDOK});
    // A move needs an insert in the target and a removal in the source, so each is refused in
    // turn. If one half was already done when the other failed, it has to be taken back. The
    // second round also starts from the lists the first one left.
    for (BYTE nRefused : {kInsert, kRemove}) {
        SCOPED_TRACE(int(nRefused));
        m_pMixer->SetAnswer(nRefused, CSimulatedMixer::kRefuse, static_cast<HRESULT>(0x80004005), 1);
        Drag(m_lists[0], 0, m_lists[1], ItemPoint(m_lists[1], 0), false);
        EXPECT_EQ((Names{"Reverb", "Delay", "Chorus"}), InMixer(0));
        EXPECT_EQ((Names{"Reverb", "Delay", "Chorus"}), Shown(m_lists[0]));
        EXPECT_EQ((Names{"EQ"}), InMixer(1));
        EXPECT_EQ((Names{"EQ"}), Shown(m_lists[1]));
    }
    EXPECT_EQ(2u, boxes.GetCalls().size());    // each failure reported
}

TEST_F(PatchPointCtrlExTest, DeleteRemovesAnInsertAndBeepsOnAFixedOne)
{
    CPatchPointCtrlEx& fixed = m_lists[1];
    QTest::mouseClick(fixed.GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(70, 38));   // no row: focus on the first
    PumpUiEvents();
    ASSERT_EQ(0, fixed.GetFocusIndex());
    // The counter is compared with its earlier value, so beeps from before this point do not
    // matter.
    const int nBeeps = GetMessageBeepCount();
    QTest::keyClick(fixed.GetSafeWidget(), Qt::Key_Delete);
    EXPECT_EQ(nBeeps + 1, GetMessageBeepCount());
    EXPECT_EQ((Names{"EQ"}), InMixer(1));

    CPatchPointCtrlEx& list = m_lists[0];
    list.SetFocus();
    PumpUiEvents();
    ASSERT_EQ(0, list.GetFocusIndex());
    QTest::keyClick(list.GetSafeWidget(), Qt::Key_Delete);
    EXPECT_EQ((Names{"Delay", "Chorus"}), InMixer(0));
    EXPECT_EQ(InMixer(0), Shown(list));
    // The focus index stays 0, which now means Delay, the row that moved up.
    EXPECT_EQ(0, list.GetFocusIndex());
}

TEST_F(PatchPointCtrlExTest, MoreInsertsThanRowsShowTheScrollButtonsAndDownScrolls)
{
    CPatchPointCtrlEx& list = m_lists[0];
    ASSERT_TRUE(list.HasScrollButtons());
    list.SetFocus();
    PumpUiEvents();
    CRect rcClient;
    list.GetClientRect(&rcClient);
    // Finds the last row that fits wholly in the client area. If two rows fit, the result is 1:
    // one Down reaches row 1 without scrolling, and the next one focuses row 2 and makes row 1 the
    // first visible.
    int nLastVisible = 0;
    while (nLastVisible + 1 < list.GetItemCount() && list.GetItem(nLastVisible + 1).rc.bottom <= rcClient.bottom)
        ++nLastVisible;
    for (int i = 0; i < nLastVisible; ++i)
        QTest::keyClick(list.GetSafeWidget(), Qt::Key_Down);
    EXPECT_EQ(0, list.GetFirstVisible());
    QTest::keyClick(list.GetSafeWidget(), Qt::Key_Down);
    EXPECT_EQ(nLastVisible + 1, list.GetFocusIndex());
    EXPECT_EQ(1, list.GetFirstVisible());
}

TEST_F(PatchPointCtrlExTest, ALongNameIsCutToTheLongestPrefixThatFits)
{
    IQrvxPatchPoint* pList = m_lists[2].GetInsertList();
    const std::u16string strLong = u"An insert with a name far wider than its row";
    QRVXINSERTINFO info = {};
    info.pszName = const_cast<LPWSTR>(strLong.c_str());
    ASSERT_EQ(S_OK, pList->Insert(0, &info));
    // The insert went straight into the list object and not through the control, so the control is
    // bound again to pick it up.
    m_lists[2].Bind(pList, CPatchPointCtrlEx::kHardwareInserts, TRUE);
    pList->Release();
    const CString strShown = m_lists[2].GetShownText(0);
    const std::string strFull = "An insert with a name far wider than its row";
    // The strict comparison also keeps the last check in bounds, since one character more than the
    // shown text still lies inside the full name.
    ASSERT_LT(strShown.GetLength(), static_cast<int>(strFull.size()));
    EXPECT_EQ(strFull.substr(0, static_cast<std::size_t>(strShown.GetLength())), std::string(strShown.c_str()));
    CClientDC dc(&m_lists[2]);
    const RECT& rc = m_lists[2].GetItem(0).rc;
    // The two measurements together prove the longest prefix: the shown text fits the row less 2
    // pixels, and one more character would not. Checking only the first would accept a name cut
    // too short.
    EXPECT_LE(dc.GetTextExtent(strShown.c_str(), strShown.GetLength()).cx, rc.right - rc.left - 2);
    EXPECT_GT(dc.GetTextExtent(strFull.c_str(), strShown.GetLength() + 1).cx, rc.right - rc.left - 2);
}

TEST_F(PatchPointCtrlExTest, DragDataOfAnotherSizeOrNamingNoLiveListIsRefused)
{
    const UINT nFormat = CPatchPointCtrlEx::GetDragFormat();
    QrvxInsertDrag::CContents contents;
    contents.nListId = 12345;   // no live list
    const auto block = QrvxInsertDrag::Write(contents);
    std::vector<BYTE> binBlock(184, 0);   // an effects bin's block
    // The first block has the right layout but an unknown list id; the second has 184 zero bytes
    // under the same clipboard format.
    for (const std::vector<BYTE>& bytes : {std::vector<BYTE>(block.begin(), block.end()), binBlock}) {
        SCOPED_TRACE(bytes.size());
        HGLOBAL hBlock = GlobalAlloc(GHND, bytes.size());
        std::memcpy(GlobalLock(hBlock), bytes.data(), bytes.size());
        GlobalUnlock(hBlock);
        COleDataSource source;
        // The data source takes over the memory handle here, so the test does not free it.
        source.CacheGlobalData(static_cast<CLIPFORMAT>(nFormat), hBlock);
        std::unique_ptr<CFormatMimeData> pData(source.CreateMimeData());
        EXPECT_EQ(DROPEFFECT_NONE, DropByEvents(m_lists[1].GetSafeWidget(), QPoint(40, 10), pData.get(), false));
        COleDataObject data(pData.get());
        // Calls Drop directly, without the drag events before it, so Drop has to refuse the data
        // by itself.
        EXPECT_FALSE(m_lists[1].Drop(&data, DROPEFFECT_MOVE, {5, 5}));
    }
    EXPECT_EQ(0, m_pMixer->CountReceived(kInsert));
}

}   // namespace
