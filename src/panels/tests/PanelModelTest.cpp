/*
 * Exercises a panel's widget tree through its selection: resizing limits, moving, copying,
 * deleting, grouping and snapshots, then builds panels from a song's tracks. Tests add widgets to
 * the fixture's panel, select them and call the selection methods; widgets that are read in become
 * the new selection. Copies go through a memory file, either plain or between BeginCopy and
 * EndCopy with two id lists that writing fills and reading uses. Host settings, the copy context
 * and the update queue are static, so they reach beyond one panel or test.
 */
#include <gtest/gtest.h>

#include <string>

#include "panels/Cluster.h"
#include "panels/ControlFactories.h"
#include "panels/Panel.h"
#include "panels/WidgetRecord.h"
#include "panels/resources.h"
#include "panels/tests/PanelTestSupport.h"
#include "platform/base/CMemFile.h"
#include "platform/resources/Resources.h"

namespace {

class PanelModelTest : public ::testing::Test
{
protected:
    // Runs while the fixture's panel still exists, since members are destroyed after TearDown.
    void TearDown() override { CDependent::ProcessUpdates(nullptr, nullptr); }

    // A null parent means the root. x and y are panel coordinates even inside a cluster: a child
    // at 120, 130 in a cluster at 100, 100 lies 20, 30 from its corner.
    CWidget* Make(int nKind, CWCluster* pParent, int x, int y, int nWidth, int nHeight)
    {
        CWidget* pWidget = CreateWidget(nKind, &m_panel, pParent ? pParent : m_panel.GetRoot());
        pWidget->SetRect(x, y, nWidth, nHeight);
        return pWidget;
    }

    // The selection copied and pasted back through a memory file, as the clipboard carries it.
    void CopyAndPaste()
    {
        CMemFile file;
        ASSERT_TRUE(m_panel.WriteSelection(file));
        // The reader is told how many bytes there are, and the position is rewound because writing
        // left it at the end.
        const ULONGLONG nLength = file.GetLength();
        file.SeekToBegin();
        ASSERT_TRUE(m_panel.ReadSelection(file, nLength));
    }

    // The selection written, and read back, in an undo snapshot's copy context.
    void WriteSnapshot(CMemFile& file)
    {
        // Writing adds one parent id per selected widget, in selection order. The context is
        // static, so it must be closed again before a plain copy, which records no parents.
        CPanel::BeginCopy(m_snapshotIds, m_parentIds);
        ASSERT_TRUE(m_panel.WriteSelection(file));
        CPanel::EndCopy();
        EXPECT_FALSE(CPanel::IsCopying());
    }
    // Uses the lists as WriteSnapshot left them, or as a test filled them; parent ids are matched
    // to widgets by position.
    void ReadSnapshot(CMemFile& file)
    {
        const ULONGLONG nLength = file.GetLength();
        file.SeekToBegin();
        CPanel::BeginCopy(m_snapshotIds, m_parentIds);
        ASSERT_TRUE(m_panel.ReadSelection(file, nLength));
        CPanel::EndCopy();
    }

    // Not handed to any panel: a test changes its screen height, and panels built afterwards
    // follow it.
    CFixedPanelMetrics m_metrics;
    CWArray<DWORD> m_snapshotIds{16};
    CWArray<DWORD> m_parentIds{16};
    CRecordingHost m_host;
    // Declared last because it takes the address of m_host, which must be constructed before it
    // and destroyed after it.
    CPanel m_panel{nullptr, &m_host};
};

// Making a panel with a host copies that host's numbers into static cells, so the last such panel
// decides for all. Design mode belongs to one panel and decorates only that one.
TEST_F(PanelModelTest, APanelCopiesTheHostsSettingsAndDecoratesByThemOrInDesign)
{
    CRecordingHost plainHost;
    plainHost.m_nMaxUndoSteps = 40;
    plainHost.m_nBaseOctave = -2;
    plainHost.m_nShowWidgetBitmaps = 0;
    {
        CPanel plain(nullptr, &plainHost);
        EXPECT_EQ(40, CPanel::GetMaxUndoSteps());
        EXPECT_EQ(-2, CPanel::GetBaseOctave());
        // The cells are program-wide: the panel made before follows them too.
        EXPECT_FALSE(m_panel.IsDecoratedLook());
        EXPECT_FALSE(plain.IsDecoratedLook());
        plain.SetDesignMode(TRUE);
        EXPECT_TRUE(plain.IsDecoratedLook());
        // A panel without a host leaves the cells as they are.
        CPanel hostless(nullptr);
        EXPECT_EQ(40, CPanel::GetMaxUndoSteps());
        EXPECT_FALSE(hostless.IsDecoratedLook());
    }
    // Made to copy m_host's settings back into the cells, which the older m_panel then follows
    // again.
    CPanel decorated(nullptr, &m_host);
    EXPECT_EQ(128, CPanel::GetMaxUndoSteps());
    EXPECT_EQ(0, CPanel::GetBaseOctave());
    EXPECT_TRUE(m_panel.IsDecoratedLook());
}

// Each limit method takes the wanted distance and returns the part that is allowed. The knob is 30
// wide and high and 4 must remain, so -100 becomes -26 on the right edge, 100 becomes 26 on the
// left, and 5 passes unchanged.
TEST_F(PanelModelTest, EdgesStopAtTheLeastSizeAndAtAClustersChildren)
{
    CWidget* pKnob = Make(kControlKnob, nullptr, 10, 10, 30, 30);
    m_panel.ToggleSelect(pKnob);
    EXPECT_EQ(-26, m_panel.LimitRightDelta(-100));
    EXPECT_EQ(26, m_panel.LimitLeftDelta(100));
    EXPECT_EQ(-26, m_panel.LimitBottomDelta(-100));
    EXPECT_EQ(5, m_panel.LimitRightDelta(5));

    // The knob leaves the selection so that only the cluster sets the limits below.
    m_panel.ClearSelection();
    auto* pCluster = static_cast<CWCluster*>(Make(kControlCluster, nullptr, 100, 100, 200, 150));
    Make(kControlButton, pCluster, 120, 130, 40, 20);
    m_panel.ToggleSelect(pCluster);
    // The child's right edge is at 160, the cluster's at 300.
    EXPECT_EQ(-140, m_panel.LimitRightDelta(-1000));
    // The child's left edge is at 120 and the cluster's at 100, which leaves 20. The least size
    // alone would allow 196.
    EXPECT_EQ(20, m_panel.LimitLeftDelta(1000));
}

TEST_F(PanelModelTest, TheRootCannotBeMovedOrCopied)
{
    m_panel.ToggleSelect(m_panel.GetRoot());
    EXPECT_FALSE(m_panel.MoveSelection(5, 5, 0, 0, FALSE));
    // The last argument asks for a copy, which is refused for the root even at distance zero.
    EXPECT_FALSE(m_panel.MoveSelection(0, 0, 0, 0, TRUE));
    EXPECT_FALSE(m_panel.IsUpdateSuspended());
}

// The widget the caller holds is the one that moves, and it gets a new id. The copy left behind
// has the old id and place, so a lookup by that id still finds a widget there.
TEST_F(PanelModelTest, MovingIntoAClusterAndCopyingLeaveTheCopyWithTheId)
{
    auto* pCluster = static_cast<CWCluster*>(Make(kControlCluster, nullptr, 100, 100, 200, 150));
    CWidget* pKnob = Make(kControlKnob, nullptr, 10, 10, 30, 30);
    const DWORD nId = pKnob->GetId();
    m_panel.ToggleSelect(pKnob);
    // The knob goes from 10, 10 to 130, 130. That is inside the cluster, which spans 100 to 300
    // across and 100 to 250 down, so its parent changes.
    ASSERT_TRUE(m_panel.MoveSelection(120, 120, 0, 0, TRUE));

    EXPECT_EQ(pCluster, pKnob->GetParent());
    EXPECT_EQ(130, pKnob->GetControl()->GetPosition().left);
    EXPECT_NE(nId, pKnob->GetId());
    CWidget* pCopy = m_panel.GetRoot()->FindById(nId);
    ASSERT_NE(nullptr, pCopy);
    EXPECT_EQ(m_panel.GetRoot(), pCopy->GetParent());
    EXPECT_EQ(10, pCopy->GetControl()->GetPosition().left);
    EXPECT_TRUE(m_panel.IsModified());
}

// Leaving out the middle member shows that the pasted pair forms a group of its own, while the
// original three stay joined.
TEST_F(PanelModelTest, CopyingTwoOfAGroupOfThreePastesAGroupOfTwo)
{
    CWidget* pA = Make(kControlKnob, nullptr, 10, 10, 30, 30);
    CWidget* pB = Make(kControlKnob, nullptr, 50, 10, 30, 30);
    CWidget* pC = Make(kControlKnob, nullptr, 90, 10, 30, 30);
    pA->JoinGroup(pB, TRUE);
    pB->JoinGroup(pC, TRUE);
    ASSERT_EQ(3, pA->GroupSize());
    m_panel.ToggleSelect(pA);
    m_panel.ToggleSelect(pC);

    CPanel::BeginCopy();
    // Both are registered before a record is filled, because the record's next id depends on which
    // members are being copied.
    pA->RegisterForCopy();
    pC->RegisterForCopy();
    CWidgetRecord record;
    pA->FillRecord(record);
    CPanel::EndCopy();
    // A's next member is B, which is not copied: the record names the next copied one, C.
    EXPECT_EQ(static_cast<LONG>(pC->GetId()), record.Get(CWidgetRecord::kGroupNextId));

    CopyAndPaste();
    ASSERT_EQ(2, m_panel.GetSelectionCount());
    CWidget* pPastedA = m_panel.GetSelectedAt(0);
    CWidget* pPastedC = m_panel.GetSelectedAt(1);
    EXPECT_EQ(2, pPastedA->GroupSize());
    EXPECT_TRUE(pPastedA->IsInGroup(pPastedC));
    EXPECT_EQ(3, pA->GroupSize());
    EXPECT_EQ(5, m_panel.GetRoot()->GetChildCount());
    // The pasted widgets are in front.
    EXPECT_EQ(pPastedA, m_panel.GetRoot()->GetChild(0));
}

// The knob starts in the cluster and the button under the root, so the two parent ids differ and a
// mix-up of positions would show.
TEST_F(PanelModelTest, ASnapshotsParentListPutsWidgetsBackUnderTheirClusters)
{
    auto* pCluster = static_cast<CWCluster*>(Make(kControlCluster, nullptr, 100, 100, 200, 150));
    CWidget* pKnob = Make(kControlKnob, pCluster, 120, 120, 30, 30);
    CWidget* pButton = Make(kControlButton, nullptr, 10, 10, 40, 20);
    const DWORD nClusterId = pCluster->GetId();
    m_panel.ToggleSelect(pKnob);
    m_panel.ToggleSelect(pButton);

    // A clipboard copy records no parents: the pasted knob lands under the root.
    CopyAndPaste();
    EXPECT_EQ(m_panel.GetRoot(), m_panel.GetSelectedAt(0)->GetParent());
    // Removes the pasted pair, which the paste left selected, so that the originals can be
    // selected for the snapshot.
    m_panel.DeleteSelection();
    m_panel.ToggleSelect(pKnob);
    m_panel.ToggleSelect(pButton);

    CMemFile file;
    WriteSnapshot(file);
    ASSERT_EQ(2, m_parentIds.GetCount());
    EXPECT_EQ(nClusterId, m_parentIds.GetAt(0));
    EXPECT_EQ(m_panel.GetRoot()->GetId(), m_parentIds.GetAt(1));
    EXPECT_EQ(2, m_snapshotIds.GetCount());

    // This time the originals go. pKnob and pButton are not used after this; the restored widgets
    // are reached through the selection.
    m_panel.DeleteSelection();
    ASSERT_EQ(0, pCluster->GetChildCount());
    ReadSnapshot(file);
    ASSERT_EQ(2, m_panel.GetSelectionCount());
    EXPECT_EQ(pCluster, m_panel.GetSelectedAt(0)->GetParent());
    EXPECT_EQ(m_panel.GetRoot(), m_panel.GetSelectedAt(1)->GetParent());
}

// The root has no parent, so its entry in the parent list is 0. Its content is read into the
// panel's existing root, and the last check confirms that no second root was made.
TEST_F(PanelModelTest, ASnapshotOfTheRootReadsBackIntoTheRoot)
{
    Make(kControlKnob, nullptr, 10, 10, 30, 30);
    Make(kControlButton, nullptr, 50, 10, 40, 20);
    m_panel.ToggleSelect(m_panel.GetRoot());
    CMemFile file;
    WriteSnapshot(file);
    ASSERT_EQ(1, m_parentIds.GetCount());
    EXPECT_EQ(0u, m_parentIds.GetAt(0));

    m_panel.DeleteSelection();
    ASSERT_EQ(0, m_panel.GetRoot()->GetChildCount());
    ReadSnapshot(file);
    EXPECT_EQ(2, m_panel.GetRoot()->GetChildCount());
    ASSERT_EQ(1, m_panel.GetSelectionCount());
    EXPECT_EQ(m_panel.GetRoot(), m_panel.GetSelectedAt(0));
}

// The knob is not deleted here, so its id names a live widget that cannot hold children. The root
// gains one widget per pass: 1 + 2 = 3.
TEST_F(PanelModelTest, AWidgetWhoseRecordedParentIsGoneLandsUnderTheRoot)
{
    CWidget* pKnob = Make(kControlKnob, nullptr, 10, 10, 30, 30);
    m_panel.ToggleSelect(pKnob);
    CMemFile file;
    ASSERT_TRUE(m_panel.WriteSelection(file));
    RECT rootBefore{};
    ASSERT_TRUE(m_panel.GetRootRect(rootBefore));
    // A parent id naming no widget, then one naming the knob, which is no cluster.
    for (DWORD nParentId : {0x7FFF0000u, static_cast<DWORD>(pKnob->GetId())}) {
        // Filled by hand in place of a snapshot's list; the file itself is a plain copy.
        m_parentIds.RemoveAll();
        m_parentIds.InsertAt(0, nParentId);
        ReadSnapshot(file);
        ASSERT_EQ(1, m_panel.GetSelectionCount());
        EXPECT_NE(m_panel.GetRoot(), m_panel.GetSelectedAt(0));
        EXPECT_EQ(m_panel.GetRoot(), m_panel.GetSelectedAt(0)->GetParent());
    }
    RECT rootAfter{};
    ASSERT_TRUE(m_panel.GetRootRect(rootAfter));
    EXPECT_EQ(rootBefore.right, rootAfter.right);
    EXPECT_EQ(3, m_panel.GetRoot()->GetChildCount());
}

// The knob with the stored id is still in the panel, so each paste must number its widget anew,
// and differently from the other paste.
TEST_F(PanelModelTest, PastingTwiceGivesFreshIds)
{
    CWidget* pKnob = Make(kControlKnob, nullptr, 10, 10, 30, 30);
    m_panel.ToggleSelect(pKnob);
    CMemFile file;
    ASSERT_TRUE(m_panel.WriteSelection(file));
    const ULONGLONG nLength = file.GetLength();
    DWORD ids[2] = {};
    for (DWORD& nId : ids) {
        file.SeekToBegin();
        ASSERT_TRUE(m_panel.ReadSelection(file, nLength));
        ASSERT_EQ(1, m_panel.GetSelectionCount());
        nId = m_panel.GetSelectedAt(0)->GetId();
        EXPECT_NE(pKnob->GetId(), nId);
    }
    EXPECT_NE(ids[0], ids[1]);
    EXPECT_EQ(3, m_panel.GetRoot()->GetChildCount());
}

TEST_F(PanelModelTest, DamagedClipboardDataFailsCleanly)
{
    // Explicit sizes keep the zero bytes in the strings. The inputs are a 5 with nothing after it,
    // two bytes, which are too few for a 32-bit number, and 0x0FFFFFFF followed by 40 bytes of
    // filler.
    for (const std::string& data : {std::string("\x05\0\0\0", 4), std::string("\x01\0", 2),
                                    std::string("\xFF\xFF\xFF\x0F", 4) + std::string(40, 'x')}) {
        CMemFile file;
        file.Write(data.data(), static_cast<UINT>(data.size()));
        file.SeekToBegin();
        EXPECT_FALSE(m_panel.ReadSelection(file, data.size()));
        // Both states must be back to normal even when the read stops early.
        EXPECT_FALSE(m_panel.IsUpdateSuspended());
        EXPECT_TRUE(m_panel.AreActionsEnabled());
    }
}

TEST_F(PanelModelTest, DeletingTheSelectionEmptiesTheRootButKeepsIt)
{
    CWidget* pKnob = Make(kControlKnob, nullptr, 10, 10, 30, 30);
    Make(kControlSlider, nullptr, 50, 10, 30, 60);
    m_panel.ToggleSelect(pKnob);
    m_panel.DeleteSelection();
    EXPECT_EQ(1, m_panel.GetRoot()->GetChildCount());
    EXPECT_EQ(0, m_panel.GetSelectionCount());

    // The root can be selected like a widget, but deleting it removes only its children and clears
    // the selection.
    m_panel.ToggleSelect(m_panel.GetRoot());
    m_panel.DeleteSelection();
    EXPECT_EQ(0, m_panel.GetRoot()->GetChildCount());
    EXPECT_EQ(0, m_panel.GetSelectionCount());
}

TEST_F(PanelModelTest, MakeGroupJoinsTheSelection)
{
    CWidget* pA = Make(kControlButton, nullptr, 10, 10, 30, 20);
    CWidget* pB = Make(kControlButton, nullptr, 50, 10, 30, 20);
    CWidget* pC = Make(kControlKnob, nullptr, 90, 10, 30, 30);
    for (CWidget* pWidget : {pA, pB, pC})
        m_panel.ToggleSelect(pWidget);
    // TRUE joins the selection as a radio ring, FALSE as a group; a knob may take part in either.
    m_panel.MakeGroup(TRUE);
    EXPECT_EQ(3, pA->RadioSize());
    m_panel.MakeGroup(FALSE);
    EXPECT_EQ(3, pA->GroupSize());
}

TEST_F(PanelModelTest, TheSelectionTakesALookAndTheDefaultsBack)
{
    CWidget* pKnob = Make(kControlKnob, nullptr, 10, 10, 30, 30);
    CWidget* pButton = Make(kControlButton, nullptr, 50, 10, 30, 20);
    m_panel.ToggleSelect(pKnob);
    CSharedBitmap picture;
    const COLORREF red = RGB(255, 0, 0);
    // Only a foreground picture and colour are given. The button is not selected, so it must not
    // turn red.
    m_panel.SetSelectionLook(&picture, &red, nullptr, nullptr);
    EXPECT_TRUE(pKnob->GetControl()->GetForeground().IsSameImage(picture));
    EXPECT_EQ(red, pKnob->GetControl()->GetForegroundColor());
    EXPECT_NE(red, pButton->GetControl()->GetForegroundColor());

    m_panel.ApplyDefaultForeground();
    EXPECT_TRUE(pKnob->GetControl()->GetForeground().IsSameImage(GetPanelSkin(EPanelSkin::kKnobFore)));
    // The window sizes the root.
    m_panel.GetRoot()->SetRect(0, 0, 400, 300);
    // The knob covers 10 to 40 both ways, so the point hits it; FindClusterAt passes over it to
    // the cluster around it.
    EXPECT_EQ(pKnob, m_panel.HitTest(20, 20));
    EXPECT_EQ(m_panel.GetRoot(), m_panel.FindClusterAt(20, 20));
}

class TrackPanelTest : public PanelModelTest
{
protected:
    // Runs once, before the first test of this suite, as track captions need the string resources.
    static void SetUpTestSuite()
    {
        if (!GetResources().FindString(IDS_PANEL_TRACK_CAPTION))
            RegisterPanelsResources();
    }

    // The panel font's rows as the fixed metrics give them (width 7, line 14).
    static constexpr int kRow = 14 + 42 / 3 + 140 / 4;   // r
    // Integer division counts here: 14 / 3 is 4, so k is 4 + 35 = 39, while r is 14 + 14 + 35 =
    // 63.
    static constexpr int kKnob = 14 / 3 + 140 / 4;       // k
};

// The tracks are asked for as 5, 2 and laid out as 2, 5. Indexes count from 0 and shown numbers
// from 1, so index 2 is track number 3 and index 5 is captioned Track 6.
TEST_F(TrackPanelTest, TracksAreLaidOutInOrderWithTheirWidgets)
{
    CPanelSong song({2, 5});
    song.Track(2)->SetName("Bass");
    // Port -1 makes this the audio track, which gets four widgets where the other gets five.
    song.Track(5)->SetPort(-1);
    m_metrics.m_nScreenHeight = 600;
    CPanel panel(song.Get(), &m_host);
    ASSERT_TRUE(panel.BuildTrackPanel({5, 2}));

    CWCluster* pRoot = panel.GetRoot();
    ASSERT_EQ(2, pRoot->GetChildCount());
    // New children go to the back: the first cluster built is the front one.
    auto* pFirst = static_cast<CWCluster*>(pRoot->GetChild(0));
    auto* pSecond = static_cast<CWCluster*>(pRoot->GetChild(1));
    EXPECT_EQ("Bass", pFirst->GetCaption());
    EXPECT_EQ(3, pFirst->GetTrackNumber());
    EXPECT_EQ("Track 6", pSecond->GetCaption());
    EXPECT_EQ(3, pFirst->GetControl()->GetPosition().left);
    // 3 + 42 + 7 = 52: the first cluster's left edge, six widths of 7 and one more as a gap.
    EXPECT_EQ(3 + 7 * 6 + 7, pSecond->GetControl()->GetPosition().left);
    ASSERT_EQ(2, panel.GetTrackCount());
    EXPECT_EQ(2, panel.GetTrackIndexAt(0));
    // The root encloses both clusters, so all of the panel is hit and scrolled to.
    RECT root;
    ASSERT_TRUE(panel.GetRootRect(root));
    EXPECT_EQ(pSecond->GetControl()->GetPosition().right + 3, root.right);
    // Two units inside the left edge no child is hit, so the cluster itself is returned.
    EXPECT_EQ(pSecond, pRoot->HitTest(pSecond->GetControl()->GetPosition().left + 2, 10));

    ASSERT_EQ(5, pFirst->GetChildCount());
    const char* midiSources[] = {"Track3Mute", "Track3Хор", "Track3Reverb", "Track3Pan",
                                 "Track3Volume"};
    for (int i = 0; i < 5; ++i)
        EXPECT_STREQ(midiSources[i], pFirst->GetChild(i)->GetValueSourceText());
    CWidget* pSlider = pFirst->GetChild(4);
    EXPECT_EQ(kControlSlider, pSlider->GetControl()->GetKind());
    RECT position = pSlider->GetControl()->GetPosition();
    EXPECT_EQ(2 * kRow, position.bottom - position.top);
    EXPECT_EQ(127, pSlider->GetValue());
    EXPECT_EQ(64, pFirst->GetChild(3)->GetValue());
    EXPECT_EQ("7", pSlider->GetAction1().GetData1Text());

    // The audio track: mute, arm, pan, volume.
    ASSERT_EQ(4, pSecond->GetChildCount());
    CWidget* pArm = pSecond->GetChild(1);
    EXPECT_STREQ("Track6Arm", pArm->GetValueSourceText());
    EXPECT_EQ(-1, pArm->GetControl()->GetRangeA());
    // The range ends at the track's own index, 5, and the widget starts at the other end, -1.
    EXPECT_EQ(5, pArm->GetControl()->GetRangeB());
    EXPECT_EQ(-1, pArm->GetValue());
    EXPECT_EQ(kActionTrackParam, pArm->GetAction1().GetActionKind());
    EXPECT_EQ(3, pArm->GetAction1().GetParam2());
    position = pArm->GetControl()->GetPosition();
    // 14 + 39 + 14 = 67.
    EXPECT_EQ(14 + kKnob + 14, position.top);
}

TEST_F(TrackPanelTest, SlidersFollowTheScreensHeight)
{
    CPanelSong song({0});
    // The expected heights are 63 * 5 / 3 = 105, 2 * 63 = 126 and 3 * 63 = 189. Each gets a new
    // panel, made after the screen height is set.
    for (const auto& [nScreen, nSlider] :
         {std::pair{480, kRow * 5 / 3}, std::pair{600, 2 * kRow}, std::pair{900, 3 * kRow}}) {
        m_metrics.m_nScreenHeight = nScreen;
        CPanel panel(song.Get(), &m_host);
        ASSERT_TRUE(panel.BuildTrackPanel({0}));
        const RECT position =
            static_cast<CWCluster*>(panel.GetRoot()->GetChild(0))->GetChild(4)->GetControl()->GetPosition();
        EXPECT_EQ(nSlider, position.bottom - position.top) << nScreen;
    }
}

}   // namespace
