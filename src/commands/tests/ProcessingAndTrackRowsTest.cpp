// The command table's rows of the Edit menu's processing commands and of the Track menu: what
// each handler builds and with which start values, the enabling over the selection's contents
// and the transport, the track switches with their check marks, and the hints the track
// handlers send after the runner.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "CommandSong.h"
#include "commands/DocumentCommands.h"
#include "commands/FitToTime.h"
#include "commands/GrooveQuantize.h"
#include "commands/InsertTime.h"
#include "commands/Length.h"
#include "commands/SplitClips.h"
#include "commands/TrackClone.h"
#include "commands/TrackDialogHooks.h"
#include "commands/TrackSort.h"
#include "commands/TrackProperties.h"
#include "commands/Transpose.h"
#include "commands/VelocityScale.h"
#include "model/MarkerList.h"
#include "model/StreamLoopRemix.h"
#include "model/tests/FakePlayLink.h"
#include "platform/base/Guid.h"

namespace {

// What the options runner or the undo list saw of the command a handler built.
std::string g_strBuilt;

std::string PresetText(CCommand* pCommand)
{
    const GUID category = pCommand->GetPresetCategory();
    return category == GUID_NULL ? "zero" : GuidToString(category);
}

std::string Flag(BOOL b)
{
    return b ? "1" : "0";
}

// The options each class starts with, in the order of its block.
std::string StartValues(CCommand* pCommand)
{
    if (auto* p = dynamic_cast<CCmdSlide*>(pCommand)) {
        const CSlideOptions& o = p->GetOptions();
        return std::to_string(o.amount.Get()) + " " + std::to_string(static_cast<int>(o.units.Get())) + " "
               + Flag(o.slideEvents.Get()) + " " + Flag(o.slideMarkers.Get());
    }
    if (auto* p = dynamic_cast<CCmdInsertTime*>(pCommand)) {
        CInsertTimeOptions& o = p->GetOptions();
        return Flag(o.slideEvents.Get()) + " " + Flag(o.slideMarkers.Get()) + " " + Flag(o.slideMeters.Get()) + " "
               + Flag(o.slideTempos.Get());
    }
    if (auto* p = dynamic_cast<CCmdLength*>(pCommand)) {
        CLengthOptions& o = p->GetOptions();
        return std::to_string(o.percentage.Get()) + " " + Flag(o.startTimes.Get()) + " " + Flag(o.durations.Get())
               + " " + Flag(o.stretchAudio.Get());
    }
    if (auto* p = dynamic_cast<CCmdTranspose*>(pCommand)) {
        CTransposeOptions& o = p->GetOptions();
        return std::to_string(o.amount.Get()) + " " + Flag(o.diatonic.Get()) + " " + Flag(o.transposeAudio.Get());
    }
    if (auto* p = dynamic_cast<CCmdVelocityScale*>(pCommand)) {
        CVelocityScaleOptions& o = p->GetOptions();
        return std::to_string(o.start.Get()) + " " + std::to_string(o.end.Get()) + " " + Flag(o.percent.Get());
    }
    if (auto* p = dynamic_cast<CCmdFitToTime*>(pCommand)) {
        CFitToTimeOptions& o = p->GetOptions();
        return std::to_string(o.newEnd.Get()) + " " + Flag(o.fitEventTimes.Get()) + " " + Flag(o.stretchAudio.Get());
    }
    if (dynamic_cast<CCmdQuantize*>(pCommand) || dynamic_cast<CCmdGrooveQuantize*>(pCommand))
        return "audition " + Flag(pCommand->CanAudition());
    if (auto* p = dynamic_cast<CCmdSplitClips*>(pCommand))
        return std::string(p->GetName().c_str());
    if (auto* p = dynamic_cast<CCmdTrackName*>(pCommand))
        return "track " + std::to_string(p->GetTargetTrack()) + " name '" + p->GetNewName().c_str() + "'";
    if (auto* p = dynamic_cast<CCmdTrackPort*>(pCommand))
        return "track " + std::to_string(p->GetTargetTrack()) + " audio " + std::to_string(p->GetAudioTarget())
               + " midi " + std::to_string(p->GetMidiTarget());
    if (auto* p = dynamic_cast<CCmdSetTrackProperty*>(pCommand))
        return "track " + std::to_string(p->GetTargetTrack()) + " value " + std::to_string(p->GetValue());
    return "";
}

std::string Describe(CCommand* pCommand)
{
    return std::to_string(pCommand->GetCommandId()) + " '" + pCommand->GetScriptKeyword().c_str() + "' "
           + PresetText(pCommand) + " " + StartValues(pCommand);
}

// Notes what the handler built and cancels its dialog.
BOOL DescribeAndCancel(CCommand* pCommand, CSelection*)
{
    g_strBuilt = Describe(pCommand);
    return FALSE;
}

// Confirms the clone and sort dialogs, the sort set to names in descending order.
struct CConfirmingTrackDialogs final : ITrackDialogs
{
    BOOL AskSortOrder(CSortTracksOptions& options) override
    {
        options.key.Set(ESortTracksBy::kName);
        options.order.Set(ESortOrder::kDescending);
        return TRUE;
    }
    // The tests host no effects to clone.
    BOOL AskCloneOptions(CCloneOptions& options) override
    {
        options.effects.Set(FALSE);
        return TRUE;
    }
    BOOL AskNewTrackKind(ENewTrackKind&) override { return TRUE; }
    void Beep() override {}
};

// The ids of both menus in the order of the enabling table's columns.
constexpr UINT kEditIds[] = {ID_EDIT_SLIDE,        ID_EDIT_QUANTIZE,       ID_EDIT_GROOVE_QUANTIZE,
                             ID_EDIT_INTERPOLATE,  ID_EDIT_LENGTH,         ID_EDIT_RETROGRADE,
                             ID_EDIT_TRANSPOSE,    ID_EDIT_VELOCITY_SCALE, ID_EDIT_FIT_TO_TIME,
                             ID_EDIT_FIT_IMPROVISATION, ID_EDIT_MIDI_TO_SHAPES, ID_EDIT_CREATE_CLIPS,
                             ID_EDIT_SPLIT_CLIPS,  ID_INSERT_TIME,         ID_INSERT_CONTROLLERS,
                             ID_EDIT_RUN_SCRIPT_FILE};
constexpr const char* kEditColumns =
    "slide quant groove interp length retro transp vel fit improv shapes create split instime insctl zel";
constexpr UINT kTrackIds[] = {ID_TRACK_NAME,    ID_TRACK_PORT,   ID_TRACK_INPUTS,  ID_TRACK_CHANNEL,
                              ID_TRACK_KEY_PLUS, ID_TRACK_VEL_PLUS, ID_TRACK_TIME_PLUS, ID_TRACK_BANK,
                              ID_TRACK_PATCH,   ID_TRACK_VOLUME, ID_TRACK_PAN,     ID_TRACK_STATUS,
                              ID_TRACK_MUTE,    ID_TRACK_ARCHIVE, ID_TRACK_SOLO,   ID_TRACK_ARM,
                              ID_TRACK_AUTOMATION_ARM, ID_TRACK_CLONE, ID_TRACK_WIPE, ID_TRACK_SORT};
constexpr const char* kTrackColumns =
    "name port inputs chan key+ vel+ time+ bank patch vol pan status mute archive solo arm autoarm clone wipe sort";

class ProcessingAndTrackRows : public CommandTest
{
protected:
    ProcessingAndTrackRows()
    {
        doc.m_nCurrentItem = 99;
        // A beat apart, so that fit improvisation keeps the tempo.
        m_pNotes = song.Notes(0, 0, {0, 960, 1920}, 3000);
        song.Track(1)->SetPort(-1);
        song.AudioClip(1, 1);
        song.Track(2);
        song.Track(3)->SetPort(-1);
        m_pLooped = SineClip(song, 3);
        EXPECT_TRUE(m_pLooped->EnsureLoopRemix()->EnableLoop(120.0));
    }
    ~ProcessingAndTrackRows() override
    {
        for (UINT nId : kEditIds)
            SetCommandOptionsRunner(nId, nullptr);
        for (UINT nId : kTrackIds)
            SetCommandOptionsRunner(nId, nullptr);
        SetCommandOptionsRunner(ID_EDIT_SPLIT_CLIPS, nullptr);
        SetScriptFileRunner(nullptr);
        SetTrackEngineLink(nullptr);
    }

    void SetTransport(const CTransportFlags& transport)
    {
        m_flags = transport;
        m_transport.m_bPlaying = transport.bPlaying;
        m_transport.m_bRecording = transport.bRecording;
    }
    CDocCommandContext Context()
    {
        CDocCommandContext context;
        context.pDoc = &doc;
        context.pTracks = &song.pSeq->GetTrackDict();
        context.transport = m_flags;
        return context;
    }
    CDocCommandUpdate Update(UINT nId)
    {
        CDocCommandContext context = Context();
        CDocCommandUpdate update;
        const CDocumentCommand* pRow = FindDocumentCommand(nId);
        EXPECT_TRUE(pRow != nullptr) << nId;
        if (pRow)
            pRow->pfnUpdate(context, update);
        return update;
    }
    template <size_t N>
    std::string States(const UINT (&ids)[N])
    {
        std::string line;
        for (UINT nId : ids)
            line += Update(nId).bEnable ? '1' : '0';
        return line;
    }
    void RunRow(UINT nId)
    {
        CDocCommandContext context = Context();
        const CDocumentCommand* pRow = FindDocumentCommand(nId);
        ASSERT_TRUE(pRow && pRow->pfnRun) << nId;
        pRow->pfnRun(context, nId);
    }
    std::vector<std::pair<int, intptr_t>> TakeHints()
    {
        std::vector<std::pair<int, intptr_t>> hints;
        for (const auto& hint : doc.m_hints)
            if (hint.first != CBaseDocument::kHintSelectionChanged)
                hints.emplace_back(hint.first, hint.second);
        doc.m_hints.clear();
        return hints;
    }
    CTrkEvtSelection* Sel() { return doc.GetSelection(); }

    CStream* m_pNotes = nullptr;
    CStream* m_pLooped = nullptr;
    CTransportFlags m_flags;
};

} // namespace

// Every row of both menus builds its command with the stated start values; the command answers
// its id, script keyword and preset category. Commands with a dialog are seen by the options
// runner and cancelled; the others run at once and are seen on the undo list, then undone.
TEST_F(ProcessingAndTrackRows, HandlersBuildTheirCommandsWithTheirStartValues)
{
    const char* const kQuantize = "{23E18F60-FCEC-11CF-953F-00AA00A76449}";
    const char* const kGroove = "{1EAD77C0-FCEC-11CF-953F-00AA00A76449}";
    const char* const kInterpolate = "{FDEA90C0-FCFC-11CF-953F-00AA00A76449}";
    const std::vector<std::pair<UINT, std::string>> kCases = {
        {ID_EDIT_SLIDE, "32835 'EditSlide40' zero 0 0 1 0"},
        {ID_EDIT_QUANTIZE, std::string("32865 'EditQuantize40' ") + kQuantize + " audition 1"},
        {ID_EDIT_GROOVE_QUANTIZE, std::string("32866 'EditGrooveQuantize40' ") + kGroove + " audition 1"},
        {ID_EDIT_INTERPOLATE, std::string("32867 'EditInterpolate' ") + kInterpolate + " "},
        {ID_EDIT_LENGTH, "32868 'EditLength40' zero 100 1 1 0"},
        {ID_EDIT_RETROGRADE, "32869 'EditRetrograde40' zero "},
        {ID_EDIT_TRANSPOSE, "32870 'EditTranspose40' zero 0 0 0"},
        {ID_EDIT_VELOCITY_SCALE, "32871 'EditVelocityScale40' zero 100 100 0"},
        {ID_EDIT_FIT_TO_TIME, "32872 'EditFitToTime40' zero 0 0 0"},
        {ID_EDIT_FIT_IMPROVISATION, "32873 'EditFitImprov40' zero "},
        {ID_INSERT_CONTROLLERS, "32897 'EditControlFill' zero "},
        {ID_INSERT_TIME, "33055 '' zero 1 0 0 0"},
        {ID_EDIT_CREATE_CLIPS, "32852 '' zero "},
        {ID_EDIT_SPLIT_CLIPS, "32786 '' zero Разбить клипы"},
        {ID_TRACK_NAME, "32915 'TrackName' zero track -1 name ''"},
        {ID_TRACK_PORT, "32918 'TrackPort' zero track -1 audio 0 midi 0"},
        {ID_TRACK_CHANNEL, "32919 'TrackChannel' zero track -1 value -1"},
        {ID_TRACK_KEY_PLUS, "32920 'TrackKey+' zero track -1 value 0"},
        {ID_TRACK_VEL_PLUS, "32921 'TrackVel+' zero track -1 value 0"},
        {ID_TRACK_TIME_PLUS, "32922 'TrackTime+' zero track -1 value 0"},
        {ID_TRACK_BANK, "32923 'TrackBank' zero track -1 value -1"},
        {ID_TRACK_PATCH, "32924 'TrackPatch' zero track -1 value -1"},
        {ID_TRACK_VOLUME, "32925 'TrackVolume' zero track -1 value 0"},
        {ID_TRACK_PAN, "32926 'TrackPan' zero track -1 value 0"},
        {ID_TRACK_STATUS, "32916 'TrackActive' zero track -1 value -1"},
        {ID_TRACK_WIPE, "32931 '' zero "},
    };
    for (const auto& [nId, strExpected] : kCases) {
        SCOPED_TRACE(nId);
        Sel()->Clear();
        doc.SelectTracks({0});
        Sel()->SetTimeRangeTicks(0, 3000);
        Sel()->SelectEvent(m_pNotes, 0);
        Sel()->SelectEvent(m_pNotes, 1);
        SetCommandOptionsRunner(nId, DescribeAndCancel);
        g_strBuilt.clear();
        RunRow(nId);
        if (doc.m_undoList.CanUndo()) {
            EXPECT_TRUE(g_strBuilt.empty()) << "kept although its dialog was cancelled";
            g_strBuilt = Describe(dynamic_cast<CCommand*>(doc.m_undoList.GetAt(doc.m_undoList.GetCount() - 1)));
            ASSERT_TRUE(doc.m_undoList.Undo());
        }
        EXPECT_EQ(strExpected, g_strBuilt);
        EXPECT_EQ(nId, static_cast<UINT>(std::stoi(g_strBuilt.empty() ? "0" : g_strBuilt)));
    }
    EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 10}, {960, 10}, {1920, 10}}), Spans(m_pNotes));
}

// The enabling of both menus over the selection's contents and the transport. Markers alone
// enable Slide and no command that needs selected events; a looped clip among the selected
// events disables Length only; a MIDI track selected without events enables the conversion to
// shapes; Insert Time follows the transport alone; with nothing selected and no current track
// only Inputs and Sort stay; audio tracks alone disable the MIDI-only properties; playing
// disables archive and both arms but not mute and solo.
TEST_F(ProcessingAndTrackRows, EnablingFollowsTheSelectionAndTheTransport)
{
    const CTransportFlags kStopped{};
    const CTransportFlags kPlaying{true, false, song.pSeq};
    const CTransportFlags kRecording{true, true, song.pSeq};
    struct CCase
    {
        const char* pszWhat;
        std::function<void()> select;
        CTransportFlags transport;
        const char* pszEdit;    // nullptr: not looked at
        const char* pszTrack;
    };
    const std::vector<CCase> kCases = {
        {"only a marker in the range",
         [&] {
             ASSERT_TRUE(song.pSeq->GetMarkerList()->AddMarker(MakeMarker(song.pSeq, "Verse", 150)));
             Sel()->SetTimeRangeTicks(100, 200);
         },
         kStopped, "1000000000000111", "00100000000000000001"},
        {"events of a note clip and a looped clip",
         [&] {
             Sel()->SelectEvent(m_pNotes, 0);
             Sel()->SelectEvent(m_pLooped, 0);
         },
         kStopped, "1111011111111111", "11111111111111111011"},
        {"a MIDI track without events", [&] { doc.SelectTracks({2}); }, kStopped, "0000000000100111",
         "11111111111111111011"},
        {"only an audio track", [&] { doc.SelectTracks({1}); }, kStopped, nullptr, "11100000011111111011"},
        {"the current track while playing", [&] { doc.m_nCurrentItem = 0; }, kPlaying, "0000000000000011",
         "11011111111110100110"},
        {"the current track while recording", [&] { doc.m_nCurrentItem = 0; }, kRecording, "0000000000000000",
         "00000000000000000000"},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(std::string(c.pszWhat) + ": " + kEditColumns + " | " + kTrackColumns);
        Sel()->Clear();
        doc.m_nCurrentItem = 99;
        song.pSeq->GetMarkerList()->RemoveAll();
        SetTransport(c.transport);
        c.select();
        if (c.pszEdit) {
            EXPECT_EQ(c.pszEdit, States(kEditIds));
        }
        EXPECT_EQ(c.pszTrack, States(kTrackIds));
    }
    SetTransport(kStopped);
}

// Mute over a group of which one track is muted mutes them all and checks the item; a second
// Mute plays them all again. Archive tells the views of each changed track, the others once.
TEST_F(ProcessingAndTrackRows, SwitchesActOnTheGroupAndCheckTheirItems)
{
    const auto muted = [&](int nTrack) { return (song.pSeq->GetTrack(nTrack)->GetProps().GetFlags() & CTrackProps::kMute) != 0; };
    doc.m_nCurrentItem = 0;
    doc.SelectTracks({2});
    song.Track(2)->SetMute(TRUE);
    EXPECT_EQ(0, Update(ID_TRACK_MUTE).nCheck);
    TakeHints();

    RunRow(ID_TRACK_MUTE);
    EXPECT_TRUE(muted(0) && muted(2));
    EXPECT_FALSE(muted(1));
    EXPECT_EQ(1, Update(ID_TRACK_MUTE).nCheck);
    EXPECT_EQ((std::vector<std::pair<int, intptr_t>>{{CBaseDocument::kHintTrackProps, -1}}), TakeHints());
    RunRow(ID_TRACK_MUTE);
    EXPECT_FALSE(muted(0) || muted(2));
    EXPECT_EQ(0, Update(ID_TRACK_MUTE).nCheck);
    TakeHints();

    RunRow(ID_TRACK_ARCHIVE);
    EXPECT_EQ(1, Update(ID_TRACK_ARCHIVE).nCheck);
    EXPECT_EQ((std::vector<std::pair<int, intptr_t>>{{CBaseDocument::kHintTrackProps, 0},
                                                     {CBaseDocument::kHintTrackProps, 2}}),
              TakeHints());
    RunRow(ID_TRACK_SOLO);
    EXPECT_EQ(1, Update(ID_TRACK_SOLO).nCheck);
    EXPECT_EQ((std::vector<std::pair<int, intptr_t>>{{CBaseDocument::kHintTrackProps, -1}}), TakeHints());
    EXPECT_EQ(0, doc.m_undoList.GetCount()) << "the switches are not undoable";
}

// Key+ with its dialog cancelled still hands every MIDI track's settings to the engine and tells
// the views of every track; Name tells them of the names after the runner, also when cancelled.
TEST_F(ProcessingAndTrackRows, TrackHandlersSendTheirHintsAfterTheRunner)
{
    CFakePlayLink link;
    link.pPlaySeq = song.pSeq;
    SetTrackEngineLink(&link);
    doc.SelectTracks({0});
    SetCommandOptionsRunner(ID_TRACK_KEY_PLUS, CAnsweredOptions::Cancel);
    TakeHints();
    RunRow(ID_TRACK_KEY_PLUS);
    EXPECT_EQ(0, doc.m_undoList.GetCount());
    EXPECT_EQ((std::vector<int>{0, 2}), link.sentStates) << "audio tracks have no MIDI output";
    std::vector<std::pair<int, intptr_t>> expected;
    for (int nTrack : {0, 1, 2, 3})
        expected.emplace_back(CBaseDocument::kHintTrackProps, nTrack);
    EXPECT_EQ(expected, TakeHints());

    SetCommandOptionsRunner(ID_TRACK_NAME, CAnsweredOptions::Cancel);
    RunRow(ID_TRACK_NAME);
    EXPECT_EQ((std::vector<std::pair<int, intptr_t>>{{CBaseDocument::kHintTrackName, -1}}), TakeHints());

    // Confirmed, the channel command changes the track, is kept, and the output hint follows
    // the command's own.
    SetCommandOptionsRunner(ID_TRACK_CHANNEL, [](CCommand* pCommand, CSelection*) {
        static_cast<CCmdSetTrackProperty*>(pCommand)->SetValue(4);
        return TRUE;
    });
    RunRow(ID_TRACK_CHANNEL);
    EXPECT_EQ(4, song.pSeq->GetTrack(0)->GetProps().GetChannel());
    EXPECT_EQ(1, doc.m_undoList.GetCount());
    const auto hints = TakeHints();
    ASSERT_FALSE(hints.empty());
    EXPECT_EQ((std::pair<int, intptr_t>{CBaseDocument::kHintTrackOutput, -1}), hints.back());
}

// Clone copies the current track to the first free number and Sort renumbers the tracks, each
// through its dialog and as one undo step.
TEST_F(ProcessingAndTrackRows, CloneAndSortGoThroughTheirDialogs)
{
    CConfirmingTrackDialogs dialogs;
    SetTrackDialogs(&dialogs);
    for (int nTrack : {0, 1, 2, 3})
        song.Track(nTrack)->SetName(std::string(1, static_cast<char>('a' + nTrack)).c_str());
    doc.m_nCurrentItem = 0;
    RunRow(ID_TRACK_CLONE);
    EXPECT_EQ((std::vector<std::string>{"0:a", "1:b", "2:c", "3:d", "4:a"}), TrackLayout(song.pSeq));
    EXPECT_EQ(1, song.pSeq->GetTrack(4)->GetStreamArray().GetCount());
    RunRow(ID_TRACK_SORT);
    EXPECT_EQ((std::vector<std::string>{"0:d", "1:c", "2:b", "3:a", "4:a"}), TrackLayout(song.pSeq));
    EXPECT_EQ(2, doc.m_undoList.GetCount());
    SetTrackDialogs(nullptr);
}

// Running a script file goes to the interpreter's runner, which asks for the file itself.
TEST_F(ProcessingAndTrackRows, RunScriptFileReachesTheInterpreter)
{
    static std::vector<std::pair<CBaseDocument*, bool>> s_calls;
    s_calls.clear();
    RunRow(ID_EDIT_RUN_SCRIPT_FILE);
    EXPECT_TRUE(s_calls.empty());
    SetScriptFileRunner([](CBaseDocument* pDoc, const char* pszName) {
        s_calls.emplace_back(pDoc, pszName == nullptr);
        return 1;
    });
    RunRow(ID_EDIT_RUN_SCRIPT_FILE);
    EXPECT_EQ((std::vector<std::pair<CBaseDocument*, bool>>{{&doc, true}}), s_calls);
}
