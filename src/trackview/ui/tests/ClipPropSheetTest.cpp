// The clip property sheet offscreen: what each page shows for one clip and for several, the
// colour controls and the colour dialog, and the loop page's refusals.
#include "trackview/ui/ClipPropSheet.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ClipsProject.h"
#include "commands/resources.h"
#include "model/Event.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/ColorDialog.h"
#include "platform/ui/CommonDialogScript.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/tests/DialogSteps.h"
#include "trackview/resources.h"
#include "uikit/ColorTable.h"

namespace {

using namespace clips_test;

// Fixture for the sheet tests. A test puts clips into m_pDoc, calls Fill to turn them into
// m_values, builds a sheet on those values with MakeSheet, queues steps and then runs DoModal. The
// sheet edits m_values while it is open, so the steps read the effect of each action there at
// once, and the checks after DoModal show what OK kept or Cancel rolled back.
class ClipPropSheetTest : public ClipsView
{
protected:
    void SetUp() override
    {
        ClipsView::SetUp();
        RegisterTrackViewResources();
        RegisterCommandResources();
        m_pDoc = std::make_unique<CRulerTestDoc>();
    }
    void TearDown() override
    {
        // The song goes before the base fixture is torn down, the reverse of SetUp. Sheets are
        // handed Seq(), so they must be gone by now; the tests keep them as locals of the test
        // body, which ends earlier.
        m_pDoc.reset();
        ClipsView::TearDown();
    }

    CSeq* Seq() const { return m_pDoc->m_pSeq; }
    // Creates the track on first use, so a test can name any track number and several clips can
    // share one.
    CTrack* Track(int nNumber)
    {
        CTrack* pTrack = Seq()->GetTrack(nNumber);
        return pTrack ? pTrack : CTrack::Create(Seq(), nNumber);
    }
    // Start and length are in ticks of the song's time base. The clip gets no events, which is
    // enough for a clip without audio.
    CStream* MidiClip(int nTrack, int nStart, int nLength, const char* pszName)
    {
        CStream* pClip = CStream::Create(Track(nTrack), 0, TRUE);
        pClip->SetStart(CXTime(Seq()->GetTimeBase(), nStart));
        pClip->SetLength(CXTime(Seq()->GetTimeBase(), nLength));
        pClip->SetName(pszName);
        return pClip;
    }
    // One audio event of nMilliseconds at time 0.
    CStream* AudioClip(int nTrack, int nMilliseconds)
    {
        const LONG nRate = Seq()->GetSampleRate();
        CStream* pClip = CStream::Create(Track(nTrack), 0, TRUE);
        CAudEvent* pData = CAudEvent::Create();
        // The product is taken in 64 bits because a long clip overflows a LONG: at 44100 samples a
        // second, 70000 ms gives 3,087,000,000 before the division by 1000.
        pData->AddRegion({1, 0, static_cast<LONG>(static_cast<LONGLONG>(nRate) * nMilliseconds / 1000), 1});
        CEvent audio;
        audio.InitAudio(pData);
        CAudEvent::Destroy(pData);
        // EXPECT rather than ASSERT, since a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(pClip->InsertEventAt(0, audio));
        return pClip;
    }
    // The sheet's values for the clips, as the command gathers them.
    void Fill(std::initializer_list<CStream*> clips)
    {
        CTrkEvtSelection* pSelection = m_pDoc->m_holder.GetSelection();
        // Without this, clips of an earlier call would stay selected and a single clip would be
        // shown as several.
        pSelection->Clear();
        for (CStream* pClip : clips)
            ASSERT_TRUE(pSelection->SelectWholeStream(pClip));
        CClipProperties record;
        record.FillSheet(m_values, pSelection, TRUE);
    }
    std::unique_ptr<CClipPropSheet> MakeSheet()
    {
        return std::make_unique<CClipPropSheet>("Свойства клипа", m_values, FALSE, Seq());
    }
    // Sends the notification a control would send its page: id in the low word, code in the high
    // word, the control's handle in lParam. Tests need it after CheckDlgButton or SetDlgItemText,
    // which change the control without reporting a click or a loss of focus. SendMessage returns
    // after the handler has run, so the result can be checked on the next line.
    static void Command(CWnd* pPage, int nID, WORD nCode)
    {
        pPage->SendMessage(WM_COMMAND, MAKEWPARAM(nID, nCode),
                           reinterpret_cast<LPARAM>(pPage->GetDlgItem(nID)->GetSafeHwnd()));
    }
    // Imitates typing and then leaving the field; the page checks and takes the text on
    // EN_KILLFOCUS.
    static void Type(CWnd* pPage, int nID, const char* pszText)
    {
        pPage->SetDlgItemText(nID, pszText);
        Command(pPage, nID, EN_KILLFOCUS);
    }

    std::unique_ptr<CRulerTestDoc> m_pDoc;
    CClipSheetValues m_values;
};

} // namespace

TEST_F(ClipPropSheetTest, SeveralClipsShowNoLoopPageAnEmptyLengthAndMixedColours)
{
    // Tracks 0 and 10 share a colour.
    Fill({MidiClip(0, 0, 960, "Bass"), MidiClip(10, 1920, 480, "Lead")});
    auto pSheet = MakeSheet();
    CClipPropPageInTrack& page = pSheet->GetInTrackPage();
    // The steps are queued first because DoModal blocks until the sheet closes; they run inside
    // its loop. The last step has to close the sheet, or DoModal would not return.
    RunStepsInLoop({[&] {
        EXPECT_EQ(1, pSheet->GetPageCount());
        EXPECT_EQ("", std::string(ItemText(&page, IDC_CLIP_LENGTH).c_str()));
        EXPECT_FALSE(page.GetDlgItem(IDC_CLIP_LENGTH)->IsWindowEnabled());
        EXPECT_EQ("", std::string(ItemText(&page, IDC_CLIP_NAME).c_str()));
        EXPECT_FALSE(page.GetDlgItem(IDC_CLIP_START)->IsWindowEnabled());
        EXPECT_FALSE(page.GetDlgItem(IDC_CLIP_LINKED)->IsWindowEnabled());
        EXPECT_FALSE(page.GetDlgItem(IDC_CLIP_BIND)->IsWindowVisible());
        // With several clips the box starts in its third state and the swatch in the plain
        // button-face colour; the clicks below settle both.
        EXPECT_EQ(static_cast<UINT>(BST_INDETERMINATE), page.IsDlgButtonChecked(IDC_CLIP_DEFAULT_COLOR));
        EXPECT_EQ(GetSysColor(COLOR_BTNFACE), page.GetSwatch().GetColor());

        page.CheckDlgButton(IDC_CLIP_DEFAULT_COLOR, BST_CHECKED);
        Command(&page, IDC_CLIP_DEFAULT_COLOR, BN_CLICKED);
        EXPECT_EQ(kClipDefaultColor, m_values.crColor) << "checked: the track's colour";
        EXPECT_TRUE(m_values.bColorChanged);
        EXPECT_EQ(GetTrackColor(0), page.GetSwatch().GetColor());
        // Unchecking replaces the default marker with the actual colour the swatch was showing, so
        // the clips look the same but no longer follow their track.
        page.CheckDlgButton(IDC_CLIP_DEFAULT_COLOR, BST_UNCHECKED);
        Command(&page, IDC_CLIP_DEFAULT_COLOR, BN_CLICKED);
        EXPECT_EQ(GetTrackColor(0), m_values.crColor) << "unchecked: a colour of its own";

        page.SetDlgItemText(IDC_CLIP_NAME, "Verse");
        Command(&page, IDC_CLIP_NAME, EN_KILLFOCUS);
        EXPECT_TRUE(m_values.bNameChanged) << "a name typed for several clips applies";
        Click(pSheet->GetDlgItem(IDCANCEL));
    }});
    EXPECT_EQ(IDCANCEL, pSheet->DoModal());
    // Both flags were TRUE inside the loop, so FALSE here proves that Cancel restored them.
    EXPECT_FALSE(m_values.bColorChanged);
    EXPECT_FALSE(m_values.bNameChanged);
}

TEST_F(ClipPropSheetTest, OneClipShowsItsValuesAndItsLinks)
{
    CStream* pClip = MidiClip(2, 960, 1920, "Bass");
    // Only the original is selected below. With one linked copy the field reads "1", so it counts
    // the other clips and not the clip itself.
    ASSERT_NE(nullptr, pClip->Duplicate(Track(3), CStream::kDupLinked, nullptr));
    Fill({pClip});
    auto pSheet = MakeSheet();
    CClipPropPageInTrack& page = pSheet->GetInTrackPage();
    RunStepsInLoop({[&] {
        EXPECT_EQ(1, pSheet->GetPageCount()) << "no audio: no loop page";
        EXPECT_EQ("Bass", std::string(ItemText(&page, IDC_CLIP_NAME).c_str()));
        EXPECT_NE("", std::string(ItemText(&page, IDC_CLIP_LENGTH).c_str()));
        EXPECT_FALSE(page.GetDlgItem(IDC_CLIP_LENGTH)->IsWindowEnabled());
        EXPECT_TRUE(page.GetDlgItem(IDC_CLIP_START)->IsWindowEnabled());
        EXPECT_EQ("1", std::string(ItemText(&page, IDC_CLIP_LINKED).c_str()));
        EXPECT_EQ(static_cast<UINT>(BST_CHECKED), page.IsDlgButtonChecked(IDC_CLIP_DEFAULT_COLOR));
        EXPECT_EQ(GetTrackColor(2), page.GetSwatch().GetColor());
        // No EN_KILLFOCUS is sent by hand here: pressing OK must be enough to take over the typed
        // name.
        page.SetDlgItemText(IDC_CLIP_NAME, "Verse");
        Click(pSheet->GetDlgItem(IDOK));
    }});
    ASSERT_EQ(IDOK, pSheet->DoModal());
    EXPECT_EQ("Verse", std::string(m_values.name.Get().c_str()));
    EXPECT_EQ(960, m_values.start.Get());
    EXPECT_EQ(1920, m_values.length.Get());
}

// The dialog starts on the colour the clip shows and keeps the user's custom colours in the
// registry's "Colors" key.
TEST_F(ClipPropSheetTest, ColourDialogOpensOnTheShownColourWithTheStoredCustomColours)
{
    std::vector<COLORREF> stored;
    // Sixteen different colours, from RGB(0, 0, 0) to RGB(15, 30, 45), so a lost or reordered
    // entry would show in the comparison.
    for (BYTE i = 0; i < 16; ++i)
        stored.push_back(RGB(i, 2 * i, 3 * i));
    SaveCustomColors(stored.data(), static_cast<int>(stored.size() * sizeof(COLORREF)));
    const std::vector<COLORREF> chosen(16, RGB(1, 1, 1));
    CCommonDialogAnswer answer;
    answer.nResult = IDOK;
    answer.crColor = RGB(9, 8, 7);
    // Stands in for the user: the colour dialog returns OK with RGB(9, 8, 7) and swaps the custom
    // colours for the chosen set. It must be in place before the button is clicked.
    CCommonDialogScript script({answer});
    script.SetCustomColorsOnOk(chosen);

    Fill({MidiClip(4, 0, 960, "Keys")});
    auto pSheet = MakeSheet();
    CClipPropPageInTrack& page = pSheet->GetInTrackPage();
    RunStepsInLoop({[&] {
        Click(page.GetDlgItem(IDC_CLIP_CHOOSE_COLOR));
        EXPECT_EQ(RGB(9, 8, 7), m_values.crColor);
        EXPECT_TRUE(m_values.bColorChanged);
        EXPECT_EQ(static_cast<UINT>(BST_UNCHECKED), page.IsDlgButtonChecked(IDC_CLIP_DEFAULT_COLOR));
        EXPECT_EQ(RGB(9, 8, 7), page.GetSwatch().GetColor());
        Click(pSheet->GetDlgItem(IDOK));
    }});
    ASSERT_EQ(IDOK, pSheet->DoModal());
    ASSERT_EQ(1u, script.GetColorStarts().size());
    EXPECT_EQ(GetTrackColor(4), script.GetColorStarts()[0].crInitial) << "the default colour is the track's";
    EXPECT_EQ(stored, script.GetColorStarts()[0].customColors);
    // Starts as zeros, so the array can equal the chosen set only if the load really filled it.
    std::vector<COLORREF> after(16, 0);
    LoadCustomColors(after.data(), static_cast<int>(after.size() * sizeof(COLORREF)));
    EXPECT_EQ(chosen, after);
}

TEST_F(ClipPropSheetTest, TypedBeatsOutsideTheRangeAreRefusedAndPutBack)
{
    const struct
    {
        const char* pszTyped;
        std::string strMessage;
    } kCases[] = {
        {"300", "The value for 'Beats in Clip' is out of range.  The valid range is ( 1 - 256 )."},
        // 16 beats in two seconds would be 480 beats per minute.
        {"16", "The value for 'Beats in Clip' causes the 'Original BPM' to be out of range."},
    };
    Fill({AudioClip(0, 2000)});
    ASSERT_EQ(4, m_values.beats.Get());
    // m_values is filled once for both rounds. The second starts from 4 beats again only because
    // Cancel put them back in the first.
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszTyped);
        CMessageBoxScript boxes;
        auto pSheet = MakeSheet();
        CClipPropPageAction& page = pSheet->GetActionPage();
        // The loop page has index 1 and is activated in a step of its own, so the next step finds
        // it showing.
        RunStepsInLoop({[&] { pSheet->SetActivePage(1); },
                        [&] {
                            EXPECT_EQ(2, pSheet->GetPageCount());
                            Type(&page, IDC_LOOP_BEATS, c.pszTyped);
                            EXPECT_EQ("4", std::string(ItemText(&page, IDC_LOOP_BEATS).c_str()));
                            EXPECT_FALSE(m_values.bLoopChanged);
                            // A valid entry after the refusal shows that the page still accepts
                            // input, and gives Cancel a real change to undo. 8 beats in 2 seconds
                            // are 4 a second, hence 240 a minute.
                            Type(&page, IDC_LOOP_BEATS, "8");
                            EXPECT_EQ(8, m_values.beats.Get()) << "a number in range is taken";
                            EXPECT_NEAR(240.0, m_values.tempo.Get(), 1e-9);
                            EXPECT_TRUE(m_values.bLoopChanged);
                            Click(pSheet->GetDlgItem(IDCANCEL));
                        }});
        EXPECT_EQ(IDCANCEL, pSheet->DoModal());
        // Exactly one box: the refused number raised it and the 8 raised none.
        ASSERT_EQ(1u, boxes.GetCalls().size());
        EXPECT_EQ(c.strMessage, boxes.GetCalls()[0].strText);
        EXPECT_EQ(4, m_values.beats.Get()) << "Cancel puts the properties back";
        EXPECT_FALSE(m_values.bLoopChanged);
    }
}

// A clip too short for one beat cannot loop: the box stays unchecked.
TEST_F(ClipPropSheetTest, LoopingARefusedClipLeavesTheBoxUnchecked)
{
    // Two seconds count as 4 beats, so 100 ms is 0.2 of a beat, which comes out as 0 and lies
    // below the minimum of 1.
    Fill({AudioClip(0, 100)});
    CMessageBoxScript boxes;
    auto pSheet = MakeSheet();
    CClipPropPageAction& page = pSheet->GetActionPage();
    RunStepsInLoop({[&] { pSheet->SetActivePage(1); },
                    [&] {
                        Click(page.GetDlgItem(IDC_LOOP_ENABLE));
                        EXPECT_EQ(static_cast<UINT>(BST_UNCHECKED), page.IsDlgButtonChecked(IDC_LOOP_ENABLE));
                        EXPECT_FALSE(m_values.looping.Get());
                        Click(pSheet->GetDlgItem(IDCANCEL));
                    }});
    EXPECT_EQ(IDCANCEL, pSheet->DoModal());
    ASSERT_EQ(1u, boxes.GetCalls().size());
    EXPECT_EQ("A value of 0 for 'Beats in Clip' is out of range.  The valid range is ( 1 - 256 ).",
              boxes.GetCalls()[0].strText);
}

TEST_F(ClipPropSheetTest, StretchingALongClipAsksFirst)
{
    Fill({AudioClip(0, 70000)});
    // Each round must start unstretched for the question to come up again; the Cancel at its end
    // sees to that.
    for (int nAnswer : {IDNO, IDYES}) {
        SCOPED_TRACE(nAnswer);
        CMessageBoxScript boxes({nAnswer});
        auto pSheet = MakeSheet();
        CClipPropPageAction& page = pSheet->GetActionPage();
        RunStepsInLoop({[&] { pSheet->SetActivePage(1); },
                        [&] {
                            Click(page.GetDlgItem(IDC_LOOP_STRETCH));
                            const bool bStretched = nAnswer == IDYES;
                            EXPECT_EQ(bStretched ? BST_CHECKED : BST_UNCHECKED,
                                      static_cast<int>(page.IsDlgButtonChecked(IDC_LOOP_STRETCH)));
                            EXPECT_EQ(bStretched, m_values.stretching.Get() != FALSE);
                            // Stretching and looping exclude each other: after Yes the loop box is
                            // disabled and the tempo field enabled, after No it is the other way
                            // round. Comparing with FALSE turns the BOOL into a bool to match
                            // bStretched.
                            EXPECT_EQ(!bStretched, page.GetDlgItem(IDC_LOOP_ENABLE)->IsWindowEnabled() != FALSE);
                            EXPECT_EQ(bStretched, page.GetDlgItem(IDC_LOOP_TEMPO)->IsWindowEnabled() != FALSE);
                            Click(pSheet->GetDlgItem(IDCANCEL));
                        }});
        EXPECT_EQ(IDCANCEL, pSheet->DoModal());
        ASSERT_EQ(1u, boxes.GetCalls().size());
        EXPECT_EQ("This large clip will be made memory-resident.  Do you wish to proceed?", boxes.GetCalls()[0].strText);
    }
}

// Enter closes the sheet only after the page checked what was typed.
TEST_F(ClipPropSheetTest, EnterChecksTheTypedBeatsBeforeClosing)
{
    Fill({AudioClip(0, 2000)});
    CMessageBoxScript boxes;
    auto pSheet = MakeSheet();
    CClipPropPageAction& page = pSheet->GetActionPage();
    RunStepsInLoop({[&] { pSheet->SetActivePage(1); },
                    [&] {
                        CWnd* pBeats = page.GetDlgItem(IDC_LOOP_BEATS);
                        pBeats->SetFocus();
                        // Sets the text without any notification, so the check can only be set off
                        // by the Enter key that follows.
                        pBeats->SetWindowText("300");
                        QTest::keyClick(pBeats->GetSafeWidget(), Qt::Key_Return);
                    }});
    // The refusal does not keep the sheet open: it closes with IDOK, but with the old 4 beats in
    // place of the 300.
    EXPECT_EQ(IDOK, pSheet->DoModal());
    ASSERT_EQ(1u, boxes.GetCalls().size());
    EXPECT_EQ(4, m_values.beats.Get());
    EXPECT_FALSE(m_values.bLoopChanged);
}
