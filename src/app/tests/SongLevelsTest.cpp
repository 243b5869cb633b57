// A standard MIDI file's volume and pan controllers at the start of each track are the track's
// levels: the program, started on the file, shows them on the track view's strips and on the
// console's, not the defaults.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <map>
#include <string>

#include "app/tests/InProcessProgram.h"
#include "app/tests/ProgramSongFiles.h"
#include "console/ui/ConsoleStrip.h"
#include "console/ui/MidiTrackStrip.h"
#include "console/ui/ZentConsoleView.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "platform/ui/UiTesting.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/ZentrickDoc.h"
#include "shell/ui/resources.h"
#include "trackview/ui/TVMidiTrackStrip.h"
#include "trackview/ui/TVHorizGradient.h"
#include "trackview/ui/TrackViewFrame.h"
#include "trackview/ui/TVBaseView.h"
#include "uikit/ui/AppView.h"

namespace {

struct CSongLevels
{
    const char* pszName;
    int nVolume;  // controller 7
    int nPan;     // controller 10
};

// Four tracks on channels 1 to 4, each with its levels at tick 0 before one note.
const CSongLevels kTracks[] = {{"One", 120, 64}, {"Two", 90, 0}, {"Three", 60, 127}, {"Four", 30, 32}};

QByteArray FourTrackSong()
{
    std::vector<CSmfEvents> tracks{{{0, TempoMeta(120)}}};
    int nChannel = 0;
    for (const CSongLevels& track : kTracks) {
        tracks.push_back({{0, QByteArray("\xFF\x03", 2) + char(std::strlen(track.pszName)) + track.pszName},
                          {0, ShortMessage(0xB0 | nChannel, 7, track.nVolume)},
                          {0, ShortMessage(0xB0 | nChannel, 10, track.nPan)},
                          {0, ShortMessage(0x90 | nChannel, 60, 100)},
                          {480, ShortMessage(0x80 | nChannel, 60, 0)}});
        ++nChannel;
    }
    return SmfBytes(1, 480, tracks);
}

// The strip levels as the track's properties hold them: volume v/127, pan 0 left .. 1 right
// with 64 in the centre.
double VolumeOf(const CSongLevels& track) { return track.nVolume / 127.0; }
double PanOf(const CSongLevels& track) { return track.nPan <= 64 ? track.nPan / 128.0 : 0.5 + (track.nPan - 64) / 126.0; }

}  // namespace

TEST(SongLevels, TheStripsOfASongOpenedOnTheCommandLineShowItsVolumesAndPans)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString songPath = folder.filePath("levels.mid");
    ASSERT_TRUE(WriteFile(songPath, FourTrackSong()));

    CInProcessProgram program(songPath.toStdString());
    ASSERT_TRUE(program.IsStarted());
    CZentrickDoc* pDoc = GetActiveProjectDoc();
    ASSERT_NE(nullptr, pDoc);

    std::map<std::string, CTrack*> tracksByName;
    for (int i = 0; i < 16; ++i)
        if (CTrack* pTrack = pDoc->GetSeq()->GetTrack(i))
            tracksByName[pTrack->GetName().c_str()] = pTrack;
    for (const CSongLevels& track : kTracks) {
        ASSERT_TRUE(tracksByName.count(track.pszName)) << track.pszName;
        CTrackProps& props = tracksByName[track.pszName]->GetProps();
        EXPECT_NEAR(VolumeOf(track), props.GetVolume(), 1e-3) << track.pszName;
        EXPECT_NEAR(PanOf(track), props.GetPan(), 1e-2) << track.pszName;
    }

    // The track view's strips.
    CTrackViewFrame* pTrackView = nullptr;
    for (CBaseAppView* pView : GetAppViews())
        if (auto* pFrame = dynamic_cast<CTrackViewFrame*>(pView))
            pTrackView = pFrame;
    ASSERT_NE(nullptr, pTrackView);
    auto* pStrips = dynamic_cast<CTVBaseView*>(pTrackView->GetTrackStripsPane());
    ASSERT_NE(nullptr, pStrips);
    int nFound = 0;
    for (int i = 0; i < pStrips->GetStripCount(true); ++i) {
        auto* pStrip = dynamic_cast<CTVMidiTrackStrip*>(pStrips->GetStrip(i, true));
        if (!pStrip)
            continue;
        for (const CSongLevels& track : kTracks) {
            if (pStrip->GetName() != track.pszName)
                continue;
            ++nFound;
            CTrackProps& props = tracksByName[track.pszName]->GetProps();
            EXPECT_NEAR(props.GetVolume(), pStrip->GetVolumeControl()->GetValue(), 1e-3) << track.pszName;
            EXPECT_NEAR(props.GetPan(), pStrip->GetPanControl()->GetValue(), 1e-3) << track.pszName;
        }
    }
    EXPECT_EQ(4, nFound);

    // The console's strips.
    program.MainFrame()->SendMessage(WM_COMMAND, ID_VIEW_CONSOLE, 0);
    PumpUiEvents();
    CZentConsoleView* pConsole = nullptr;
    for (CBaseAppView* pView : GetAppViews())
        if (auto* pFound = dynamic_cast<CZentConsoleView*>(pView))
            pConsole = pFound;
    ASSERT_NE(nullptr, pConsole);
    nFound = 0;
    for (CBaseConsoleStrip* pLaidOut : pConsole->GetLaidOutStrips()) {
        auto* pStrip = dynamic_cast<CMidiTrackStrip*>(pLaidOut);
        CTrack* pTrack = pStrip ? pDoc->GetSeq()->GetTrack(pStrip->GetTrackNumber()) : nullptr;
        if (!pTrack || !tracksByName.count(pTrack->GetName().c_str()))
            continue;
        ++nFound;
        // The console's continuous controls run 0..127.
        EXPECT_NEAR(pTrack->GetProps().GetVolume() * 127, pStrip->GetControl(kStripVolume)->GetValue(), 0.5)
            << pTrack->GetName().c_str();
        EXPECT_NEAR(pTrack->GetProps().GetPan() * 127, pStrip->GetControl(kStripPan)->GetValue(), 0.5)
            << pTrack->GetName().c_str();
    }
    EXPECT_EQ(4, nFound);

    EXPECT_EQ(0, program.Close());
}
