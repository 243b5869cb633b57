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
#include "platform/base/CFile.h"
#include "platform/base/Paths.h"
#include "platform/ui/UiTesting.h"
#include "script/ZelInterpreter.h"
#include "script/ui/ZelAppHost.h"
#include "shell/EditCommandIds.h"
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

// The track view's strip of the track named pszName; null when none shows it.
CTVMidiTrackStrip* TrackViewStrip(const char* pszName)
{
    for (CBaseAppView* pView : GetAppViews()) {
        auto* pFrame = dynamic_cast<CTrackViewFrame*>(pView);
        auto* pStrips = pFrame ? dynamic_cast<CTVBaseView*>(pFrame->GetTrackStripsPane()) : nullptr;
        for (int i = 0; pStrips && i < pStrips->GetStripCount(true); ++i)
            if (auto* pStrip = dynamic_cast<CTVMidiTrackStrip*>(pStrips->GetStrip(i, true)); pStrip && pStrip->GetName() == pszName)
                return pStrip;
    }
    return nullptr;
}

// A track's volume as the song shows, plays and saves it.
struct CShownVolume
{
    bool bOwn;       // the track has a volume of its own
    double dValue;   // the volume the track's properties hold
    double dShown;   // the track view's strip
    bool operator==(const CShownVolume&) const = default;
};

std::ostream& operator<<(std::ostream& out, const CShownVolume& volume)
{
    return out << (volume.bOwn ? "own " : "none ") << volume.dValue << " shown " << volume.dShown;
}

CShownVolume ShownVolume(CTrack* pTrack)
{
    CTVMidiTrackStrip* pStrip = TrackViewStrip(pTrack->GetName().c_str());
    return {pTrack->GetProps().IsVolumeGiven(), pTrack->GetProps().GetVolume(),
            pStrip ? pStrip->GetVolumeControl()->GetValue() : -1.0};
}

// Whether the first track of the MIDI file at strPath, read as the program reads it, has a volume
// of its own, and which; -1 without one, -2 when the file cannot be read.
int SavedVolumeStep(const std::string& strPath)
{
    CSeq* pSeq = CSeq::Create();
    CFile in;
    int nStep = -2;
    if (in.Open(strPath.c_str(), CFile::modeRead) && pSeq->ReadFile(&in, strPath.c_str()) == kWfOk && pSeq->GetTrack(0)) {
        CTrackProps& props = pSeq->GetTrack(0)->GetProps();
        nStep = props.IsVolumeGiven() ? static_cast<int>(props.GetVolume() * 127 + 0.5) : -1;
    }
    DestroySong(pSeq);
    return nStep;
}

}  // namespace

// The script's track volume command, undone from the Edit menu, leaves the track as it was: a
// track without a volume of its own gets none back, shown and saved as before, and one with its
// own volume gets that back; redo sets the command's volume again.
TEST(SongLevels, UndoingTheTrackVolumeCommandGivesBackTheTracksVolume)
{
    const struct
    {
        const char* pszName;
        int nVolume;   // controller 7 at the start, -1 for none
    } kCases[] = {{"no volume of its own", -1}, {"a volume of its own", 90}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszName);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        CSmfEvents events{{0, QByteArray("\xFF\x03\x04Lead", 7)}};
        if (c.nVolume >= 0)
            events.push_back({0, ShortMessage(0xB0, 7, c.nVolume)});
        events.push_back({0, ShortMessage(0x90, 60, 100)});
        events.push_back({480, ShortMessage(0x80, 60, 0)});
        const QString songPath = folder.filePath("lead.mid");
        ASSERT_TRUE(WriteFile(songPath, SmfBytes(1, 480, {{{0, TempoMeta(120)}}, events})));

        CInProcessProgram program(songPath.toStdString());
        ASSERT_TRUE(program.IsStarted());
        StartZelInterpreter();
        CZentrickDoc* pDoc = GetActiveProjectDoc();
        ASSERT_NE(nullptr, pDoc);
        CTrack* pTrack = pDoc->GetSeq()->GetTrack(0);
        ASSERT_NE(nullptr, pTrack);
        ASSERT_EQ(std::string("Lead"), pTrack->GetName().c_str());
        const CShownVolume before = ShownVolume(pTrack);
        ASSERT_EQ(c.nVolume >= 0, before.bOwn);
        ASSERT_NE(nullptr, TrackViewStrip("Lead"));

        char szResult[64] = {};
        RunZelText(pDoc, "(TrackVolume 64 0)", szResult, sizeof szResult, nullptr, nullptr);
        PumpUiEvents();
        const CShownVolume set = ShownVolume(pTrack);
        EXPECT_TRUE(set.bOwn);
        EXPECT_NEAR(64 / 127.0, set.dValue, 1e-6);

        program.MainFrame()->SendMessage(WM_COMMAND, ID_EDIT_UNDO, 0);
        PumpUiEvents();
        EXPECT_EQ(before, ShownVolume(pTrack)) << "undo gives the track back as it was";
        const std::string strSaved = (folder.path() + "/saved.mid").toStdString();
        pDoc->GetSeq()->SetFileKind(2);
        ASSERT_TRUE(pDoc->DoSave(strSaved.c_str(), TRUE));
        EXPECT_EQ(c.nVolume, SavedVolumeStep(strSaved)) << "the saved song holds what is shown";

        program.MainFrame()->SendMessage(WM_COMMAND, ID_EDIT_REDO, 0);
        PumpUiEvents();
        EXPECT_EQ(set, ShownVolume(pTrack)) << "redo sets the volume again";
        pDoc->SetModifiedFlag(FALSE);
        EXPECT_EQ(0, program.Close());
    }
}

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
