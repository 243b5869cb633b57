// The track property commands from their dialogs and from their script forms, their enabling,
// and the undo that restores the tracks and re-sends the MIDI tracks' patches.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "TrackCommandsFixture.h"
#include "editing/UndoList.h"
#include "engine/tests/MidiPortFixture.h"
#include "platform/audioengine/AudDevice.h"
#include "platform/audioengine/AudStreamer.h"

namespace {

// What the options dialog of the running command is answered with.
int g_nShown = 0;
const char* g_pszShownName = "";

BOOL TypeIntoDialog(CCommand* pCommand, CSelection*)
{
    if (auto* pName = dynamic_cast<CCmdTrackName*>(pCommand))
        pName->SetNewName(g_pszShownName);
    else
        static_cast<CCmdSetTrackProperty*>(pCommand)->SetValueFromDialog(g_nShown);
    return TRUE;
}

using CTrackValue = std::function<double(CTrack*)>;

struct CPropertyCase
{
    const char* pszName;
    std::function<CCmdSetTrackProperty*()> make;
    int nShown;                 // typed into the dialog
    const char* pszShownName;   // typed into the name dialog
    std::string strScript;      // the same change from the script form
    CTrackValue value;
    double dMidi;               // track 0 afterwards
    double dAudio;              // track 1 afterwards
    double dBus;                // the bus pseudo-track afterwards (NaN: not read)
};

double Channel(CTrack* p) { return p->GetProps().GetChannel(); }
double Pan(CTrack* p) { return p->GetProps().GetPan(); }
double Volume(CTrack* p) { return p->GetProps().GetVolume(); }
double Key(CTrack* p) { return p->GetProps().GetKeyOffset(); }
double Velocity(CTrack* p) { return p->GetProps().GetVelocityOffset(); }
double Time(CTrack* p) { return p->GetProps().GetTimeOffset(); }
double Bank(CTrack* p) { return p->GetProps().GetBank(); }
double Patch(CTrack* p) { return p->GetProps().GetPatch(); }
double NameIsLead(CTrack* p) { return p->GetName() == "Lead" ? 1 : 0; }

template <class T>
std::function<CCmdSetTrackProperty*()> Make()
{
    return [] { return new T; };
}

const double kNotRead = std::nan("");

}  // namespace

// Each change gives the same tracks from the dialog as from the script form, and one undo
// brings the tracks back.
TEST_F(TrackCommandsTest, PropertyCommandsFromDialogsAndScriptsAgree)
{
    CInstalledHandler name("TrackName", RunTrackCommandScript<CCmdTrackName>);
    CInstalledHandler channel("TrackChannel", RunTrackCommandScript<CCmdTrackChan>);
    CInstalledHandler pan("TrackPan", RunTrackCommandScript<CCmdTrackPan>);
    CInstalledHandler volume("TrackVolume", RunTrackCommandScript<CCmdTrackVolume>);
    CInstalledHandler key("TrackKey+", RunTrackCommandScript<CCmdTrackKeyPlus>);
    CInstalledHandler velocity("TrackVel+", RunTrackCommandScript<CCmdTrackVelPlus>);
    CInstalledHandler time("TrackTime+", RunTrackCommandScript<CCmdTrackTimePlus>);
    CInstalledHandler bank("TrackBank", RunTrackCommandScript<CCmdTrackBank>);
    CInstalledHandler patch("TrackPatch", RunTrackCommandScript<CCmdTrackPatch>);
    const CPropertyCase kCases[] = {
        {"channel 0 is none", Make<CCmdTrackChan>(), 0, "", "(TrackChannel -1 -1)", Channel, -1, -1, kNotRead},
        {"channel 16 is 15", Make<CCmdTrackChan>(), 16, "", "(TrackChannel 15)", Channel, 15, 15, kNotRead},
        {"pan 64 is the centre", Make<CCmdTrackPan>(), 64, "", "(TrackPan 64 -1)", Pan, 0.5, 0.5, kNotRead},
        {"pan 127 is right", Make<CCmdTrackPan>(), 127, "", "(TrackPan 127 -1)", Pan, 1.0, 1.0, kNotRead},
        {"pan 65", Make<CCmdTrackPan>(), 65, "", "(TrackPan 65 -1)", Pan, 65 / 127.0, 65 / 127.0, kNotRead},
        {"volume 127", Make<CCmdTrackVolume>(), 127, "", "(TrackVolume 127 -1)", Volume, 1.0, 1.0, kNotRead},
        {"key+ on MIDI only", Make<CCmdTrackKeyPlus>(), 5, "", "(TrackKey+ 5 -1)", Key, 5, 0, 5},
        {"vel+ on MIDI only", Make<CCmdTrackVelPlus>(), -3, "", "(TrackVel+ -3 -1)", Velocity, -3, 0, -3},
        {"time+ on MIDI only", Make<CCmdTrackTimePlus>(), 120, "", "(TrackTime+ 120 -1)", Time, 120, 0, 120},
        {"bank on MIDI only", Make<CCmdTrackBank>(), 3, "", "(TrackBank 3 -1)", Bank, 3, -1, 3},
        {"patch on MIDI only", Make<CCmdTrackPatch>(), 10, "", "(TrackPatch 10 -1)", Patch, 10, -1, 10},
        {"name leaves the buses", Make<CCmdTrackName>(), 0, "Lead", "(TrackName \"Lead\" -1)", NameIsLead, 1, 1, 0},
    };
    Select({0, 1, CTrack::kBusTrackNumber});
    for (const CPropertyCase& c : kCases) {
        SCOPED_TRACE(c.pszName);
        const double dMidiBefore = c.value(m_pMidi);
        const double dAudioBefore = c.value(m_pAudio);
        for (bool bScript : {false, true}) {
            SCOPED_TRACE(bScript ? "script" : "dialog");
            const int nSteps = m_doc.m_undoList.GetCursor();
            if (bScript) {
                EXPECT_EQ("", RunForWarning(c.strScript));
            } else {
                std::unique_ptr<CCmdSetTrackProperty> pProbe(c.make());
                CAnsweredOptions answer(pProbe->GetCommandId(), TypeIntoDialog);
                g_nShown = c.nShown;
                g_pszShownName = c.pszShownName;
                RunDocumentCommand(&m_doc, c.make());
            }
            ASSERT_EQ(nSteps + 1, m_doc.m_undoList.GetCursor());
            // Levels are kept as floats.
            EXPECT_FLOAT_EQ(c.dMidi, c.value(m_pMidi));
            EXPECT_FLOAT_EQ(c.dAudio, c.value(m_pAudio));
            if (!std::isnan(c.dBus)) {
                EXPECT_FLOAT_EQ(c.dBus, c.value(m_pBus));
            }
            ASSERT_TRUE(m_doc.m_undoList.Undo());
            EXPECT_DOUBLE_EQ(dMidiBefore, c.value(m_pMidi));
            EXPECT_DOUBLE_EQ(dAudioBefore, c.value(m_pAudio));
        }
    }
}

// Volume and pan at -1 change nothing, yet the step is kept; Cancel keeps nothing.
TEST_F(TrackCommandsTest, MinusOneLevelsAreKeptStepsWithoutChange)
{
    Select({0, 1});
    m_pMidi->GetProps().SetVolume(0.25);
    m_pAudio->SetPanMidi(100);
    // Undo data carries levels on the 0..127 scale: take them as a kept step leaves them.
    Select({0});
    RunDocumentCommand(&m_doc, new CCmdTrackMute);
    Select({0, 1});
    m_doc.m_undoList.Clear();
    const double dVolume = m_pMidi->GetProps().GetVolume();
    const double dPan = m_pAudio->GetProps().GetPan();
    {
        CAnsweredOptions answer(CCmdTrackVolume::kCommandId, TypeIntoDialog);
        g_nShown = -1;
        RunDocumentCommand(&m_doc, new CCmdTrackVolume);
    }
    {
        CAnsweredOptions answer(CCmdTrackPan::kCommandId, TypeIntoDialog);
        RunDocumentCommand(&m_doc, new CCmdTrackPan);
    }
    EXPECT_EQ(2, m_doc.m_undoList.GetCount());
    EXPECT_DOUBLE_EQ(dVolume, m_pMidi->GetProps().GetVolume());
    EXPECT_DOUBLE_EQ(dPan, m_pAudio->GetProps().GetPan());
    CAnsweredOptions cancel(CCmdTrackPan::kCommandId, CAnsweredOptions::Cancel);
    RunDocumentCommand(&m_doc, new CCmdTrackPan);
    EXPECT_EQ(2, m_doc.m_undoList.GetCount());
}

// A script naming a missing ordinary track makes it, and undo takes it away again; numbers
// outside the ordinary tracks make nothing and change nothing.
TEST_F(TrackCommandsTest, ScriptsCreateOnlyOrdinaryMissingTracks)
{
    CInstalledHandler key("TrackKey+", RunTrackCommandScript<CCmdTrackKeyPlus>);
    EXPECT_EQ("", RunForWarning("(TrackKey+ 4 9)"));
    ASSERT_NE(nullptr, m_pSeq->GetTrack(9));
    EXPECT_EQ(4, m_pSeq->GetTrack(9)->GetProps().GetKeyOffset());
    EXPECT_EQ(0, m_pMidi->GetProps().GetKeyOffset());
    ASSERT_TRUE(m_doc.m_undoList.Undo());
    EXPECT_EQ(nullptr, m_pSeq->GetTrack(9));
    EXPECT_TRUE(m_doc.m_undoList.Redo());
    EXPECT_NE(nullptr, m_pSeq->GetTrack(9));

    const std::vector<int> before = TrackNumbers();
    const int nSteps = m_doc.m_undoList.GetCount();
    for (const char* pszProgram : {"(TrackKey+ 4 3000)", "(TrackKey+ 4 -5)", "(TrackKey+ 4 2048)"}) {
        SCOPED_TRACE(pszProgram);
        EXPECT_EQ("", RunForWarning(pszProgram));
        EXPECT_EQ(before, TrackNumbers());
        EXPECT_EQ(nSteps, m_doc.m_undoList.GetCount());
    }
    // Without a selection the current track is the target.
    m_doc.GetSelection()->Clear();
    m_doc.m_nCurrentItem = 1;
    EXPECT_EQ("", RunForWarning("(TrackKey+ 7)"));
    EXPECT_EQ(0, m_pMidi->GetProps().GetKeyOffset());
    EXPECT_EQ(0, m_pAudio->GetProps().GetKeyOffset());   // audio: left alone, still a step
    EXPECT_EQ(nSteps + 1, m_doc.m_undoList.GetCount());
}

TEST_F(TrackCommandsTest, ScriptArgumentCountsAreChecked)
{
    CInstalledHandler key("TrackKey+", RunTrackCommandScript<CCmdTrackKeyPlus>);
    const std::string strWrong = "ZEL Error 003:\n  Wrong number of arguments\nTrackKey+";
    EXPECT_EQ(strWrong, RunForWarning("(TrackKey+ 1 -1 0)"));
    // The keyword alone is the menu command with its dialog.
    EXPECT_EQ("", RunForWarning("(TrackKey+)"));
    EXPECT_EQ(std::vector<UINT>{CCmdTrackKeyPlus::kCommandId}, m_host.commands);
    EXPECT_EQ(0, m_pMidi->GetProps().GetKeyOffset());
    EXPECT_EQ(0, m_doc.m_undoList.GetCount());
}

// A negative script port chooses an audio output (counted from -1, modulo the outputs) and
// leaves MIDI tracks; a positive one a MIDI port and leaves audio tracks.
TEST_F(TrackCommandsTest, ScriptPortChoosesTheKindBySign)
{
    CAudStreamer::Get().SetDevice(std::make_unique<CAudNullDevice>(false, nullptr, 4));
    CInstalledHandler port("TrackPort", RunTrackCommandScript<CCmdTrackPort>);
    Select({0, 1});
    EXPECT_EQ("", RunForWarning("(TrackPort -2 -1)"));
    EXPECT_EQ(-2, m_pAudio->GetProps().GetPort());
    EXPECT_EQ(0, m_pMidi->GetProps().GetPort());
    EXPECT_EQ("", RunForWarning("(TrackPort -6 -1)"));
    EXPECT_EQ(-2, m_pAudio->GetProps().GetPort());
    EXPECT_EQ("", RunForWarning("(TrackPort -4 -1)"));
    EXPECT_EQ(-4, m_pAudio->GetProps().GetPort());
    EXPECT_EQ(0, m_pMidi->GetProps().GetPort());
    CAudStreamer::Get().SetDevice(nullptr);
}

// Mute and archive switch each track for -1, set for 0, clear for 1; another value fails the
// command before anything is kept.
TEST_F(TrackCommandsTest, MuteAndArchiveValues)
{
    CInstalledHandler active("TrackActive", RunTrackCommandScript<CCmdTrackMute>);
    CInstalledHandler archive("TrackArchive", RunTrackCommandScript<CCmdTrackArchive>);
    Select({0, 1});
    m_pMidi->SetMute(TRUE);
    EXPECT_EQ("", RunForWarning("(TrackActive -1 -1)"));
    EXPECT_FALSE(m_pMidi->GetProps().GetFlags() & CTrackProps::kMute);
    EXPECT_TRUE(m_pAudio->GetProps().GetFlags() & CTrackProps::kMute);
    EXPECT_EQ("", RunForWarning("(TrackActive 1 -1)"));
    EXPECT_FALSE(m_pAudio->GetProps().GetFlags() & CTrackProps::kMute);
    EXPECT_EQ("", RunForWarning("(TrackArchive 0 1)"));
    EXPECT_TRUE(m_pAudio->GetProps().IsArchived());
    EXPECT_FALSE(m_pMidi->GetProps().IsArchived());
    const int nSteps = m_doc.m_undoList.GetCount();
    EXPECT_EQ("", RunForWarning("(TrackActive 5 -1)"));
    EXPECT_EQ(nSteps, m_doc.m_undoList.GetCount());
    // The menu's mute takes no dialog: it switches.
    RunDocumentCommand(&m_doc, new CCmdTrackMute);
    EXPECT_TRUE(m_pMidi->GetProps().GetFlags() & CTrackProps::kMute);
    ASSERT_TRUE(m_doc.m_undoList.Undo());
    EXPECT_FALSE(m_pMidi->GetProps().GetFlags() & CTrackProps::kMute);
    ASSERT_TRUE(m_doc.m_undoList.Redo());
    EXPECT_TRUE(m_pMidi->GetProps().GetFlags() & CTrackProps::kMute);
}

// Undo re-sends the patches of the MIDI tracks of the song the engine plays: the virtual
// output hears the restored patch. The hints of a run are 6 and the command's own.
TEST_F(TrackCommandsTest, UndoResendsTheMidiTracksPatches)
{
    CVirtualPortWorld world(1, 0);
    CVirtualPortWorld::WritePortSection("MIDI Output Devices", {CVirtualPortWorld::OutName(0)});
    ASSERT_TRUE(OpenOutputPorts());
    CTestPlayLink link;
    link.bSendsToOutputs = true;
    link.pPlaySeq = m_pSeq;
    SetTrackEngineLink(&link);
    CInstalledHandler patch("TrackPatch", RunTrackCommandScript<CCmdTrackPatch>);
    m_pMidi->GetProps().SetPatch(33);
    world.ClearSent();
    m_doc.TakeCodes();
    // The change is made on the undo data's copy, whose song does not play: nothing is sent.
    EXPECT_EQ("", RunForWarning("(TrackPatch 40 0)"));
    EXPECT_EQ(40, m_pMidi->GetProps().GetPatch());
    EXPECT_TRUE(world.Sent(0).empty());
    const std::vector<int> codes = m_doc.TakeCodes();
    EXPECT_NE(codes.end(), std::find(codes.begin(), codes.end(), CBaseDocument::kHintTrackPatch));
    world.ClearSent();
    ASSERT_TRUE(m_doc.m_undoList.Undo());
    EXPECT_EQ(33, m_pMidi->GetProps().GetPatch());
    EXPECT_EQ((Messages{{0xC0, 33}}), world.Sent(0));
    // Redo swaps the new patch in without sending.
    world.ClearSent();
    ASSERT_TRUE(m_doc.m_undoList.Redo());
    EXPECT_TRUE(world.Sent(0).empty());
    SetTrackEngineLink(nullptr);
}

// Nothing selected and no current track, or recording: no track command can run.
TEST_F(TrackCommandsTest, EnablingNeedsATrackAndNoRecording)
{
    CSelection* pSelection = m_doc.GetCommandSelection();
    Select({1});
    EXPECT_TRUE(CanRunTrackCommand(pSelection));
    BOOL bAudio = FALSE;
    BOOL bMidi = FALSE;
    GetSelectedTrackKinds(pSelection, &bAudio, &bMidi);
    EXPECT_TRUE(bAudio);
    EXPECT_FALSE(bMidi);
    m_transport.m_bRecording = true;
    EXPECT_FALSE(CanRunTrackCommand(pSelection));
    m_transport.m_bRecording = false;
    m_doc.GetSelection()->Clear();
    m_doc.m_nCurrentItem = 5;
    EXPECT_FALSE(CanRunTrackCommand(pSelection));
    // Without a selection the kinds are those of the whole song.
    GetSelectedTrackKinds(pSelection, &bAudio, &bMidi);
    EXPECT_TRUE(bAudio);
    EXPECT_TRUE(bMidi);
    m_doc.m_nCurrentItem = 0;
    EXPECT_TRUE(CanRunTrackCommand(pSelection));
}
