// An audio file imported into tracks at a number: existing audio tracks take it, other tracks
// make way for new ones named after the file; one undo step takes it all back.
#include "commands/AudioFileToTrack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "CommandSong.h"
#include "audio/AudioFileImport.h"
#include "audio/resources.h"
#include "platform/audioengine/tests/SndfileWave.h"
#include "platform/base/MessageBox.h"
#include "platform/base/tests/TestFolder.h"

namespace {

// Each track as "number:name pan clips", pan on the MIDI scale, a clip as the names of its
// audio events and their channel count: "1:Audio 64 [drums1/1]".
std::vector<std::string> ImportLayout(CSeq* pSeq)
{
    std::vector<std::string> layout;
    CDict<int, CTrack*>& tracks = pSeq->GetTrackDict();
    for (int i = 0; i < tracks.GetCount(); ++i) {
        CTrack* pTrack = tracks.GetAt(i);
        std::string text = std::to_string(pTrack->GetNumber()) + ":" + pTrack->GetName().c_str() + " " +
                           std::to_string(std::lround(pTrack->GetProps().GetPan() * 127)) + " ";
        CWArray<CStream*>& clips = pTrack->GetStreamArray();
        for (int c = 0; c < clips.GetCount(); ++c) {
            text += "[";
            for (int e = 0; e < clips.GetAt(c)->GetEventCount(); ++e) {
                CEvent event;
                clips.GetAt(c)->GetEventAbs(event, e);
                if (const CAudEvent* pAudio = event.GetAudEvent())
                    text += std::string(pAudio->GetName().c_str()) + "/" + std::to_string(pAudio->GetInterleave());
            }
            text += "]";
        }
        layout.push_back(text);
    }
    return layout;
}

class AudioFileToTrack : public CommandTest
{
protected:
    AudioFileToTrack()
    {
        RegisterAudioResources();
        const std::filesystem::path folder = MakeTestFolder();
        m_strMono = (folder / "voice.wav").string();
        m_strStereo = (folder / "drums.wav").string();
        WriteSndfileWave(m_strMono, 1, song.pSeq->GetSampleRate(), 2000);
        WriteSndfileWave(m_strStereo, 2, song.pSeq->GetSampleRate(), 2000);
    }
    ~AudioFileToTrack() override { SetAudioImportStereoSplit(FALSE); }

    // Track 0 MIDI "Keys", tracks 1 and 2 audio "A1" and "A2" (centre), track 3 MIDI "Bass".
    void MakeTracks()
    {
        const char* kNames[] = {"Keys", "A1", "A2", "Bass"};
        for (int i = 0; i < 4; ++i) {
            CTrack* pTrack = CTrack::Create(song.pSeq, i);
            pTrack->SetName(kNames[i]);
            pTrack->GetProps().SetPort(i == 1 || i == 2 ? -1 : 0);
            pTrack->SetPanMidi(64);
        }
    }

    std::string m_strMono;
    std::string m_strStereo;
};

} // namespace

TEST_F(AudioFileToTrack, FilesGoIntoAudioTracksOrNewOnes)
{
    const std::vector<std::string> kBefore = {"0:Keys 64 ", "1:A1 64 ", "2:A2 64 ", "3:Bass 64 "};
    const struct
    {
        const char* pszName;
        bool bStereo;
        BOOL bSplit;
        int nTrack;
        std::vector<std::string> after;
    } kCases[] = {
        {"mono into an audio track", false, TRUE, 1,
         {"0:Keys 64 ", "1:A1 64 [voice/1]", "2:A2 64 ", "3:Bass 64 "}},
        {"mono into a MIDI track", false, FALSE, 0,
         {"0:voice 64 [voice/1]", "1:Keys 64 ", "2:A1 64 ", "3:A2 64 ", "4:Bass 64 "}},
        {"split stereo into two audio tracks", true, TRUE, 1,
         {"0:Keys 64 ", "1:A1 64 [drums1/1]", "2:A2 64 [drums2/1]", "3:Bass 64 "}},
        {"split stereo into a MIDI track", true, TRUE, 0,
         {"0:drums(L) 0 [drums1/1]", "1:drums(R) 127 [drums2/1]", "2:Keys 64 ", "3:A1 64 ", "4:A2 64 ",
          "5:Bass 64 "}},
        {"split stereo where the next track is MIDI", true, TRUE, 2,
         {"0:Keys 64 ", "1:A1 64 ", "2:drums(L) 0 [drums1/1]", "3:drums(R) 127 [drums2/1]", "4:A2 64 ",
          "5:Bass 64 "}},
        {"whole stereo", true, FALSE, 2, {"0:Keys 64 ", "1:A1 64 ", "2:A2 64 [drums/2]", "3:Bass 64 "}},
        {"beyond the last track", false, FALSE, 99,
         {"0:Keys 64 ", "1:A1 64 ", "2:A2 64 ", "3:voice 64 [voice/1]", "4:Bass 64 "}},
    };
    MakeTracks();
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszName);
        SetAudioImportStereoSplit(c.bSplit);
        ImportAudioFileToTrack(&doc, c.nTrack, song.Ticks(0), (c.bStereo ? m_strStereo : m_strMono).c_str());
        EXPECT_EQ(c.after, ImportLayout(song.pSeq));
        // One step, replacing the one undone before.
        ASSERT_EQ(1, doc.m_undoList.GetCount());
        doc.m_undoList.Undo();
        EXPECT_EQ(kBefore, ImportLayout(song.pSeq));
    }
}

// New tracks play audio at volume 101 from the given time; the first audio moves an internally
// clocked song to the audio clock.
TEST_F(AudioFileToTrack, NewTrackIsAnAudioTrackAtTheTime)
{
    MakeTracks();
    song.pSeq->SetClock(CSeq::kClockInternal);
    ImportAudioFileToTrack(&doc, 3, song.Ticks(960), m_strMono.c_str());
    CTrack* pTrack = song.pSeq->GetTrack(3);
    ASSERT_NE(nullptr, pTrack);
    EXPECT_EQ(-1, pTrack->GetProps().GetPort());
    EXPECT_NEAR(101.0 / 127.0, pTrack->GetProps().GetVolume(), 1e-6);
    ASSERT_EQ(1, pTrack->GetStreamArray().GetCount());
    EXPECT_EQ(960, pTrack->GetStreamArray().GetAt(0)->GetStart().GetRoundedTicks());
    EXPECT_EQ(CSeq::kClockAudio, song.pSeq->GetClock());
}

// A project without tracks imports into track 0; a missing file or a cancelled dialog changes
// nothing and leaves no undo step.
TEST_F(AudioFileToTrack, EmptyProjectAndFailures)
{
    EXPECT_TRUE(ImportAudioFileToTrack(&doc, 5, song.Ticks(0), m_strMono.c_str()));
    EXPECT_EQ((std::vector<std::string>{"0:voice 64 [voice/1]"}), ImportLayout(song.pSeq));
    doc.m_undoList.Undo();
    EXPECT_TRUE(ImportLayout(song.pSeq).empty());
    const int nSteps = doc.m_undoList.GetCount();
    {
        CMessageBoxScript script;
        EXPECT_FALSE(ImportAudioFileToTrack(&doc, 0, song.Ticks(0), (MakeTestFolder() / "missing.wav").string().c_str()));
        EXPECT_EQ(1u, script.GetCalls().size());
    }
    EXPECT_FALSE(ImportAudioFileToTrack(&doc, 0, song.Ticks(0), nullptr));
    EXPECT_TRUE(ImportLayout(song.pSeq).empty());
    EXPECT_EQ(nSteps, doc.m_undoList.GetCount());
}
