// The project document's command table: the shared enabling rules over the transport's states
// and the selection's contents, undo and redo with the automation brought to the now time, and
// the selection commands of the Edit menu.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CommandSong.h"
#include "NamedAction.h"
#include "commands/Copy.h"
#include "commands/CutOrDelete.h"
#include "commands/DocumentCommands.h"
#include "commands/Paste.h"
#include "commands/Retrograde.h"
#include "editing/AutomationTargets.h"
#include "fileio/tests/WorkFileBytes.h"
#include "model/DocParams.h"
#include "model/MarkerList.h"
#include "model/SeqRecords.h"
#include "model/ShapeEvent.h"
#include "platform/audioengine/AudDocument.h"
#include "model/tests/FakeParamConnection.h"
#include "platform/base/Unknown.h"
#include "shell/SeqClipboard.h"
#include "uikit/PropSamples.h"

namespace {

// An envelope connection bound to a parameter of a clip.
class CClipConnection final : public CNullParamConnection
{
public:
    HRESULT GetTarget(GUID* pType, int* pIndex, GUID* pInstance) override
    {
        *pType = kClipAutomationContainer;
        *pIndex = 0;
        if (pInstance)
            *pInstance = GUID_NULL;
        return S_OK;
    }
};

HRESULT MakeClipConnection(CStream*, IParamConnection** ppConnection)
{
    *ppConnection = new CClipConnection;
    return S_OK;
}

// Records every now-time move it is told of.
class CRecordingParams final : public CUnknownImpl<IDocParamCollection>
{
public:
    HRESULT CountMatches(const CParamQuery&, int* pnCount) override
    {
        *pnCount = 0;
        return S_OK;
    }
    HRESULT GetMatch(const CParamQuery&, int, IAutomationParam**) override { return E_FAIL; }
    HRESULT OnNowMoved(LONGLONG rtFrom, LONGLONG rtTo) override
    {
        m_moves.emplace_back(rtFrom, rtTo);
        return S_OK;
    }
    HRESULT RemoveBusConnections(REFGUID, REFGUID, int, DWORD) override { return S_OK; }

    std::vector<std::pair<LONGLONG, LONGLONG>> m_moves;
};

CRecordingParams* g_pParams = nullptr;
// The named actions' deletions: they outlive the test's document.
std::vector<int> g_deleted;

// The rules and Edit items, each as 0 or 1, in one line.
constexpr const char* kColumns = "notRec notPlay notPlayThis events tracks nonAudio | undo redo history cut copy paste delete audio";

class DocumentCommands : public CommandTest
{
protected:
    DocumentCommands() { m_pOther = CSeq::Create(); }
    ~DocumentCommands() override
    {
        CSeq::Destroy(m_pOther);
        GetSeqClipboard().Release();
    }

    CDocCommandContext Context(const CTransportFlags& transport)
    {
        CDocCommandContext context;
        context.pDoc = &doc;
        context.pTracks = &song.pSeq->GetTrackDict();
        context.transport = transport;
        return context;
    }
    CDocCommandUpdate Update(CDocCommandContext& context, UINT nId)
    {
        CDocCommandUpdate update;
        const CDocumentCommand* pRow = FindDocumentCommand(nId);
        EXPECT_NE(nullptr, pRow);
        if (pRow)
            pRow->pfnUpdate(context, update);
        return update;
    }
    void Run(UINT nId, const CTransportFlags& transport = {})
    {
        CDocCommandContext context = Context(transport);
        const CDocumentCommand* pRow = FindDocumentCommand(nId);
        ASSERT_TRUE(pRow && pRow->pfnRun);
        pRow->pfnRun(context, nId);
    }
    std::string States(const CTransportFlags& transport)
    {
        CDocCommandContext c = Context(transport);
        std::string line;
        for (bool b : {IsNotRecording(c), IsNotPlaying(c), IsNotPlayingThisProject(c), AreEventsSelected(c),
                       AreTracksConcerned(c), AreNonAudioTracksConcerned(c)})
            line += b ? '1' : '0';
        line += " |";
        for (UINT nId : {ID_EDIT_UNDO, ID_EDIT_REDO, ID_EDIT_HISTORY, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE,
                         ID_EDIT_DELETE, ID_EDIT_AUDIO_FADE})
            line += Update(c, nId).bEnable ? '1' : '0';
        return line;
    }
    CStream* ClipEnvelope(int nTrack)
    {
        CStream::SetEnvelopeConnectionFactory(MakeClipConnection);
        CStream* pStream = CStream::Create(song.Track(nTrack), 0, TRUE);
        CShapeEvent node(pStream->GetTimeBase());
        node.m_start = song.Ticks(100);
        node.m_dStartValue = node.m_dEndValue = 0.5;
        node.m_nShape = 1;
        CEvent event;
        event.InitShape(&node);
        EXPECT_TRUE(pStream->InsertEventAt(0, event));
        if (IParamConnection* pConnection = pStream->GetParamConnection())
            pConnection->Release();
        CStream::SetEnvelopeConnectionFactory(nullptr);
        return pStream;
    }
    CTrkEvtSelection* Sel() { return doc.GetSelection(); }
    std::pair<int, int> Range()
    {
        CXTime from, thru;
        Sel()->GetFrom(from);
        Sel()->GetThru(thru);
        return {from.GetRoundedTicks(), thru.GetRoundedTicks()};
    }

    CSeq* m_pOther = nullptr;
};

} // namespace

// Every rule of the table and every Edit item, over the transport's four states and the kinds
// of selection. Undo stands enabled by an edit on the list; the clipboard holds nothing.
TEST_F(DocumentCommands, EnablingTableOverTransportAndSelection)
{
    CStream* pMidi = song.Notes(0, 0, {100, 200});
    song.Track(1)->SetPort(-1);
    CStream* pAudio = song.AudioClip(1, 1);
    CStream* pClipEnvelope = ClipEnvelope(2);
    doc.m_undoList.Add(new CNamedAction(1, g_deleted));
    doc.m_nCurrentItem = 99;

    const CTransportFlags kStopped{};
    const CTransportFlags kPlayingThis{true, false, song.pSeq};
    const CTransportFlags kPlayingOther{true, false, m_pOther};
    const CTransportFlags kRecording{true, true, song.pSeq};

    struct CCase
    {
        const char* pszSelection;
        std::function<void()> select;
        const char* pszStopped;   // the line while stopped; the others follow from it below
    };
    const std::vector<CCase> kCases = {
        {"empty", [] {}, "111000 |10110010"},
        {"MIDI events", [&] { Sel()->SelectEvent(pMidi, 0); }, "111111 |10111010"},
        {"audio events", [&] { Sel()->SelectEvent(pAudio, 0); }, "111110 |10111011"},
        {"clip automation only", [&] { Sel()->SelectEvent(pClipEnvelope, 0); }, "111111 |10110010"},
        {"marker in range",
         [&] {
             ASSERT_TRUE(song.pSeq->GetMarkerList()->AddMarker(MakeMarker(song.pSeq, "Verse", 150)));
             Sel()->SetTimeRangeTicks(100, 200);
         },
         "111000 |10111010"},
        {"current track only", [&] { doc.m_nCurrentItem = 0; }, "111011 |10110010"},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(std::string(c.pszSelection) + ": " + kColumns);
        Sel()->Clear();
        c.select();
        const std::string strStopped = States(kStopped);
        EXPECT_EQ(c.pszStopped, strStopped);
        // Playing only clears the not-playing rules; playing another song keeps the project's.
        std::string strPlayingThis = strStopped;
        strPlayingThis[1] = strPlayingThis[2] = '0';
        EXPECT_EQ(strPlayingThis, States(kPlayingThis));
        std::string strPlayingOther = strStopped;
        strPlayingOther[1] = '0';
        EXPECT_EQ(strPlayingOther, States(kPlayingOther));
        // Recording disables every rule and every Edit item.
        EXPECT_EQ("000000 |00000000", States(kRecording));
        doc.m_nCurrentItem = 99;
        song.pSeq->GetMarkerList()->RemoveAll();
    }
}

// The main frame's dialogs and the staff view's layout share the not-playing rule: disabled
// while any song plays, this one or another, and while recording. The Halbrek Z-9's wizards add
// the device to it: without the device, as here, they are never enabled.
TEST_F(DocumentCommands, OtherWindowsItemsAreEnabledOnlyWhileNothingPlays)
{
    const CTransportFlags kStates[] = {{}, {true, false, song.pSeq}, {true, false, m_pOther}, {true, true, song.pSeq}};
    const auto check = [&](UINT nId, const char* pszStates) {
        SCOPED_TRACE(nId);
        std::string strLine;
        for (const CTransportFlags& transport : kStates) {
            CDocCommandContext context = Context(transport);
            strLine += Update(context, nId).bEnable ? '1' : '0';
        }
        EXPECT_EQ(pszStates, strLine) << "stopped, playing this, playing another, recording";
        EXPECT_EQ(nullptr, FindDocumentCommand(nId)->pfnRun) << "the windows run them";
    };
    for (UINT nId : {32881u, 32933u, 32934u, 32935u, 32936u, 32966u, 32967u, 33015u, 33020u})
        check(nId, "1000");
    for (UINT nId : {33416u, 33417u, 33418u, 33419u})
        check(nId, "0000");
}

// Undo and redo bring the automation to the now time, once, with the now time at both ends;
// without a parameter collection they only undo and redo.
TEST_F(DocumentCommands, UndoAndRedoRefreshTheAutomationAtTheNowTime)
{
    CStream* pNotes = song.Notes(0, 0, {100, 200});
    doc.SelectTracks({0});
    Sel()->SetTimeRangeTicks(0, 1000);
    ASSERT_TRUE(CommandTest::Run(new CCmdRetrograde()));
    song.pSeq->SetNowTicks(480);
    const LONGLONG rtNow = song.pSeq->GetNowTime().GetRefTime();

    Run(ID_EDIT_UNDO);
    EXPECT_TRUE(doc.m_undoList.CanRedo());

    auto* pParams = new CRecordingParams;
    g_pParams = pParams;
    SetDocParamCollectionLookup([](CAudDocument*) -> IDocParamCollection* {
        g_pParams->AddRef();
        return g_pParams;
    });
    ASSERT_NE(nullptr, song.pSeq->GetAudDocument());
    // What the undo list's own steps tell the automation, against what the handlers add.
    ASSERT_TRUE(doc.m_undoList.Redo());
    ASSERT_TRUE(doc.m_undoList.Undo());
    const size_t nOwnMoves = pParams->m_moves.size() / 2;
    pParams->m_moves.clear();
    Run(ID_EDIT_REDO);
    EXPECT_FALSE(doc.m_undoList.CanRedo());
    ASSERT_EQ(nOwnMoves + 1, pParams->m_moves.size());
    EXPECT_EQ((std::pair<LONGLONG, LONGLONG>{rtNow, rtNow}), pParams->m_moves.back());
    Run(ID_EDIT_UNDO);
    ASSERT_EQ(2 * nOwnMoves + 2, pParams->m_moves.size());
    EXPECT_EQ((std::pair<LONGLONG, LONGLONG>{rtNow, rtNow}), pParams->m_moves.back());
    pParams->Release();
    SetDocParamCollectionLookup(nullptr);
    g_pParams = nullptr;
    EXPECT_EQ((std::vector<std::pair<int, int>>{{100, 10}, {200, 10}}), Spans(pNotes));
}

// The undo item names the edit it undoes; the redo item is renamed likewise.
TEST_F(DocumentCommands, UndoAndRedoItemsCarryTheCaptions)
{
    RegisterUndoListResources();
    doc.m_undoList.Add(new CNamedAction(7, g_deleted));
    CDocCommandContext context = Context({});
    const CDocCommandUpdate undo = Update(context, ID_EDIT_UNDO);
    EXPECT_TRUE(undo.bSetText);
    EXPECT_EQ(doc.m_undoList.GetUndoText(), undo.strText);
    EXPECT_STREQ("Отмена 7", undo.strText.c_str());
    EXPECT_EQ(doc.m_undoList.GetRedoText(), Update(context, ID_EDIT_REDO).strText);
}

// The Select menu's edge cases. Each starts with the range 960..1920 and the now time at
// 480; the song's events end at tick 3010.
TEST_F(DocumentCommands, SelectMenuRanges)
{
    song.Notes(0, 0, {100, 3000});
    struct CCase
    {
        const char* pszName;
        UINT nId;
        std::function<void()> setUp;
        std::pair<int, int> range;
    };
    LoopInfo& loop = *song.pSeq->GetLoopRecord();
    const std::vector<CCase> kCases = {
        {"from = now before thru", ID_SELECT_FROM_NOW, [] {}, {480, 1920}},
        {"from = now past thru", ID_SELECT_FROM_NOW, [&] { song.pSeq->SetNowTicks(2400); }, {2400, 2400}},
        {"thru = now after from", ID_SELECT_THRU_NOW, [&] { song.pSeq->SetNowTicks(2400); }, {960, 2400}},
        {"thru = now before from", ID_SELECT_THRU_NOW, [] {}, {480, 480}},
        {"from = start", ID_SELECT_FROM_START, [] {}, {0, 1920}},
        {"thru = end", ID_SELECT_THRU_END, [] {}, {960, 3010}},
        {"thru = end with from past the end", ID_SELECT_THRU_END,
         [&] { Sel()->SetTimeRangeTicks(4000, 5000); }, {3010, 3010}},
        {"loop region", ID_SELECT_LOOP_REGION,
         [&] {
             loop.nStart = CXTime::TicksToUTicks(240);
             loop.nEnd = CXTime::TicksToUTicks(720);
         },
         {240, 720}},
        {"loop end before loop start", ID_SELECT_LOOP_REGION,
         [&] {
             loop.nStart = CXTime::TicksToUTicks(720);
             loop.nEnd = CXTime::TicksToUTicks(240);
         },
         {720, 720}},
        // 44100 samples are a second: 1600 ticks at the song's tempo of 100.
        {"punch region", ID_SELECT_PUNCH_REGIONS,
         [&] {
             song.pSeq->GetAudDocument()->SetPunchInSamples(44100);
             song.pSeq->GetAudDocument()->SetPunchOutSamples(88200);
         },
         {1600, 3200}},
        {"punch-out before punch-in", ID_SELECT_PUNCH_REGIONS,
         [&] { song.pSeq->GetAudDocument()->SetPunchOutSamples(22050); }, {1600, 1600}},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.pszName);
        Sel()->SetTimeRangeTicks(960, 1920);
        song.pSeq->SetNowTicks(480);
        c.setUp();
        doc.m_seen.clear();
        Run(c.nId);
        EXPECT_EQ(c.range, Range());
        EXPECT_EQ(1u, doc.m_seen.size());
    }
}

// Toggle all/none tests the numbers 0 to n-1: all selected deselects, one missing selects
// everything, and a song without tracks runs Select none.
TEST_F(DocumentCommands, ToggleAllOrNone)
{
    Run(ID_SELECT_ALL_OR_NONE);
    EXPECT_FALSE(Sel()->HasSelection());
    song.Notes(0, 0, {100});
    song.Notes(1, 0, {200});
    song.Notes(2, 0, {300});
    doc.SelectTracks({0, 2});
    Run(ID_SELECT_ALL_OR_NONE);
    for (int nTrack : {0, 1, 2})
        EXPECT_TRUE(Sel()->ContainsTrack(nTrack));
    EXPECT_FALSE(Sel()->IsEventSelectionEmpty());
    Run(ID_SELECT_ALL_OR_NONE);
    EXPECT_FALSE(Sel()->HasSelection());
    Run(ID_SELECT_ALL);
    EXPECT_TRUE(Sel()->ContainsTrack(1));
    Run(ID_SELECT_NONE);
    EXPECT_FALSE(Sel()->HasSelection());
}

// The select-envelopes-with-clips toggle flips the flag, clears the selection, sends hint 12
// without an object and checks its item while on.
TEST_F(DocumentCommands, EnvelopesWithClipsToggleClearsTheSelection)
{
    song.Notes(0, 0, {100});
    doc.SelectTracks({0});
    CDocCommandContext context = Context({});
    EXPECT_EQ(1, Update(context, ID_SELECT_ENVELOPES_WITH_CLIPS).nCheck);
    doc.TakeCodes();
    Run(ID_SELECT_ENVELOPES_WITH_CLIPS);
    EXPECT_EQ(0, doc.GetSelectEnvelopesWithClips());
    EXPECT_FALSE(Sel()->HasSelection());
    EXPECT_EQ(std::vector<int>{CBaseDocument::kHintSelectionChanged}, doc.TakeCodes());
    EXPECT_EQ(0, Update(context, ID_SELECT_ENVELOPES_WITH_CLIPS).nCheck);
    Run(ID_SELECT_ENVELOPES_WITH_CLIPS);
    EXPECT_EQ(1, doc.GetSelectEnvelopesWithClips());
}

// Select by time re-selects, in the tracks involved, exactly the events inside the edited
// range; Cancel changes nothing.
TEST_F(DocumentCommands, SelectByTimeSelectsTheEventsOfTheEditedRange)
{
    CStream* pNotes = song.Notes(0, 0, {100, 500, 900, 1300});
    doc.SelectTracks({0});
    Sel()->SetTimeRangeTicks(0, 2000);
    // The presenter is a plain function; a repeated run starts from Cancel again.
    static bool s_bConfirm;
    s_bConfirm = false;
    SetSelectByTimePresenter([](CSeq* pSeq, CPropXTime* pFrom, CPropXTime* pThru) -> BOOL {
        EXPECT_EQ(0, pFrom->Get().GetRoundedTicks());
        EXPECT_EQ(2000, pThru->Get().GetRoundedTicks());
        pFrom->Set(CXTime(pSeq->GetTimeBase(), 400));
        pThru->Set(CXTime(pSeq->GetTimeBase(), 1000));
        return s_bConfirm;
    });
    Run(ID_SELECT_BY_TIME);
    EXPECT_EQ((std::pair<int, int>{0, 2000}), Range());
    s_bConfirm = true;
    Run(ID_SELECT_BY_TIME);
    SetSelectByTimePresenter(nullptr);
    EXPECT_EQ((std::pair<int, int>{400, 1000}), Range());
    std::vector<bool> selected;
    for (int i = 0; i < pNotes->GetEventCount(); ++i)
        selected.push_back(Sel()->IsEventSelected(pNotes, i));
    EXPECT_EQ((std::vector<bool>{false, true, true, false}), selected);
}

// Cut, Copy and Delete run their commands through the document's runner; Apply Trimming
// makes its change one undo step.
TEST_F(DocumentCommands, EditCommandsRunThroughTheRunner)
{
    song.Notes(0, 0, {100, 200, 300});
    // The clip selected throughout the range is cut in two around it.
    const auto clips = [&] { return song.Track(0)->GetStreamArray().GetCount(); };
    doc.SelectTracks({0});
    Sel()->SetTimeRangeTicks(150, 250);
    Sel()->SelectInTimeRange(song.Ticks(150), song.Ticks(250));
    CAnsweredOptions copyOptions(CCmdCopy::kCommandId);
    CAnsweredOptions deleteOptions(CCmdDelete::kCommandId);
    Run(ID_EDIT_COPY);
    EXPECT_TRUE(GetSeqClipboard().m_bHasMidiEvents);
    EXPECT_EQ(0, doc.m_undoList.GetCount());
    Run(ID_EDIT_DELETE);
    EXPECT_EQ(1, doc.m_undoList.GetCount());
    EXPECT_EQ(2, clips());
    Run(ID_EDIT_UNDO);
    EXPECT_EQ(1, clips());
}

// Paste through the table: the dialog's answer pastes onto a new track as one undo step named
// after the command; Undo gives the song back byte for byte and Redo pastes again.
TEST_F(DocumentCommands, PasteRunsThroughTheTableAsOneUndoStep)
{
    song.Notes(0, 0, {100, 200}, 960);
    doc.SelectTracks({0});
    Sel()->SetTimeRangeTicks(0, 960);
    CAnsweredOptions copyOptions(CCmdCopy::kCommandId);
    Run(ID_EDIT_COPY);
    Sel()->Clear();
    song.pSeq->SetNowTicks(3840);
    GetPasteProps() = CPasteProps();
    GetPasteProps().bLoaded = true;
    CAnsweredOptions pasteOptions(CCmdPaste::kCommandId, [](CCommand*, CSelection*) {
        GetPasteProps().destTrack.Set(3);
        return TRUE;
    });
    const Bytes before = SaveBytes(song.pSeq);
    CDocCommandContext context = Context({});
    ASSERT_TRUE(Update(context, ID_EDIT_PASTE).bEnable);
    Run(ID_EDIT_PASTE);
    ASSERT_EQ(1, doc.m_undoList.GetCount());
    EXPECT_EQ("Вставить", std::string(doc.m_undoList.GetAt(0)->GetName().c_str()));
    const auto pastedStart = [&]() -> int {
        CTrack* pTrack = song.pSeq->GetTrack(2);
        if (!pTrack || pTrack->GetStreamArray().GetCount() != 1)
            return -1;
        return pTrack->GetStreamArray().GetAt(0)->GetClipStart().GetRoundedTicks();
    };
    EXPECT_EQ(3940, pastedStart()) << "the first note keeps its offset from the copied range";
    Run(ID_EDIT_UNDO);
    EXPECT_EQ(nullptr, song.pSeq->GetTrack(2));
    EXPECT_EQ(before, SaveBytes(song.pSeq));
    Run(ID_EDIT_REDO);
    EXPECT_EQ(3940, pastedStart()) << "the first note keeps its offset from the copied range";
    GetPasteProps() = CPasteProps();
}
