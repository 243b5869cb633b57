// The "Метроном" options page in a sheet on offscreen windows: a song's metronome settings
// shown with the port among the hardware outputs and the channel from 1, values outside the
// ranges refused, and the settings written back into the song after OK.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/Seq.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Stream.h"
#include "platform/base/VariantArchive.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/tests/DialogSteps.h"
#include "settings/ui/MetroPropPage.h"
#include "SettingsUiTest.h"
#include "uikit/PropertyArchive.h"

using MetroPropPageTest = SettingsUiTest;

TEST_F(MetroPropPageTest, ShowsTheSongsMetronomeRefusesOutOfRangeValuesAndWritesItBack)
{
    CSeq* pSeq = CSeq::Create();
    MetronomeInfo& stored = pSeq->GetMetronome();
    stored.nPort = 5;
    stored.nCountIn = 2;
    CMetroPropPage page;
    page.SetMetronome(stored, 3);
    CGenPropertySheet sheet(nullptr);
    sheet.AddPage(&page);
    CMessageBoxScript boxes;
    RunStepsInLoop({[&] {
        // A new song's settings, with its port 5 of three outputs shown as the third.
        EXPECT_EQ(BST_UNCHECKED, page.IsDlgButtonChecked(IDC_METRO_PLAYBACK));
        EXPECT_EQ(BST_CHECKED, page.IsDlgButtonChecked(IDC_METRO_RECORDING));
        EXPECT_EQ(BST_CHECKED, page.IsDlgButtonChecked(IDC_METRO_COUNT_IN_MEASURES));
        EXPECT_EQ(BST_CHECKED, page.IsDlgButtonChecked(IDC_METRO_MIDI_NOTE));
        EXPECT_STREQ("2", ItemText(&page, IDC_METRO_COUNT_IN).c_str());
        EXPECT_STREQ("3", ItemText(&page, IDC_METRO_PORT).c_str());
        EXPECT_STREQ("10", ItemText(&page, IDC_METRO_CHANNEL).c_str());
        EXPECT_STREQ("6", ItemText(&page, IDC_METRO_NOTE_LENGTH).c_str());
        EXPECT_STREQ("127", ItemText(&page, IDC_METRO_FIRST_BEAT_VELOCITY).c_str());
        EXPECT_STREQ("100", ItemText(&page, IDC_METRO_OTHER_BEAT_VELOCITY).c_str());

        // Each refusal shows the range message and keeps the sheet open.
        const struct
        {
            int nID;
            const char* pszText;
        } refused[] = {{IDC_METRO_CHANNEL, "17"}, {IDC_METRO_CHANNEL, "0"},
                       {IDC_METRO_FIRST_BEAT_VELOCITY, "0"}, {IDC_METRO_OTHER_BEAT_VELOCITY, "128"},
                       {IDC_METRO_PORT, "4"}};
        for (const auto& r : refused) {
            const CString strBefore = ItemText(&page, r.nID);
            page.GetDlgItem(r.nID)->SetWindowText(r.pszText);
            Click(sheet.GetDlgItem(IDOK));
            EXPECT_TRUE(sheet.IsWindowVisible()) << r.nID << " " << r.pszText;
            page.GetDlgItem(r.nID)->SetWindowText(strBefore);
        }
        EXPECT_EQ(std::size(refused), boxes.GetCalls().size());

        Click(page.GetDlgItem(IDC_METRO_PLAYBACK));
        Click(page.GetDlgItem(IDC_METRO_COUNT_IN_BEATS));
        page.GetDlgItem(IDC_METRO_CHANNEL)->SetWindowText("16");
        page.GetDlgItem(IDC_METRO_FIRST_BEAT_VELOCITY)->SetWindowText("1");
        Click(sheet.GetDlgItem(IDOK));
    }});
    ASSERT_EQ(IDOK, sheet.DoModal());
    pSeq->GetMetronome() = page.GetMetronome();

    const MetronomeInfo& after = pSeq->GetMetronome();
    EXPECT_EQ(1, after.bDuringPlayback);
    EXPECT_EQ(1, after.bDuringRecording);
    EXPECT_EQ(1, after.bAccentFirstBeat);
    EXPECT_EQ(2, after.nCountIn);
    EXPECT_EQ(1, after.nCountInUnit);
    EXPECT_EQ(0, after.bPcSpeaker);
    EXPECT_EQ(1, after.bMidiNote);
    EXPECT_EQ(2, after.nPort);
    EXPECT_EQ(15, after.nChannel);
    EXPECT_EQ(42, after.nFirstBeatKey);
    EXPECT_EQ(42, after.nOtherBeatKey);
    EXPECT_EQ(1, after.nFirstBeatVelocity);
    EXPECT_EQ(100, after.nOtherBeatVelocity);
    EXPECT_EQ(6, after.nNoteLength);
    CSeq::Destroy(pSeq);
}

// Presets and scripts hand the page its values by position: playback, recording, accent,
// count-in, its unit, PC speaker, MIDI note, port, channel, length, first key, first velocity,
// other key, other velocity.
TEST_F(MetroPropPageTest, TakesItsValuesInTheFixedOrder)
{
    const int values[] = {1, 0, 1, 4, 1, 1, 0, 2, 5, 30, 60, 90, 61, 70};
    std::vector<std::unique_ptr<CProperty>> owned;
    std::vector<CProperty*> props;
    for (int nValue : values) {
        owned.push_back(std::make_unique<CPropInt>(nValue, 0, 1000));
        props.push_back(owned.back().get());
    }
    IStream* pStream = nullptr;
    ASSERT_EQ(S_OK, CreateStreamOnMemory(nullptr, 0, &pStream));
    {
        COleStreamFile file(pStream);
        ASSERT_EQ(S_OK, WritePropertyValues(file, props));
    }
    pStream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
    CMetroPropPage page;
    EXPECT_EQ(S_OK, page.Load(pStream));
    pStream->Release();

    const MetronomeInfo info = page.GetMetronome();
    const int taken[] = {info.bDuringPlayback, info.bDuringRecording, info.bAccentFirstBeat,
                         info.nCountIn, info.nCountInUnit, info.bPcSpeaker, info.bMidiNote,
                         info.nPort + 1, info.nChannel + 1, info.nNoteLength, info.nFirstBeatKey,
                         info.nFirstBeatVelocity, info.nOtherBeatKey, info.nOtherBeatVelocity};
    for (size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(values[i], taken[i]) << "property " << i;
}
