/*
 * Checks the fixed-size record in which a widget is stored, read and copied. FillRecord writes a
 * widget's state into words found by byte offset, and ApplyRecord puts them into another widget,
 * clamping what is out of range. Group and radio rings are stored as the id of the next member, so
 * they are linked in a second step, ResolveAfterRead, once the other widgets have been read.
 * Several tests overwrite single words of a good record to imitate older or damaged data.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "panels/Cluster.h"
#include "panels/ControlFactories.h"
#include "panels/Panel.h"
#include "panels/WidgetRecord.h"
#include "panels/tests/PanelTestSupport.h"

namespace {

// The panel has neither song nor host here, so the tests depend on the widgets and their records
// alone.
class WidgetRecordTest : public ::testing::Test
{
protected:
    // Applying a record queues the widget's action without a pass, as a reader does; the pass
    // that ends every read runs what was queued.
    void TearDown() override
    {
        EXPECT_EQ(1, CDependent::ProcessUpdates(&m_panel, nullptr));
        EXPECT_EQ(0, CDependent::GetQueueLength());
    }

    CWidget* Make(int nKind) { return CreateWidget(nKind, &m_panel, m_panel.GetRoot()); }

    CFixedPanelMetrics m_metrics;
    CPanel m_panel{nullptr};
};

// Every word of two records, named by offset on a difference.
void ExpectSameRecord(const CWidgetRecord& expected, const CWidgetRecord& actual)
{
    // Offsets count bytes and each word takes four, hence the step.
    for (int nOffset = 0; nOffset < CWidgetRecord::kSize; nOffset += 4) {
        SCOPED_TRACE("offset " + std::to_string(nOffset));
        EXPECT_EQ(expected.Get(nOffset), actual.Get(nOffset));
    }
}

TEST_F(WidgetRecordTest, EveryKindComesBackFromItsRecordUnchanged)
{
    // Relies on the kind constants being consecutive from the cluster to the image; a kind added
    // outside these two is not tested.
    for (int nKind = kControlCluster; nKind <= kControlImage; ++nKind) {
        SCOPED_TRACE(nKind);
        CWidget* pWidget = Make(nKind);
        CWidgetCtl* pControl = pWidget->GetControl();
        pControl->SetCaption("Cap");
        // The range is given with its larger end first, and the value, rest value and group ends
        // set below all lie within -20 to 100, so clamping on reading cannot change them.
        pControl->SetRange(100, -20, 30, TRUE);
        pControl->SetColors(RGB(1, 2, 3), RGB(4, 5, 6));
        pControl->SetTextColors(RGB(7, 8, 9), RGB(10, 11, 12));
        pControl->SetFrame(TRUE);
        pWidget->SetRect(12, 34, 56, 78);
        pWidget->SetPortNumber(3);
        pWidget->SetGroupRange(90, -10);
        pWidget->SetRadioRest(44);
        pWidget->GetAction1().SetAction(kActionCommand, nullptr, nullptr, nullptr, 32877, 0);
        pWidget->SetValue(-5, FALSE, nullptr, FALSE);
        CWidgetRecord record;
        pWidget->FillRecord(record);
        EXPECT_EQ(0, record.Get(CWidgetRecord::kReserved));
        EXPECT_EQ(-5, record.Get(CWidgetRecord::kValue));

        CWidget* pFresh = Make(nKind);
        pFresh->GetControl()->SetCaption(
            "Cap");   // the caption travels as a text behind the record
        // The record holds the widget's id, and a widget alone in its rings also names itself as
        // the next member. Without the same id these words would differ.
        pFresh->SetId(pWidget->GetId());
        pFresh->ApplyRecord(record);
        CWidgetRecord again;
        pFresh->FillRecord(again);
        ExpectSameRecord(record, again);
        EXPECT_EQ(32877, pFresh->GetAction1().GetParam1());
        delete pFresh;
        delete pWidget;
    }
}

// nFlags is the word put into the record; the other fields are what the control must report after
// reading it.
struct CFlagCase
{
    const char* szName;
    LONG nFlags;
    BOOL bShown, bCaption, bValue, bFrame;
};

TEST_F(WidgetRecordTest, TheFlagWordHasAFlagFormAndAnOlderPlainForm)
{
    // The C000 bits mark the flag form. 0xC00D adds 8, 4 and 1 and gives shown, value and frame
    // without a caption; 0xC002 adds only 2 and gives the caption alone. In the plain form, 1 or 0
    // decides only whether the control is shown, while caption and value stay on and the frame
    // off.
    const CFlagCase kCases[] = {
        {"0xC00D", 0xC00D, TRUE, FALSE, TRUE, TRUE},
        {"0xC002", 0xC002, FALSE, TRUE, FALSE, FALSE},
        {"plain shown", 1, TRUE, TRUE, TRUE, FALSE},
        {"plain hidden", 0, FALSE, TRUE, TRUE, FALSE},
    };
    for (const CFlagCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CWidget* pSource = Make(kControlSlider);
        CWidgetRecord record;
        pSource->FillRecord(record);
        // Only this word changes; the rest stays a valid slider record.
        record.Set(CWidgetRecord::kFlags, c.nFlags);
        CWidget* pWidget = Make(kControlSlider);
        pWidget->ApplyRecord(record);
        const CWidgetCtl& control = *pWidget->GetControl();
        EXPECT_EQ(c.bShown, control.IsShown());
        EXPECT_EQ(c.bCaption, control.IsCaptionShown());
        EXPECT_EQ(c.bValue, control.IsValueShown());
        EXPECT_EQ(c.bFrame, control.HasFrame());
        delete pWidget;
        delete pSource;
    }
}

TEST_F(WidgetRecordTest, ValuesOutsideTheRangeAreClampedOnReading)
{
    CWidget* pSource = Make(kControlKnob);
    CWidgetRecord record;
    pSource->FillRecord(record);
    // The range 100 to 10 is reversed but still bounds the rest: the initial value 500 becomes
    // 100, the group ends -7 and 1000 become 10 and 100, and the value 3 becomes 10.
    record.Set(CWidgetRecord::kRangeA, 100);
    record.Set(CWidgetRecord::kRangeB, 10);
    record.Set(CWidgetRecord::kInitialValue, 500);
    record.Set(CWidgetRecord::kGroupLow, -7);
    record.Set(CWidgetRecord::kGroupHigh, 1000);
    record.Set(CWidgetRecord::kValue, 3);
    CWidget* pWidget = Make(kControlKnob);
    pWidget->ApplyRecord(record);
    EXPECT_EQ(100, pWidget->GetControl()->GetInitialValue());
    EXPECT_EQ(10, pWidget->GetGroupLow());
    EXPECT_EQ(100, pWidget->GetGroupHigh());
    EXPECT_EQ(10, pWidget->GetValue());
}

// Reads three records as a reader does: apply them all, then resolve the rings.
TEST_F(WidgetRecordTest, RingIdsResolveOnlyToRingsThatClose)
{
    CWidget* pA = Make(kControlSlider);
    CWidget* pB = Make(kControlSlider);
    CWidget* pC = Make(kControlSlider);
    pA->JoinGroup(pB, FALSE);
    pA->JoinRadio(pB);
    CWidgetRecord records[3];
    pA->FillRecord(records[0]);
    pB->FillRecord(records[1]);
    pC->FillRecord(records[2]);
    EXPECT_EQ(static_cast<LONG>(pB->GetId()), records[0].Get(CWidgetRecord::kGroupNextId));
    // A widget alone in its ring stores its own id, not zero.
    EXPECT_EQ(static_cast<LONG>(pC->GetId()), records[2].Get(CWidgetRecord::kGroupNextId));
    // C's radio id names a widget that is not read; B's group id names C, whose ring is itself.
    records[2].Set(CWidgetRecord::kRadioNextId, 987654);

    CWidget* pRead[3];
    for (int i = 0; i < 3; ++i) {
        pRead[i] = Make(kControlSlider);
        pRead[i]->ApplyRecord(records[i]);
    }
    // Needs its own loop: A's record names B, which has not been read yet when A's record is
    // applied.
    for (CWidget* p : pRead)
        p->ResolveAfterRead();
    // The records applied again below carry the same ids, so those of the first read are dropped
    // first.
    m_panel.ClearReadIds();
    EXPECT_EQ(pRead[1], pRead[0]->GetGroupNext());
    EXPECT_EQ(pRead[0], pRead[1]->GetGroupNext());
    EXPECT_EQ(pRead[1], pRead[0]->GetRadioNext());
    EXPECT_EQ(pRead[2], pRead[2]->GetGroupNext());
    // Nothing that was read has the id 987654, so C stays alone in its radio ring.
    EXPECT_EQ(pRead[2], pRead[2]->GetRadioNext());

    // A damaged record points A's copy at C's copy, whose ring never leads back: A stays alone.
    records[0].Set(CWidgetRecord::kGroupNextId, records[2].Get(CWidgetRecord::kId));
    // C's copy is read too, so the id can be found; it is the ring that fails to close, not the
    // lookup.
    CWidget* pDamaged = Make(kControlSlider);
    pDamaged->ApplyRecord(records[0]);
    Make(kControlSlider)->ApplyRecord(records[2]);
    pDamaged->ResolveAfterRead();
    EXPECT_EQ(pDamaged, pDamaged->GetGroupNext());
    EXPECT_EQ(1, pDamaged->GroupSize());
}

TEST_F(WidgetRecordTest, ACopyNamesOnlyRingMembersThatAreCopiedToo)
{
    CWidget* pA = Make(kControlButton);
    CWidget* pB = Make(kControlButton);
    CWidget* pC = Make(kControlButton);
    pA->JoinGroup(pB, FALSE);
    pB->JoinGroup(pC, FALSE);   // ring A -> B -> C -> A
    CPanel::BeginCopy();
    // Both are registered before either record is filled, because A's record must already know
    // that C is copied. B is left out, so A's next member becomes C and C's becomes A.
    pA->RegisterForCopy();
    pC->RegisterForCopy();
    CWidgetRecord recordA, recordC;
    pA->FillRecord(recordA);
    pC->FillRecord(recordC);
    // Comes after the records are filled, since skipping B depends on the copy being under way.
    CPanel::EndCopy();
    EXPECT_EQ(static_cast<LONG>(pC->GetId()), recordA.Get(CWidgetRecord::kGroupNextId));
    EXPECT_EQ(static_cast<LONG>(pA->GetId()), recordC.Get(CWidgetRecord::kGroupNextId));
    // A was never joined to a radio ring, so it names itself.
    EXPECT_EQ(static_cast<LONG>(pA->GetId()), recordA.Get(CWidgetRecord::kRadioNextId));
    EXPECT_FALSE(CPanel::IsCopying());
}

TEST_F(WidgetRecordTest, APicturedControlStoresItsBitmapKey)
{
    CWidget* pWidget = Make(kControlImage);
    CWidgetRecord record;
    pWidget->FillRecord(record);
    // An empty picture is no custom bitmap: nothing to store.
    EXPECT_EQ(0, record.Get(CWidgetRecord::kForegroundKey));
    EXPECT_EQ(0, record.Get(CWidgetRecord::kBackgroundKey));

    // A key the panel's table lacks falls back to the kind's default picture.
    record.Set(CWidgetRecord::kBackgroundKey, 7);
    // Read into a cluster, whose default background is the wallpaper, to make the fallback
    // visible.
    CWidget* pRead = Make(kControlCluster);
    pRead->ApplyRecord(record);
    pRead->ResolveAfterRead();
    EXPECT_TRUE(
        pRead->GetControl()->GetBackground().IsSameImage(GetPanelSkin(EPanelSkin::kWallpaper)));
}

}   // namespace
