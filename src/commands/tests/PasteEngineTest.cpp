/*
 * Pastes small songs through the clipboard and checks the song that results: its tracks and clips,
 * the buffers they share, tempo, fades, clock and automation. CPasteSong carries the usual path:
 * material is built in its song, Copy puts it on the shared clipboard, At gives basic options and
 * Paste runs the command through the document, which keeps it for undo. Other tests call the
 * measure count, key transposition and envelope translation directly. The last two paste envelopes
 * whose connections remember their target, so that the binding can be read back.
 */
#include "commands/PasteEngine.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <tuple>
#include <vector>

#include "CommandSong.h"
#include "automation/EnvelopeInfo.h"
#include "commands/Copy.h"
#include "fileio/tests/WorkFileBytes.h"
#include "model/EventBuffer.h"
#include "foundation/ParamFormat.h"
#include "model/MeterMap.h"
#include "model/ShapeEvent.h"
#include "model/TempoMap.h"
#include "model/tests/FakeParamConnection.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/DocParamCollection.h"
#include "shell/SeqClipboard.h"

namespace {

// A fresh song and document per case, its clipboard filled by a copy of the song's own.
struct CPasteSong
{
    // Declared before doc, which is built from song.pSeq; members are made in the order of their
    // declaration.
    CSong song;
    CFakeDocument doc{song.pSeq};

    // Paste reads its result from the undo list, so the list needs room to keep steps.
    CPasteSong() { doc.m_undoList.SetCapacity(8); }
    // The clipboard is shared by the whole program; released here, it carries nothing over into
    // the next case.
    ~CPasteSong() { GetSeqClipboard().Release(); }

    // Copies the tracks' material between the ticks, whole clips where they lie in the range.
    void Copy(std::initializer_list<int> tracks, int nFrom, int nThru)
    {
        doc.GetSelection()->Clear();
        doc.SelectTracks(tracks);
        doc.GetSelection()->SetTimeRangeTicks(nFrom, nThru);
        // The copy is run directly and not through the document, so it leaves no undo step that
        // Paste would count as its own.
        CCmdCopy copy;
        EXPECT_TRUE(copy.Execute(doc.GetCommandSelection()));
        doc.GetSelection()->Clear();
    }
    // Runs the paste as its owner does; true when it was kept for undo.
    bool Paste(const CPasteOptions& options)
    {
        // The command is made with new and handed over; nothing here deletes it, and a kept one
        // must live on for undo and redo.
        RunDocumentCommand(&doc, new CCmdPasteImp(song.pSeq, options));
        // A refused paste is not filed, so in a song without earlier steps an empty list means
        // failure.
        return doc.m_undoList.GetCount() > 0;
    }
    int StreamCount(int nTrack) const
    {
        CTrack* pTrack = song.pSeq->GetTrack(nTrack);
        // A missing track gives -1, which tells it from an existing track without clips, which
        // gives 0.
        return pTrack ? pTrack->GetStreamArray().GetCount() : -1;
    }
    // The track must exist, since its pointer is used unchecked; callers look at StreamCount first
    // where that is in doubt.
    CStream* StreamAt(int nTrack, int i) const { return song.pSeq->GetTrack(nTrack)->GetStreamArray().GetAt(i); }
    // Clip starts in ticks of the track's streams, in track order.
    std::vector<int> Starts(int nTrack) const
    {
        std::vector<int> starts;
        // For a missing track the count is -1, so the loop does not run, StreamAt is not reached
        // and the list stays empty.
        for (int i = 0; i < StreamCount(nTrack); ++i)
            starts.push_back(StreamAt(nTrack, i)->GetClipStart().GetRoundedTicks());
        return starts;
    }
    CPasteOptions At(int nTick, int nTrack) const
    {
        CPasteOptions options;
        options.start = song.Ticks(nTick);
        // One 4/4 measure between repetitions, which is also how far a sliding paste moves what
        // follows; cases that need another spacing set their own.
        options.interval = song.Ticks(3840);
        options.nDestTrack = nTrack;
        return options;
    }
};

}  // namespace

// The engine's cases, each checked against the song it leaves.
TEST(PasteEngine, CasesAgainstTheResultingSong)
{
    struct CCase
    {
        const char* pszName;
        // A failed ASSERT inside the lambda leaves only that lambda, so the cases after it still
        // run.
        std::function<void(CPasteSong&)> run;
    };
    const CCase kCases[] = {
        {"three tracks at the last track: it and two new consecutive tracks",
         [](CPasteSong& s) {
             for (int t : {0, 1, 2})
                 s.song.Notes(t, 0, {0, 100}, 960);
             s.Copy({0, 1, 2}, 0, 960);
             // Clipboard tracks 0, 1 and 2 land on 2, 3 and 4. Track 2 has its own clip and gets a
             // second, 3 and 4 are made, and 5 must not appear.
             ASSERT_TRUE(s.Paste(s.At(3840, 2)));
             EXPECT_EQ(2, s.StreamCount(2));
             EXPECT_EQ(std::vector<int>{3840}, s.Starts(3));
             EXPECT_EQ(std::vector<int>{3840}, s.Starts(4));
             EXPECT_EQ(-1, s.StreamCount(5));
         }},
        {"a clipboard track missing from the track map goes to track 0",
         [](CPasteSong& s) {
             s.song.Notes(0, 0, {0}, 960);
             s.song.Notes(1, 0, {0}, 960);
             s.Copy({0, 1}, 0, 960);
             CDict<int, int> map;
             // Only clipboard track 1 has an entry. Track 0 falls back to track 0, not to the
             // destination track 3 given in the options below.
             ASSERT_TRUE(map.SetAt(1, 5));
             CPasteOptions options = s.At(3840, 3);
             options.pTrackMap = &map;
             ASSERT_TRUE(s.Paste(options));
             EXPECT_EQ((std::vector<int>{0, 3840}), s.Starts(0));
             EXPECT_EQ(std::vector<int>{3840}, s.Starts(5));
             EXPECT_EQ(1, s.StreamCount(1));
         }},
        {"to one track merges MIDI clips of several tracks into one clip",
         [](CPasteSong& s) {
             s.song.Notes(0, 0, {0, 100}, 960);
             s.song.Notes(1, 0, {50}, 960);
             s.Copy({0, 1}, 0, 960);
             CPasteOptions options = s.At(3840, 4);
             options.bToOneTrack = true;
             ASSERT_TRUE(s.Paste(options));
             ASSERT_EQ(1, s.StreamCount(4));
             // The notes of both tracks are interleaved by time: 0 and 100 from the first and 50
             // from the second become 3840, 3890 and 3940, each still 10 ticks long.
             EXPECT_EQ((std::vector<std::pair<int, int>>{{3840, 10}, {3890, 10}, {3940, 10}}), Spans(s.StreamAt(4, 0)));
         }},
        {"to one track with audio on the clipboard does not merge",
         [](CPasteSong& s) {
             s.song.AudioClip(0, 1);
             s.song.AudioClip(1, 1);
             s.Copy({0, 1}, 0, 3840);
             CPasteOptions options = s.At(3840, 4);
             options.bToOneTrack = true;
             ASSERT_TRUE(s.Paste(options));
             EXPECT_EQ(2, s.StreamCount(4));
         }},
        {"link repetitions: four clips sharing one buffer of their own",
         [](CPasteSong& s) {
             s.song.Notes(0, 0, {0, 100}, 960);
             s.Copy({0}, 0, 960);
             CPasteOptions options = s.At(3840, 1);
             options.nRepetitions = 4;
             // The interval equals the clip's length, so the four clips follow one another without
             // a gap: 3840, 4800, 5760 and 6720.
             options.interval = s.song.Ticks(960);
             options.bLinkRepetitions = true;
             ASSERT_TRUE(s.Paste(options));
             ASSERT_EQ((std::vector<int>{3840, 4800, 5760, 6720}), s.Starts(1));
             CStream::Imp* pBuffer = s.StreamAt(1, 0)->GetEventBuffer();
             for (int i = 1; i < 4; ++i)
                 EXPECT_EQ(pBuffer, s.StreamAt(1, i)->GetEventBuffer());
             EXPECT_NE(s.StreamAt(0, 0)->GetEventBuffer(), pBuffer);
             // Four sharers are the four repetitions; the source clip keeps a buffer of its own
             // and would make it five.
             EXPECT_EQ(4, pBuffer->GetSharerCount());
         }},
        {"link to source without link repetitions links repetition 0 only",
         [](CPasteSong& s) {
             s.song.Notes(0, 0, {0, 100}, 960);
             s.Copy({0}, 0, 960);
             CPasteOptions options = s.At(3840, 1);
             options.nRepetitions = 2;
             options.interval = s.song.Ticks(960);
             options.bLinkToSource = true;
             ASSERT_TRUE(s.Paste(options));
             ASSERT_EQ(2, s.StreamCount(1));
             EXPECT_EQ(s.StreamAt(0, 0)->GetEventBuffer(), s.StreamAt(1, 0)->GetEventBuffer());
             // Without linked repetitions, the second clip gets a separate buffer, so an edit of
             // it does not reach the source.
             EXPECT_NE(s.StreamAt(0, 0)->GetEventBuffer(), s.StreamAt(1, 1)->GetEventBuffer());
         }},
        {"sliding without tempo changes on the clipboard keeps the tempo at the start in the gap",
         [](CPasteSong& s) {
             CSeq* pSeq = s.song.pSeq;
             ASSERT_TRUE(pSeq->GetTempoMap()->AddTempo(pSeq, Tempo(9000, 3840), nullptr));
             ASSERT_TRUE(pSeq->GetTempoMap()->AddTempo(pSeq, Tempo(15000, 7680), nullptr));
             s.song.Notes(0, 0, {200}, 960);
             s.Copy({0}, 100, 960);
             // The case holds only if the clipboard brings no tempo of its own; the gap must then
             // take its tempo from the song.
             ASSERT_FALSE(GetSeqClipboard().m_bHasTempoChanges);
             CPasteOptions options = s.At(5760, 0);
             options.existing = EPasteExisting::kSlide;
             ASSERT_TRUE(s.Paste(options));
             const CTempoMap* pTempos = pSeq->GetTempoMap();
             EXPECT_EQ(9000, pTempos->GetEntry(pTempos->IndexAtTick(9000)).nTempo);
             EXPECT_EQ(15000, pTempos->GetEntry(pTempos->IndexAtTick(11520)).nTempo);
             EXPECT_EQ(9000, pTempos->GetEntry(pTempos->IndexAtTick(11519)).nTempo);
         }},
        {"with auto crossfade a pasted audio clip and the clip it overlaps fade over the overlap",
         [](CPasteSong& s) {
             CStream* pExisting = s.song.AudioClip(1, 2);
             s.song.AudioClip(0, 2);
             s.Copy({0}, 0, 3840);
             CPasteOptions options = s.At(1920, 1);
             options.bAutoCrossfade = true;
             ASSERT_TRUE(s.Paste(options));
             ASSERT_EQ(2, s.StreamCount(1));
             // The order of the two clips in the track is not taken for granted: the pasted one is
             // whichever is not the existing one.
             CStream* pPasted = s.StreamAt(1, 0) == pExisting ? s.StreamAt(1, 1) : s.StreamAt(1, 0);
             CXTime fadeIn;
             CXTime fadeOut;
             ASSERT_TRUE(SUCCEEDED(pExisting->GetFadeDurations(&fadeIn, &fadeOut)));
             // The existing clip starts first, so it must fade out, and the pasted one, starting
             // inside it, must fade in. Only whether the fades are there is checked, not their
             // length.
             EXPECT_FALSE(fadeOut.IsZero());
             ASSERT_TRUE(SUCCEEDED(pPasted->GetFadeDurations(&fadeIn, &fadeOut)));
             EXPECT_FALSE(fadeIn.IsZero());
         }},
        {"chromatic transposition of the pasted notes",
         [](CPasteSong& s) {
             s.song.Stream(0, 0, {Note(0, 10, 60), Note(100, 10, 125)}, 960);
             s.Copy({0}, 0, 960);
             CPasteOptions options = s.At(3840, 1);
             options.nTranspose = 5;
             ASSERT_TRUE(s.Paste(options));
             std::vector<int> keys;
             for (int i = 0; i < s.StreamAt(1, 0)->GetEventCount(); ++i)
                 keys.push_back(s.StreamAt(1, 0)->GetChild(i)->GetKey());
             // 60 goes up to 65. 125 would become 130, past the top key 127, and folds to 118,
             // which has the same pitch class: both leave 10 when divided by 12.
             EXPECT_EQ((std::vector<int>{65, 118}), keys);
             // The transposition works on the pasted notes; the source clip keeps its key.
             EXPECT_EQ(60, s.StreamAt(0, 0)->GetChild(0)->GetKey());
         }},
        {"audio pasted while stopped on the internal clock switches the clock to audio",
         [](CPasteSong& s) {
             CSeq* pSeq = s.song.pSeq;
             CTrack* pAudioTrack = s.song.Track(0);
             s.song.AudioClip(0, 1);
             s.Copy({0}, 0, 3840);
             // Deleted after the copy, so that the audio comes from the clipboard and not from a
             // clip still in the song.
             CStream::Delete(pAudioTrack->GetStreamArray().GetAt(0));
             pSeq->SetClock(0);
             ASSERT_TRUE(s.Paste(s.At(3840, 1)));
             // Here 3 is the audio clock and 0 the internal one. The switch belongs to the paste's
             // undo step, so undo must bring 0 back.
             EXPECT_EQ(3, pSeq->GetClock());
             ASSERT_TRUE(s.doc.m_undoList.Undo());
             EXPECT_EQ(0, pSeq->GetClock());
         }},
        {"a repetition past the largest time fails and changes nothing",
         [](CPasteSong& s) {
             s.song.Notes(0, 0, {0}, 960);
             s.Copy({0}, 0, 960);
             // The saved bytes of the whole song are compared, so a track or clip left behind by
             // the failed paste would show.
             const Bytes before = SaveBytes(s.song.pSeq);
             CPasteOptions options = s.At(3840, 1);
             // Repetitions start at 3840 plus 0, 1 and 2 intervals. The third comes to 3840 +
             // 2147483646, more than an int holds; the first two would fit, but must not stay
             // either.
             options.interval = s.song.Ticks(INT_MAX / 2);
             options.nRepetitions = 3;
             EXPECT_FALSE(s.Paste(options));
             EXPECT_EQ(before, SaveBytes(s.song.pSeq));
         }},
        {"a destination of 2046 with two clipboard tracks fails and changes nothing",
         [](CPasteSong& s) {
             s.song.Notes(0, 0, {0}, 960);
             s.song.Notes(1, 0, {0}, 960);
             // Made before the bytes are saved, so that the track itself is no difference. The
             // second clipboard track would need 2047, and the paste must then refuse the first as
             // well.
             s.song.Track(2046);
             s.Copy({0, 1}, 0, 960);
             const Bytes before = SaveBytes(s.song.pSeq);
             EXPECT_FALSE(s.Paste(s.At(3840, 2046)));
             EXPECT_EQ(before, SaveBytes(s.song.pSeq));
         }},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.pszName);
        // A song for each case, so that tracks, undo steps and clipboard of one case do not reach
        // the next.
        CPasteSong s;
        c.run(s);
    }
}

// The measures one repetition interval spans in the clipboard's 4/4: two measures exactly
// give 2, two and a half 3, half a measure 1.
TEST(PasteEngine, MeterMeasureCountOfTheInterval)
{
    CSong song;
    // A part of a measure counts as a whole one: 9600 / 3840 is 2.5 and gives 3. An interval of 0
    // still gives 1.
    for (const auto& [nTicks, nCount] : std::vector<std::pair<int, int>>{{7680, 2}, {9600, 3}, {1920, 1}, {0, 1}})
        EXPECT_EQ(nCount, PasteMeasureCount(song.pSeq, nTicks)) << nTicks;
}

// Transposition of one key: chromatic and diatonic (in C major and in D major), folded into
// 116..127 near the top and 0..11 near the bottom by pitch class.
TEST(PasteEngine, TransposeKeyFoldsByPitchClass)
{
    const struct
    {
        int nKey;
        // Semitones when bChromatic is set, otherwise steps along the scale of the key signature.
        int nAmount;
        bool bChromatic;
        // 0 is C major and 2 is D major: two steps up from 62 reach F sharp, 66, where C major
        // would give 65.
        int nKeySignature;
        int nExpected;
    } kCases[] = {
        {60, 7, true, 0, 67},    {125, 5, true, 0, 118},  {1, -3, true, 0, 10},  {60, 2, false, 0, 64},
        {62, 2, false, 2, 66},   {127, 3, false, 0, 120}, {2, -5, false, 0, 5},  {0, -1, false, 0, 11},
        {60, -12, true, 0, 48},
    };
    for (const auto& c : kCases) {
        // Folding also follows scale steps. 127 up three steps in C major is a C at 132, which
        // folds to 120; 0 down one step is a B at -1, which folds to 11.
        const int nKey = TransposeKey(c.nKey, 0, c.nAmount, c.bChromatic, c.nKeySignature);
        EXPECT_EQ(c.nExpected, nKey) << c.nKey << " by " << c.nAmount << (c.bChromatic ? " semitones" : " steps");
    }
}

// Each row of the equivalence table translates its parameter between the track kinds; a
// parameter without a row, and any between tracks of one kind, stays as it is.
TEST(PasteEngine, EnvelopeEquivalenceTable)
{
    using K = EEnvelopeTrackKind;
    // A parameter is a kind and an index; -1 is the index of the kinds that need none, while
    // controllers carry their number there.
    const CEnvelopeParam volume{PARAMKIND_AudioVolume, -1};
    const CEnvelopeParam pan{PARAMKIND_AudioPan, -1};
    const CEnvelopeParam audioSwitch{PARAMKIND_AudioMute, -1};
    const CEnvelopeParam midiSwitch{PARAMKIND_MidiMute, -1};
    const CEnvelopeParam controller7{PARAMKIND_MidiController, 7};
    const CEnvelopeParam controller10{PARAMKIND_MidiController, 10};
    const CEnvelopeParam controller11{PARAMKIND_MidiController, 11};
    // The last rows are those that must not change: controller 11 has no counterpart, audio to
    // audio keeps even an index of 3, and the mute switch is not translated from a bus to MIDI,
    // although it is from audio to MIDI.
    const struct
    {
        K source;
        CEnvelopeParam param;
        K dest;
        CEnvelopeParam expected;
    } kRows[] = {
        {K::kAudio, volume, K::kMidi, controller7},        {K::kMidi, controller7, K::kAudio, volume},
        {K::kAudio, pan, K::kMidi, controller10},          {K::kMidi, controller10, K::kAudio, pan},
        {K::kAudio, audioSwitch, K::kMidi, midiSwitch},    {K::kMidi, midiSwitch, K::kAudio, audioSwitch},
        {K::kAudio, volume, K::kBus, volume},              {K::kBus, volume, K::kAudio, volume},
        {K::kMidi, controller7, K::kBus, volume},          {K::kBus, volume, K::kMidi, controller7},
        {K::kAudio, pan, K::kBus, pan},                    {K::kBus, pan, K::kAudio, pan},
        {K::kMidi, controller10, K::kBus, pan},            {K::kBus, pan, K::kMidi, controller10},
        {K::kMidi, controller11, K::kAudio, controller11}, {K::kAudio, {PARAMKIND_AudioVolume, 3}, K::kAudio,
                                                            {PARAMKIND_AudioVolume, 3}},
        {K::kBus, audioSwitch, K::kMidi, audioSwitch},
    };
    for (size_t i = 0; i < std::size(kRows); ++i) {
        const auto& row = kRows[i];
        // The arguments go source, destination, parameter, while a row lists the parameter between
        // the two track kinds.
        EXPECT_EQ(row.expected, TranslateEnvelopeParam(row.source, row.dest, row.param)) << "row " << i;
    }
}

namespace {

// Gives each envelope stream a connection that remembers its target and parameter, which
// BoundEnvelopes reads back.
HRESULT MakeBindingConnection(CStream*, IParamConnection** ppConnection)
{
    // Made with the one reference the stream keeps.
    *ppConnection = new CBindingConnection;
    return S_OK;
}

// While it lives, every envelope stream's connection keeps the binding it is given.
class CBindingConnections
{
public:
    // The factory is static, shared by all streams, so it must be set before the envelopes are
    // made and taken out afterwards.
    CBindingConnections() { CStream::SetEnvelopeConnectionFactory(MakeBindingConnection); }
    ~CBindingConnections() { CStream::SetEnvelopeConnectionFactory(nullptr); }
    // A copy's destructor would take the factory out while the first object is still relied on.
    CBindingConnections(const CBindingConnections&) = delete;
    CBindingConnections& operator=(const CBindingConnections&) = delete;
};

// The target class, index and parameter of the envelope streams of a track, in track order.
struct CBound
{
    GUID targetClass;
    int nTarget;
    CEnvelopeParam param;
    // Compares member by member, so that whole lists can be checked with EXPECT_EQ: a wrong
    // target, a missing envelope or an extra one all fail.
    bool operator==(const CBound&) const = default;
};
// A null track gives an empty list, so a track that was not made shows as a difference and does
// not crash the test.
std::vector<CBound> BoundEnvelopes(CTrack* pTrack)
{
    std::vector<CBound> bound;
    for (int i = 0; pTrack && i < pTrack->GetStreamArray().GetCount(); ++i) {
        CStream* pStream = pTrack->GetStreamArray().GetAt(i);
        // Ordinary clips are passed over; only envelopes with an assigned target are listed.
        if (!pStream->IsEnvelopeAssigned())
            continue;
        IParamConnection* pConnection = pStream->GetParamConnection();
        CBound b{};
        pConnection->GetTarget(&b.targetClass, &b.nTarget, nullptr);
        pConnection->GetParamId(&b.param.param, &b.param.nIndex);
        // GetParamConnection hands out a reference of the caller's own, given back once target and
        // parameter are read.
        pConnection->Release();
        bound.push_back(b);
    }
    return bound;
}

// Makes pTrack an audio track with a volume envelope: one node at 0.5 from tick 100 to 300.
bool AddVolumeEnvelope(CPasteSong& s, CTrack* pTrack)
{
    pTrack->SetPort(-1);
    CStream* pEnvelope = CStream::Create(pTrack, 0, TRUE);
    CShapeEvent node(pTrack->GetTimeBase());
    // Equal ends make the shape flat, so its value is 0.5 along its whole length.
    node.m_dStartValue = node.m_dEndValue = 0.5;
    node.m_start = s.song.Ticks(100);
    node.SetDuration(s.song.Ticks(200));
    CEvent event;
    event.InitShape(&node);
    if (!pEnvelope->InsertEventAt(0, event))
        return false;
    pEnvelope->SetLength(s.song.Ticks(960));
    // The target names the track by number. A paste onto another track must therefore bind its
    // envelope anew, or it would still point at the source.
    return SUCCEEDED(pEnvelope->AssignEnvelopeTarget(kTrackOwnerClass, pTrack->GetNumber(), GUID_NULL,
                                                     PARAMKIND_AudioVolume, -1, GUID_NULL, GUID_NULL));
}

}  // namespace

// A volume envelope of an audio track pasted to a MIDI track becomes a controller 7 envelope
// bound to that track, its nodes at their placement; pasted to a bus it binds to the main bus
// of the index, or past the main buses to the aux bus counted from them.
TEST(PasteEngine, TrackEnvelopesBindToTheDestination)
{
    // Declared before the song, so it is destroyed after it and the factory stays in place for as
    // long as the song's streams exist.
    CBindingConnections connections;
    CPasteSong s;
    CTrack* pAudioTrack = s.song.Track(0);
    ASSERT_TRUE(AddVolumeEnvelope(s, pAudioTrack));
    // Gives track 1 a note clip before the paste, so the destination is an existing MIDI track.
    // Only track 0 is copied.
    s.song.Notes(1, 0, {0}, 960);
    s.Copy({0}, 0, 960);
    ASSERT_TRUE(GetSeqClipboard().m_bHasTrackAutomation);

    ASSERT_TRUE(s.Paste(s.At(3840, 1)));
    const CEnvelopeParam controller7{PARAMKIND_MidiController, 7};
    EXPECT_EQ((std::vector<CBound>{{kTrackOwnerClass, 1, controller7}}), BoundEnvelopes(s.song.pSeq->GetTrack(1)));
    CStream* pPasted = nullptr;
    // The track also holds the note clip, so the envelope is found by its assignment and not by
    // its position.
    for (int i = 0; i < s.StreamCount(1); ++i) {
        if (s.StreamAt(1, i)->IsEnvelopeAssigned())
            pPasted = s.StreamAt(1, i);
    }
    ASSERT_NE(nullptr, pPasted);
    ASSERT_EQ(1, pPasted->GetEventCount());
    LONGLONG nNode = 0;
    pPasted->GetEventAbsUTicks(0, &nNode);
    // The node lay at tick 100 of the copied range and the paste starts at 3840, so it must come
    // to 3940.
    EXPECT_EQ(3940, RoundUTicksToTicks(nNode));

    // The number of main buses comes from the document, so the expected targets are worked out
    // from it. With two main buses, index 3 is aux bus 1 and index 0 the first main bus; with
    // none, index 0 is aux bus 0.
    const int nMainBuses = s.song.pSeq->GetAudDocument()->GetVirtualBusCount();
    for (const auto& [nBusIndex, targetClass, nTarget] :
         std::vector<std::tuple<int, GUID, int>>{{nMainBuses + 1, EnvelopeTargets::kAuxBus, 1},
                                                 {0, nMainBuses > 0 ? EnvelopeTargets::kMainBus : EnvelopeTargets::kAuxBus, 0}}) {
        CPasteOptions options = s.At(3840, 0);
        options.bBusDestination = true;
        options.nBusIndex = nBusIndex;
        ASSERT_TRUE(s.Paste(options));
        const std::vector<CBound> bound = BoundEnvelopes(s.song.pSeq->GetTrack(CCmdPasteImp::kBusTrack));
        ASSERT_FALSE(bound.empty());
        // Both rounds paste into the same bus track, so the envelope of the current round is taken
        // from the end of the list.
        EXPECT_EQ((CBound{targetClass, nTarget, {PARAMKIND_AudioVolume, -1}}), bound.back()) << nBusIndex;
    }
}

// A track's volume envelope pasted onto a track the paste makes goes on once: the paste places
// its nodes, and the clipboard track's automation, copied onto the new track in the same step,
// finds that envelope there. Undo takes the track away, redo brings it back with one envelope.
// Copied straight onto a track without one, the envelope comes along once, however often asked.
TEST(PasteEngine, AutomationGoesOnceOntoATrackThePasteMakes)
{
    CBindingConnections connections;
    CPasteSong s;
    CTrack* pAudioTrack = s.song.Track(0);
    ASSERT_TRUE(AddVolumeEnvelope(s, pAudioTrack));
    s.Copy({0}, 0, 960);
    ASSERT_TRUE(GetSeqClipboard().m_bHasTrackAutomation);
    // The track must not exist yet, or the paste would not make it and the copying of its
    // automation would go untested.
    ASSERT_EQ(nullptr, s.song.pSeq->GetTrack(1));

    ASSERT_TRUE(s.Paste(s.At(3840, 1)));
    const CEnvelopeParam volume{PARAMKIND_AudioVolume, -1};
    const std::vector<CBound> once{{kTrackOwnerClass, 1, volume}};
    EXPECT_EQ(once, BoundEnvelopes(s.song.pSeq->GetTrack(1)));
    // The clipboard keeps a sequence of its own, whose track 0 carries the copied envelope.
    CTrack* pClipTrack = GetSeqClipboard().m_pSeq->GetTrack(0);
    ASSERT_NE(nullptr, pClipTrack);
    // S_FALSE says that nothing was copied, because the destination already has this envelope.
    EXPECT_EQ(S_FALSE, pClipTrack->CopyAutomationTo(s.song.pSeq->GetTrack(1)));
    ASSERT_TRUE(s.doc.m_undoList.Undo());
    EXPECT_EQ(nullptr, s.song.pSeq->GetTrack(1));
    ASSERT_TRUE(s.doc.m_undoList.Redo());
    // The track is looked up again by number, since undo took the earlier one out of the song. A
    // second envelope here would mean that redo had applied the automation twice.
    EXPECT_EQ(once, BoundEnvelopes(s.song.pSeq->GetTrack(1)));

    CTrack* pOther = s.song.Track(2);
    EXPECT_EQ(S_OK, pAudioTrack->CopyAutomationTo(pOther));
    EXPECT_EQ(S_FALSE, pAudioTrack->CopyAutomationTo(pOther));
    // The copied envelope is bound to its new track, 2, and not to the source's 0.
    EXPECT_EQ((std::vector<CBound>{{kTrackOwnerClass, 2, volume}}), BoundEnvelopes(pOther));
    ASSERT_EQ(1, BoundEnvelopes(pAudioTrack).size()) << "the source keeps its own";
}
