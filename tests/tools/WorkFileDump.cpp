// Builds a song that uses every MIDI-side feature of the work file, saves it, and prints one
// line per fact of the song as the model holds it. tests/tools/wrkdecode.py prints the same
// lines from the saved bytes; check_workfile.py compares the two and a load-and-save round trip.
//
//   workfile_dump build OUT      make the song, save it to OUT, print the song
//   workfile_dump resave IN OUT  load IN, save it again to OUT, print the loaded song
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "engine/SysxBank.h"
#include "fileio/SongFile.h"
#include "model/Clip.h"
#include "model/MarkerList.h"
#include "model/MeterMap.h"
#include "model/Seq.h"
#include "model/SeqBag.h"
#include "model/Stream.h"
#include "model/TempoMap.h"
#include "model/Track.h"
#include "platform/base/CFile.h"

namespace {

// Both WriteFile and ReadFile results are compared with this value; every other status counts as
// failure.
constexpr int kStatusOk = 21;

// Makes text fit on one output line. A negative nLength means the text ends at its zero byte;
// otherwise exactly nLength bytes are taken, zeros included. The backslash is itself escaped, as
// \x5c, so an escape in the output cannot be confused with the same characters in the text.
std::string Printable(const char* pszText, int nLength = -1)
{
    std::string out;
    const size_t n = nLength < 0 ? std::strlen(pszText) : static_cast<size_t>(nLength);
    for (size_t i = 0; i < n; ++i) {
        const unsigned char ch = static_cast<unsigned char>(pszText[i]);
        char buf[8];
        if (ch >= 32 && ch < 127 && ch != '\\')
            out += static_cast<char>(ch);
        else {
            std::snprintf(buf, sizeof buf, "\\x%02x", ch);
            out += buf;
        }
    }
    return out;
}

// Writes two digits per byte with no separator, so {1, 255} gives "01ff". A count of zero gives an
// empty string and does not touch the pointer.
std::string Hex(const BYTE* pBytes, size_t nCount)
{
    std::string out;
    char buf[4];
    for (size_t i = 0; i < nCount; ++i) {
        std::snprintf(buf, sizeof buf, "%02x", pBytes[i]);
        out += buf;
    }
    return out;
}

// Prints the full 64-bit raw value instead of ticks, so no rounding can hide a difference between
// two times. The text takes 18 characters and a terminator, which fits the buffer.
std::string Raw(const CXTime& time)
{
    char buf[24];
    std::snprintf(buf, sizeof buf, "0x%016llx", static_cast<unsigned long long>(time.GetRawValue()));
    return buf;
}

// Orders GUIDs by their bytes. The order has no meaning of its own; the maps below only need it to
// be consistent and to treat equal GUIDs as the same key.
struct GuidLess
{
    bool operator()(const GUID& a, const GUID& b) const { return std::memcmp(&a, &b, sizeof a) < 0; }
};

// Numbers keys 1, 2, ... in order of first appearance.
template <class Key, class Less = std::less<Key>>
struct IdMap
{
    std::map<Key, int, Less> ids;
    // The size is read before the insertion, so the first key gets 1. emplace leaves a known key
    // alone and returns its old entry: keys A, B, A give 1, 2, 1. This replaces addresses and
    // GUIDs, which can differ between runs, with stable numbers.
    int operator()(const Key& key) { return ids.emplace(key, static_cast<int>(ids.size()) + 1).first->second; }
};

// ---------------------------------------------------------------------------- the song

CEvent ChannelEvent(int nKind, int nTick, int nChannel)
{
    CEvent ev;
    ev.SetKind(nKind, nTick);
    ev.SetChannel(nChannel);
    return ev;
}

// InitTextEvent takes no time, unlike SetKind, so the tick has to be set in a separate step
// afterwards.
CEvent TextEvent(int nKind, int nTick, const char* pszText)
{
    CEvent ev;
    ev.InitTextEvent(nKind, pszText);
    ev.SetTimeFromTickValue(nTick);
    return ev;
}

// Appends twenty events in rising tick order, from 0 to 1610. Many values are chosen at the edge
// of a range or too large for a narrow field, so a lost byte or a wrong sign changes the printed
// line.
void AddEvents(CStream* pStream, int nChannel)
{
    CEvent note = ChannelEvent(CEvent::Note, 0, nChannel);
    note.SetKey(60);
    note.SetVelocity(100);
    note.SetDuration(480);
    note.SetEnharmonic(3);
    note.SetNoteFlag(TRUE);
    note.SetNoteValue4(5);
    note.SetNoteValue6(33);
    pStream->AppendEvent(note);
    CEvent note2 = ChannelEvent(CEvent::Note, 480, nChannel);
    note2.SetKey(127);
    note2.SetVelocity(1);
    // This duration needs more than 16 bits: cut to 16 it would come back as 4464.
    note2.SetDuration(70000);
    pStream->AppendEvent(note2);
    CEvent keyAft = ChannelEvent(CEvent::KeyAft, 500, nChannel);
    keyAft.SetKey(61);
    keyAft.SetPressure(90);
    keyAft.SetEnharmonic(2);
    pStream->AppendEvent(keyAft);
    CEvent control = ChannelEvent(CEvent::Control, 600, nChannel);
    control.SetControlNum(7);
    control.SetControlValue(99, FALSE);
    pStream->AppendEvent(control);
    CEvent patch = ChannelEvent(CEvent::Patch, 700, nChannel);
    patch.SetPatch(12);
    // Bank 300 does not fit in one byte, and the plain patch below has bank -1. EventText prints
    // the bank through a short, so -1 stays -1.
    patch.SetBank(300);
    patch.SetBankSelMethod(1);
    pStream->AppendEvent(patch);
    CEvent plainPatch = ChannelEvent(CEvent::Patch, 710, nChannel);
    plainPatch.SetPatch(0);
    plainPatch.SetBank(-1);
    pStream->AppendEvent(plainPatch);
    CEvent chanAft = ChannelEvent(CEvent::ChanAft, 800, nChannel);
    chanAft.SetPressure(33);
    pStream->AppendEvent(chanAft);
    CEvent wheel = ChannelEvent(CEvent::Wheel, 900, nChannel);
    // In 7-bit halves 8192 is high 64 and low 0, while the 5 of the next wheel event is high 0 and
    // low 5. Between them they show a lost or swapped half.
    wheel.SetWheelValue(8192);
    pStream->AppendEvent(wheel);
    CEvent wheelLow = ChannelEvent(CEvent::Wheel, 910, nChannel);
    wheelLow.SetWheelValue(5);
    pStream->AppendEvent(wheelLow);
    CEvent rpn = ChannelEvent(CEvent::Rpn, 1000, nChannel);
    // The parameter number 257 is 2 * 128 + 1, so both 7-bit halves are used and differ. The NRPN
    // below uses 16383, the largest 14-bit number.
    rpn.SetControlNum(257);
    rpn.SetControlValue(8192, FALSE);
    pStream->AppendEvent(rpn);
    CEvent nrpn = ChannelEvent(CEvent::Nrpn, 1100, nChannel);
    nrpn.SetControlNum(16383);
    nrpn.SetControlValue(1, FALSE);
    pStream->AppendEvent(nrpn);
    pStream->AppendEvent(TextEvent(CEvent::Text, 1200, "Intro"));
    // The backslash and the quotes test the text output: Printable turns the backslash into \x5c
    // and leaves the quotes as they are.
    pStream->AppendEvent(TextEvent(CEvent::Lyric, 1210, "la-la \\ \"li\""));
    pStream->AppendEvent(TextEvent(CEvent::MciCmd, 1220, "play cd"));
    pStream->AppendEvent(TextEvent(CEvent::Expression, 1230, "dolce"));
    CEvent hairpin;
    hairpin.SetKind(CEvent::Hairpin, 1300);
    hairpin.SetCrescendo(TRUE);
    hairpin.SetDuration(960);
    pStream->AppendEvent(hairpin);
    CEvent chord = TextEvent(CEvent::Chord, 1400, "Am7");
    // The string count is set before the loop fills strings 0 to 2. Frets rise while fingers fall,
    // so EventText prints "1/3 2/2 3/1" and a swap of the two would show.
    chord.SetChordStringCount(3);
    for (int i = 0; i < 3; ++i) {
        chord.SetChordFret(i, i + 1);
        chord.SetChordFinger(i, 3 - i);
    }
    pStream->AppendEvent(chord);
    const BYTE gmReset[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    CEvent sysx;
    sysx.InitSysxData(CEvent::SysxData, gmReset, sizeof gmReset);
    sysx.SetTimeFromTickValue(1500);
    pStream->AppendEvent(sysx);
    CEvent bankRef;
    // Banks 2 and 300 are the ones MakeSong adds, so both references point at real banks. The
    // second number is too large for one byte.
    bankRef.InitValueEvent(CEvent::SysxBank, 2);
    bankRef.SetTimeFromTickValue(1600);
    pStream->AppendEvent(bankRef);
    CEvent bigBankRef;
    bigBankRef.InitValueEvent(CEvent::SysxBank, 300);
    bigBankRef.SetTimeFromTickValue(1610);
    pStream->AppendEvent(bigBankRef);
}

// Places a note every 240 ticks from nStart, each 120 ticks long, with key and velocity rising by
// one. Four notes from tick 0 fall at 0, 240, 480 and 720 with keys 40 to 43. A count above 64
// would push the velocity past 127.
CStream* NoteStream(CTrack* pTrack, int nStart, int nChannel, int nCount)
{
    CStream* pStream = CStream::Create(pTrack, nCount, TRUE);
    for (int i = 0; i < nCount; ++i) {
        CEvent note = ChannelEvent(CEvent::Note, nStart + i * 240, nChannel);
        note.SetKey(40 + i);
        note.SetVelocity(64 + i);
        note.SetDuration(120);
        pStream->AppendEvent(note);
    }
    return pStream;
}

// Creates the bank against the song's own bank dictionary, the one DumpBanksAndClips walks, so
// nothing needs to be returned.
void AddBank(CSeq* pSeq, int nNumber, const char* pszName, int nPort, BOOL bAutoSend,
             const BYTE* pData, DWORD nSize)
{
    CSysxBank* pBank = CSysxBank::Create(pSeq, pSeq->GetSysxBanks(), nNumber);
    pBank->SetName(pszName);
    pBank->SetPort(nPort);
    pBank->SetAutoSend(bAutoSend);
    pBank->AppendData(pData, nSize);
}

// Builds the sample song from fixed values, so each build describes the same content. The caller
// owns the result and must end it with CSeq::Destroy.
CSeq* MakeSong()
{
    CSeq* pSeq = CSeq::Create();
    pSeq->SetInfoText(CSeq::Title, "Every feature");
    pSeq->SetInfoText(CSeq::Author, "Tonvale tests");
    pSeq->SetInfoText(CSeq::Copyright, "(c) nobody");
    pSeq->SetInfoText(CSeq::Keywords, "midi, test");
    // The line break inside the notes prints as \x0d\x0a, so the notes still take a single output
    // line.
    pSeq->SetInfoText(CSeq::Notes, "first line\r\nsecond line");
    pSeq->SetShowNotesOnOpen(TRUE);
    pSeq->SetMarkForMediaPlayer(TRUE);
    pSeq->SetNowTicks(1920);
    pSeq->SetRecordMode(1);
    pSeq->SetRecordSetting2(3);
    // The punch and loop points are four different times, 3840, 7680, 960 and 9600 ticks, so an
    // exchange of any two shows in the loop-punch line.
    pSeq->SetPunchInTime(CXTime::TicksToUTicks(3840));
    pSeq->SetPunchOutTime(CXTime::TicksToUTicks(7680));
    // The loop record is copied, changed and handed back, so fields not named here keep their
    // defaults. The sync settings below work the same way, while the metronome and thru records
    // are references and change in place.
    LoopInfo loop = *pSeq->GetLoopRecord();
    loop.bStopAtEnd = 1;
    loop.bContinuous = 1;
    loop.nStart = CXTime::TicksToUTicks(960);
    loop.nEnd = CXTime::TicksToUTicks(9600);
    pSeq->SetLoopInfo(loop);
    MetronomeInfo& metronome = pSeq->GetMetronome();
    metronome.nCountIn = 2;
    metronome.nFirstBeatKey = 76;
    SyncSettings sync = pSeq->GetSyncSettingsRecord();
    // Fields 5, 7 and 8 are absent from the list in DumpSettings; DumpTimeMaps prints them in its
    // syncport and mmc lines.
    sync.aField[5] = 3;
    sync.aField[7] = 1;
    sync.aField[8] = 127;
    pSeq->SetSyncSettings(sync);
    MidiThruInfo& thru = pSeq->GetMidiThruRecord();
    // These five values come out as mode 1, port 2, channel 5, key -12 and velocity 10 in the thru
    // line. The negative key checks that the sign survives.
    thru.aValue[0] = 1;
    thru.aValue[1] = 2;
    thru.aValue[2] = 5;
    thru.aValue[3] = -12;
    thru.aValue[4] = 10;

    CTempoMap* pTempo = pSeq->GetTempoMap();
    pTempo->SetSmpteFormat(CTempoMap::kSmpte25);
    pTempo->SetSmpteOffset(90000);
    CTempoEntry first;
    first.nTempo = 12000;
    pTempo->ReplaceAll(pSeq, first);
    CTempoEntry faster;
    faster.nTempo = 14050;
    faster.nTick = 7680;
    pTempo->AddTempo(pSeq, faster, nullptr);
    // The recalculation starts from entry 0 and comes after the last change to the map; the meter
    // map below follows the same order.
    pTempo->Recalc(pSeq, 0);
    CMeterMap* pMeter = pSeq->GetMeterMap();
    CMeterEntry waltz;
    waltz.nMeasure = 5;
    waltz.nNumerator = 3;
    waltz.nKey = -2;
    pMeter->AddMeter(waltz);
    CMeterEntry eighths;
    eighths.nMeasure = 9;
    eighths.nNumerator = 7;
    // This is an exponent of two, 2 to the power 3 being 8, so the meter is 7/8. DumpTimeMaps
    // prints the exponent itself, beat=3.
    eighths.nDenomPower = 3;
    eighths.nKey = 4;
    pMeter->AddMeter(eighths);
    pMeter->Recalc(0);

    CMarkerList* pMarkers = pSeq->GetMarkerList();
    CMarkerList::Marker verse;
    verse.strName = "Verse";
    verse.nPitch = 3;
    pMarkers->SetMarkerTime(verse, CXTime::TicksToUTicks(3840));
    pMarkers->AddMarker(verse);
    CMarkerList::Marker hit;
    hit.strName = "Hit";
    // This marker's time is stored directly as a frame count, while the one above is placed in
    // musical time through SetMarkerTime. DumpTimeMaps prints locked=1 for each kind other than
    // the musical one.
    hit.nTimeKind = CMarkerList::kTimeFrames;
    hit.dwTimeLow = 100;
    pMarkers->AddMarker(hit);
    pMarkers->SetMarkerKeyPitch(7);

    const BYTE bank1[] = {0xF0, 0x41, 0x10, 0x42, 0x12, 0xF7};
    // This bank holds two complete messages one after the other, each from F0 to F7, where the
    // first bank holds one.
    const BYTE bank2[] = {0xF0, 0x43, 0x10, 0xF7, 0xF0, 0x7E, 0x00, 0xF7};
    AddBank(pSeq, 2, "Setup", 1, TRUE, bank1, sizeof bank1);
    AddBank(pSeq, 300, "Large number", -1, FALSE, bank2, sizeof bank2);

    CSeqBag* pBag = CSeqBag::Create();
    pBag->SetName("ViewState");
    // The zero in the middle means the size has to carry the length, since a zero-terminated copy
    // would stop after three bytes. The second bag takes just those first three bytes.
    const BYTE blob[] = {1, 2, 3, 0, 255};
    pBag->SetData(blob, sizeof blob);
    pSeq->GetBags().AddBag(pBag);
    CSeqBag* pFaders = CSeqBag::Create();
    pFaders->SetName("FADERS");
    pFaders->SetData(blob, 3);
    pSeq->GetBags().AddBag(pFaders);

    // Track 0: every event kind, in a clip with a colour.
    CTrack* pAll = CTrack::Create(pSeq, 0, 1);
    pAll->SetName("All kinds");
    CTrackProps& all = pAll->GetProps();
    all.SetChannel(3);
    all.SetBank(129);
    all.SetPatch(5);
    all.SetVolumeParamState(0);
    all.SetPanParamState(0);
    all.SetVolume(1.0);
    all.SetPan(0.5);
    all.SetKeyOffset(-7);
    all.SetVelocityOffset(12);
    int nOffset = 30;
    all.SetTimeOffset(nOffset);
    pAll->SetText(1, "second text");
    CStream* pKinds = CStream::Create(pAll, 32, TRUE);
    pKinds->SetName("kinds");
    pKinds->SetClipColor(0x00336699);
    AddEvents(pKinds, 3);
    // The time is built in the stream's own time base. The length of 1920 ticks reaches past the
    // last event at 1610, although the long note at 480 lasts well beyond it.
    pKinds->SetLength(CXTime(pKinds->GetTimeBase(), 1920));
    pKinds->SetOffset(CXTime(pKinds->GetTimeBase(), 240));
    // GetClip hands out a reference that has to be released, so each use in this program is paired
    // with a Release after the last call on the clip.
    IClip* pKindsClip = pKinds->GetClip();
    pKindsClip->SetFades(100, 200);
    pKindsClip->SetRange(10, 4000);
    pKindsClip->SetAnchorOffset(50);
    pKindsClip->Release();
    pKinds->SetEnvelopeShown(FALSE);

    // Track 1: a plain stream and two linked copies; one copy shares the source's clip.
    CTrack* pLinked = CTrack::Create(pSeq, 1, 0);
    pLinked->SetName("Linked clips");
    pLinked->GetProps().SetChannel(9);
    pLinked->GetProps().SetVolume(0.25);
    pLinked->GetProps().SetPan(0.0);
    pLinked->SetTabValue(0, 5);
    CStream* pPattern = NoteStream(pLinked, 0, 9, 4);
    pPattern->SetName("pattern");
    // Both duplicates are linked to the pattern's events. This one passes no clip, while the next
    // passes the pattern's own clip, which must therefore stay held until that call is done.
    CStream* pCopy = pPattern->Duplicate(pLinked, CStream::kDupLinked, nullptr);
    pCopy->SetStart(CXTime(pCopy->GetTimeBase(), 3840));
    IClip* pPatternClip = pPattern->GetClip();
    CStream* pSameClip = pPattern->Duplicate(pLinked, CStream::kDupLinked, pPatternClip);
    pPatternClip->Release();
    pSameClip->SetStart(CXTime(pSameClip->GetTimeBase(), 7680));
    // Sorting comes after both copies have been moved to their start times, since those moves
    // change the order it works on.
    pLinked->SortStreams();

    // Track 5 (after a gap in the numbers): muted, archived, no channel, tablature values.
    CTrack* pMuted = CTrack::Create(pSeq, 5, 2);
    pMuted->SetName("Muted and archived");
    pMuted->SetMute(TRUE);
    pMuted->GetProps().SetArchived(TRUE);
    pMuted->SetTabValue(0, -127);
    pMuted->SetTabValue(1, 7);
    NoteStream(pMuted, 100, 0, 2);
    CStream* pSecond = NoteStream(pMuted, 5000, 0, 1);
    pSecond->SetStart(CXTime(pSecond->GetTimeBase(), 4800));

    // Track 6: an empty track that keeps only its settings.
    CTrack* pEmpty = CTrack::Create(pSeq, 6, 0);
    pEmpty->SetName("");
    pEmpty->GetProps().SetChannel(15);
    // The offsets -127 and 127 are near or at the ends of a signed byte, and the dump prints them
    // through that type. With no streams, this track gives a track line and a track-extra line and
    // nothing more.
    pEmpty->GetProps().SetVelocityOffset(-127);
    pEmpty->GetProps().SetKeyOffset(127);
    return pSeq;
}

// ---------------------------------------------------------------------------- the dump

void Line(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));
// Prints one formatted line and adds the newline itself. Text from the song is passed as an
// argument and not as the format, because a percent sign in a name would otherwise be taken as a
// directive.
void Line(const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    std::vprintf(pszFormat, args);
    va_end(args);
    std::putchar('\n');
}

// Writes the settings as bare numbers on one line, so position is the only label. Adding, removing
// or moving a value changes the meaning of those after it.
void DumpSettings(CSeq* pSeq)
{
    const SyncSettings& sync = pSeq->GetSyncSettingsRecord();
    const LoopInfo& loop = *pSeq->GetLoopRecord();
    const MetronomeInfo& m = pSeq->GetMetronome();
    const RecordFilter& filter = pSeq->GetRecordFilterRecord();
    const CTempoMap* pTempo = pSeq->GetTempoMap();
    // The size has to follow the list: too many values do not compile, but too few would silently
    // leave zeros at the end. Loop points are rounded to ticks here; the loop-punch line has them
    // unrounded.
    const long values[33] = {
        pSeq->GetClock(), pSeq->GetTimebase(), sync.aField[0], sync.aField[1], sync.aField[2],
        sync.aField[3], sync.aField[4], sync.aField[6], loop.bStopAtEnd, loop.bRewindToStart,
        loop.bContinuous, RoundUTicksToTicks(loop.nStart), RoundUTicksToTicks(loop.nEnd),
        m.bDuringPlayback, m.bDuringRecording, m.nCountIn, m.nCountInUnit, m.bAccentFirstBeat,
        m.bPcSpeaker, m.bMidiNote, m.nPort, m.nChannel, m.nFirstBeatKey, m.nFirstBeatVelocity,
        m.nOtherBeatKey, m.nOtherBeatVelocity, m.nNoteLength, filter.nChannelMask, filter.nFilter,
        pTempo->GetTimerValue(0), pTempo->GetTimerValue(1), pTempo->GetTimerValue(2),
        pTempo->GetTimerIndex()};
    std::string text = "settings";
    for (long v : values)
        text += " " + std::to_string(static_cast<int>(v));
    Line("%s", text.c_str());
}

// Empty info fields and bags without data give no line, so a song without a subtitle prints
// nothing for it. Notes are printed when there is text or when the show flag alone is set.
void DumpSongInfo(CSeq* pSeq)
{
    // The index into this list is also cast to EInfoText, so the names must stay in the order of
    // that enum.
    static const char* const names[] = {"Title", "Subtitle", "Instructions", "Author", "Copyright", "Keywords"};
    for (int i = 0; i < 6; ++i) {
        const CString& text = pSeq->GetInfoText(static_cast<CSeq::EInfoText>(i));
        if (!text.IsEmpty())
            Line("info %s %s", names[i], Printable(text).c_str());
    }
    CSeqBagArray& bags = pSeq->GetBags();
    for (int i = 0; i < bags.GetCount(); ++i) {
        const CSeqBag* pBag = bags.GetAt(i);
        if (pBag->GetSize() > 0)
            Line("bag %s %s", Printable(pBag->GetName()).c_str(), Hex(pBag->GetData(), pBag->GetSize()).c_str());
    }
    const CString& notes = pSeq->GetInfoText(CSeq::Notes);
    if (!notes.IsEmpty() || pSeq->GetShowNotesOnOpen())
        Line("notes show=%d %s", pSeq->GetShowNotesOnOpen() ? 1 : 0, Printable(notes).c_str());
    Line("export mark=%d", pSeq->GetMarkForMediaPlayer());
}

void DumpTimeMaps(CSeq* pSeq)
{
    CTempoMap* pTempo = pSeq->GetTempoMap();
    for (int i = 0; i < pTempo->GetCount(); ++i) {
        const CTempoEntry& entry = pTempo->GetEntry(i);
        Line("tempo tick=%d tempo=%d", entry.nTick, entry.nTempo);
    }
    Line("now %d", pSeq->GetNowTicks());
    CMeterMap* pMeter = pSeq->GetMeterMap();
    for (int i = 0; i < pMeter->GetCount(); ++i) {
        const CMeterEntry& entry = pMeter->GetEntry(i);
        Line("meter measure=%d beats=%d beat=%d key=%d", entry.nMeasure, entry.nNumerator,
             entry.nDenomPower, entry.nKey);
    }
    static const int fps[] = {24, 25, 29, 30};
    const int nFormat = pTempo->GetSmpteFormat();
    // The range test comes before the table is read, so a format number outside 0 to 3 prints as
    // 30 instead of reading past the table.
    Line("smpte fps=%d offset=%d", nFormat >= 0 && nFormat < 4 ? fps[nFormat] : 30, pTempo->GetSmpteOffset());
    const MidiThruInfo& thru = pSeq->GetMidiThruRecord();
    // Modes other than 1 and 2 are all printed as 0.
    const int nMode = thru.aValue[0] == 1 || thru.aValue[0] == 2 ? thru.aValue[0] : 0;
    // Port and channel are printed as unsigned bytes, key and velocity as signed ones: a value of
    // -1 would show as 255 in the first pair and as -1 in the second.
    Line("thru mode=%d port=%d channel=%d key=%d vel=%d", nMode, static_cast<int>(thru.aValue[1] & 0xFF),
         static_cast<int>(thru.aValue[2] & 0xFF), static_cast<signed char>(thru.aValue[3]),
         static_cast<signed char>(thru.aValue[4]));
    const CMarkerList* pMarkers = pSeq->GetMarkerList();
    for (int i = 0; i < pMarkers->GetCount(); ++i) {
        const CMarkerList::Marker& marker = pMarkers->GetMarker(i);
        Line("marker locked=%d uticks=%lld pitch=%d name=%s", marker.nTimeKind != CMarkerList::kTimeMusical,
             static_cast<long long>(pMarkers->GetMarkerUTicks(marker)), marker.nPitch,
             Printable(marker.strName).c_str());
    }
    Line("markerkey %d", pMarkers->GetMarkerKeyPitch());
    const SyncSettings& sync = pSeq->GetSyncSettingsRecord();
    // The mask prints these as unsigned 16-bit numbers, while the sync port below is a signed
    // short: 0xFFFF gives 65535 here and -1 there.
    Line("mmc send=%d device=%d", static_cast<int>(sync.aField[7] & 0xFFFF), static_cast<int>(sync.aField[8] & 0xFFFF));
    Line("syncport %d", static_cast<short>(sync.aField[5]));
}

// Describes an event without its time, which DumpTracks puts in front. A kind with no case gives
// an empty string, so such an event still takes a line with its time.
std::string EventText(const CEvent& ev)
{
    // The buffer serves only the formats made of numbers and fixed words. Song text, chord names
    // and system exclusive bytes can be of any length, so they are joined as strings and are not
    // cut off.
    char buf[256];
    const int nKind = ev.GetKind();
    const int nChannel = ev.GetChannel();
    switch (nKind) {
    case CEvent::Note:
        std::snprintf(buf, sizeof buf, "note ch=%d spell=%d key=%d vel=%d dur=%d flag=%d v4=%d v6=%d", nChannel,
                      ev.GetEnharmonic(), ev.GetKey(), ev.GetVelocity(), ev.GetDuration(), ev.GetNoteFlag() ? 1 : 0,
                      ev.GetNoteValue4(), ev.GetNoteValue6());
        return buf;
    case CEvent::KeyAft:
        std::snprintf(buf, sizeof buf, "keyaft ch=%d spell=%d key=%d pressure=%d", nChannel, ev.GetEnharmonic(),
                      ev.GetKey(), ev.GetPressure());
        return buf;
    case CEvent::Control:
        std::snprintf(buf, sizeof buf, "control ch=%d num=%d value=%d", nChannel, ev.GetControlNum(),
                      ev.GetControlValue());
        return buf;
    case CEvent::Patch:
        std::snprintf(buf, sizeof buf, "patch ch=%d bank=%d patch=%d method=%d", nChannel,
                      static_cast<short>(ev.GetBank()), static_cast<signed char>(ev.GetPatch()),
                      ev.GetBankSelMethod());
        return buf;
    case CEvent::ChanAft:
        std::snprintf(buf, sizeof buf, "chanaft ch=%d pressure=%d", nChannel, ev.GetPressure());
        return buf;
    case CEvent::Wheel:
        std::snprintf(buf, sizeof buf, "wheel ch=%d value=%d", nChannel, ev.GetWheelValue());
        return buf;
    case CEvent::Rpn:
    case CEvent::Nrpn:
        std::snprintf(buf, sizeof buf, "%s ch=%d num=%d value=%d", nKind == CEvent::Rpn ? "rpn" : "nrpn", nChannel,
                      ev.GetControlNum(), ev.GetControlValue());
        return buf;
    case CEvent::Text:
    case CEvent::Lyric:
    case CEvent::MciCmd:
    case CEvent::Expression:
        return "text kind=" + std::to_string(nKind) + " " + Printable(ev.GetText());
    case CEvent::Hairpin:
        std::snprintf(buf, sizeof buf, "hairpin dir=%d dur=%d", ev.IsCrescendo(), ev.GetDuration());
        return buf;
    case CEvent::Chord: {
        const CChordData* pChord = ev.GetChordData();
        std::string text = "chord " + Printable(pChord->strName) + " strings=" + std::to_string(pChord->nCount) + " ";
        for (int i = 0; i < pChord->nCount; ++i)
            text += (i ? " " : "") + std::to_string(ev.GetChordFret(i)) + "/" + std::to_string(ev.GetChordFinger(i));
        return text;
    }
    case CEvent::SysxData:
        return "sysxdata " + Hex(ev.GetSysxBytes(), static_cast<size_t>(ev.GetSysxLength()));
    case CEvent::SysxBank:
    case CEvent::Kind9:
        return "sysxbank bank=" + std::to_string(ev.GetSysxBank());
    default:
        return "";
    }
}

// Prints each track with its streams. Streams that share an event buffer get the same link number,
// and the events are listed only under the first of them.
void DumpTracks(CSeq* pSeq)
{
    IdMap<const void*> links;
    IdMap<GUID, GuidLess> clips;
    CDict<int, CTrack*>& tracks = pSeq->GetTrackDict();
    for (int t = 0; t < tracks.GetCount(); ++t) {
        CTrack* pTrack = tracks.GetAt(t);
        CTrackProps& props = pTrack->GetProps();
        const int nVolume = props.IsVolumeGiven() ? static_cast<int>(props.GetVolume() * 127 + 0.5) : -1;
        // Values are scaled to 0 to 127 and rounded, with -1 when none is given: volume 0.25 gives
        // 31.75 and prints 32, pan 0.5 gives 63.5 and prints 64. The extra 0.001 for pan also
        // rounds up a value that falls just short of a half.
        const int nPan = props.IsPanGiven() ? static_cast<int>(props.GetPan() * 127 + 0.501) : -1;
        Line("track %d name=%s bank=%d patch=%d vol=%d pan=%d key=%d vel=%d offset=%d tab=%d,%d empty= port=%d "
             "channel=%d flags=%d archived=%d",
             pTrack->GetNumber(), Printable(pTrack->GetName()).c_str(), static_cast<short>(props.GetBank()),
             static_cast<short>(props.GetPatch()), nVolume, nPan, static_cast<signed char>(props.GetKeyOffset()),
             static_cast<signed char>(props.GetVelocityOffset()), props.GetTimeOffset(),
             static_cast<signed char>(pTrack->GetTabValue(1)), static_cast<signed char>(pTrack->GetTabValue(0)),
             static_cast<signed char>(props.GetPort()), static_cast<signed char>(props.GetChannel()),
             props.GetFlags() & 0xFF, props.IsArchived() ? 1 : 0);
        // Repeats the velocity offset in full, where the track line above cuts it to a signed
        // byte.
        Line("track-extra %d value=%.17g text=%s", pTrack->GetNumber(), static_cast<double>(props.GetVelocityOffset()),
             Printable(pTrack->GetText(1)).c_str());
        CWArray<CStream*>& streams = pTrack->GetStreamArray();
        for (int s = 0; s < streams.GetCount(); ++s) {
            CStream* pStream = streams.GetAt(s);
            // Streams without events are passed over before any number is given out, so they use
            // up no link or clip number.
            if (pStream->GetEventCount() == 0)
                continue;
            // This has to be read before the head is built, because links() there enters the
            // buffer in the map and each stream would then look like a repeat.
            const bool bFirst = links.ids.count(pStream->GetEventBuffer()) == 0;
            std::string head = "stream track=" + std::to_string(pTrack->GetNumber()) +
                               " start=" + Raw(pStream->GetStart()) + " offset=" + Raw(pStream->GetOffset()) +
                               " length=" + Raw(pStream->GetLength()) +
                               " detached=" + std::to_string(pStream->IsDetached() ? 1 : 0) +
                               " name=" + Printable(pStream->GetName()) +
                               " link=" + std::to_string(links(pStream->GetEventBuffer())) +
                               " shown=" + std::to_string(pStream->GetEnvelopeShown() ? 1 : 0) +
                               " env=" + (pStream->HasParamConnection() ? "bound" : "unbound") +
                               " clip=" + std::to_string(clips(pStream->GetClipGuid())) +
                               " follow=" + std::to_string(bFirst ? 1 : 0);
            // A repeat ends with its head line and follow=0; the colour, count and events belong
            // to the first stream with that buffer.
            if (!bFirst) {
                Line("%s", head.c_str());
                continue;
            }
            Line("%s colour=0x%08x count=%d", head.c_str(), static_cast<unsigned>(pStream->GetClipColor()),
                 pStream->GetEventCount());
            for (int i = 0; i < pStream->GetEventCount(); ++i) {
                CXTime time;
                // The call returns the event and fills in its absolute time, which is the time
                // printed.
                const CEvent* pEvent = pStream->GetEventAbsTime(i, time);
                Line("  event %s %s", Raw(time).c_str(), EventText(*pEvent).c_str());
            }
        }
    }
}

void DumpBanksAndClips(CSeq* pSeq)
{
    CDict<int, CSysxBank*>& banks = pSeq->GetSysxBanks();
    for (int i = 0; i < banks.GetCount(); ++i) {
        const CSysxBank* pBank = banks.GetAt(i);
        Line("sysx %d port=%d auto=%d name=%s data=%s", pBank->GetNumber(), static_cast<short>(pBank->GetPort()),
             pBank->GetAutoSend() ? 1 : 0, Printable(pBank->GetName()).c_str(),
             Hex(pBank->GetData(), pBank->GetSize()).c_str());
    }
    // Record mode and auto punch are combined with a bitwise OR into one number.
    Line("recordmode %d %d", pSeq->GetRecordMode() | pSeq->GetAutoPunch(), pSeq->GetRecordSetting2());
    const LoopInfo& loop = *pSeq->GetLoopRecord();
    Line("loop-punch %lld %lld %lld %lld", static_cast<long long>(loop.nStart), static_cast<long long>(loop.nEnd),
         static_cast<long long>(pSeq->GetPunchInTime()), static_cast<long long>(pSeq->GetPunchOutTime()));
    // A new numbering, yet it agrees with the clip= numbers of DumpTracks, because both walk
    // tracks and streams in the same order and skip the empty ones. A change to one walk has to be
    // made in the other.
    IdMap<GUID, GuidLess> clips;
    std::map<GUID, bool, GuidLess> seen;
    CDict<int, CTrack*>& tracks = pSeq->GetTrackDict();
    for (int t = 0; t < tracks.GetCount(); ++t) {
        CWArray<CStream*>& streams = tracks.GetAt(t)->GetStreamArray();
        for (int s = 0; s < streams.GetCount(); ++s) {
            CStream* pStream = streams.GetAt(s);
            // The GUID is entered only for a stream that has events, and a second stream with the
            // same clip fails the insertion, so each clip is printed once.
            if (pStream->GetEventCount() == 0 || !seen.emplace(pStream->GetClipGuid(), true).second)
                continue;
            IClip* pClip = pStream->GetClip();
            LONG fadeIn = 0, fadeOut = 0, rangeStart = 0, rangeEnd = 0, anchor = 0;
            pClip->GetFades(&fadeIn, &fadeOut);
            pClip->GetRange(&rangeStart, &rangeEnd);
            pClip->GetAnchorOffset(&anchor);
            Line("clip %d fades=%d,%d range=%d,%d anchor=%d", clips(pStream->GetClipGuid()), static_cast<int>(fadeIn),
                 static_cast<int>(fadeOut), static_cast<int>(rangeStart), static_cast<int>(rangeEnd),
                 static_cast<int>(anchor));
            pClip->Release();
        }
    }
}

void Dump(CSeq* pSeq)
{
    DumpSettings(pSeq);
    DumpSongInfo(pSeq);
    DumpTimeMaps(pSeq);
    DumpTracks(pSeq);
    DumpBanksAndClips(pSeq);
}

// Creates the file and has the song write itself into it. The file is closed before the status is
// tested, so it is closed on success and failure alike.
bool Save(CSeq* pSeq, const char* pszPath)
{
    CFile file;
    if (!file.Open(pszPath, CFile::modeCreate | CFile::modeWrite))
        return false;
    const int nStatus = pSeq->WriteFile(&file);
    file.Close();
    return nStatus == kStatusOk;
}

} // namespace

int main(int argc, char** argv)
{
    // Both links are installed before a song is created, loaded or saved, whichever mode runs.
    InstallSongFileLink();
    InstallSysxBankLink();
    CSeq* pSeq = nullptr;
    const char* pszOut = nullptr;
    if (argc == 3 && std::strcmp(argv[1], "build") == 0) {
        pSeq = MakeSong();
        pszOut = argv[2];
    } else if (argc == 4 && std::strcmp(argv[1], "resave") == 0) {
        // The input file lives only in this block, so it is closed before Save opens the output
        // path.
        CFile file;
        pSeq = CSeq::Create();
        if (!file.Open(argv[2], CFile::modeRead) || pSeq->ReadFile(&file, nullptr) != kStatusOk) {
            std::fprintf(stderr, "cannot load %s\n", argv[2]);
            return 1;
        }
        pszOut = argv[3];
    } else {
        std::fprintf(stderr, "usage: workfile_dump build OUT | resave IN OUT\n");
        return 2;
    }
    // The song is saved first and printed afterwards from memory, so a failed save returns 1 with
    // nothing on standard output. Destroy comes last because Dump still reads the song.
    if (!Save(pSeq, pszOut)) {
        std::fprintf(stderr, "cannot save %s\n", pszOut);
        return 1;
    }
    Dump(pSeq);
    CSeq::Destroy(pSeq);
    return 0;
}
