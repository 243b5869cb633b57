/*
 * Feeds hand-built Standard MIDI File bytes to the reader and checks the song that comes out. A
 * test appends events to a CTrackBody, each a delta time plus raw message bytes, wraps the bodies
 * with MakeSmf(format, division, chunks) and loads the result through CLoaded, which gives a
 * status and a song. The status is checked with ASSERT before the song's tracks, maps and settings
 * are looked at, mostly as the text lines of DumpTrack. Dumped times are in song ticks of 960 to
 * the quarter note, whatever the file's division. Several tests also write the song again and
 * compare the messages, and the last ones cut or damage the data to see what part of it still
 * loads.
 */
#include <gtest/gtest.h>

#include "fileio/MidiFileWriter.h"
#include "fileio/tests/SmfTestBytes.h"
#include "fileio/tests/SongDump.h"
#include "model/Clip.h"
#include "model/MarkerList.h"
#include "model/MeterMap.h"
#include "model/Stream.h"
#include "model/SysxBank.h"
#include "model/Track.h"
#include "model/TempoMap.h"
#include "platform/base/CFile.h"

using Strings = std::vector<std::string>;

namespace {

// Returned without its end of track, so that a test can append further events before End(), or
// leave the end out on purpose as the cut-file test does.
CTrackBody Conductor()
{
    CTrackBody body;
    body.Ev(0, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20});   // 500000 us: 120 BPM
    // The denominator is stored as a power of two: 3 and 2 mean 3/4, since 2^2 = 4.
    body.Ev(0, {0xFF, 0x58, 0x04, 0x03, 0x02, 0x18, 0x08});
    return body;
}

} // namespace

// A format-0 file has one chunk for all channels. The reader splits it so that the track number
// equals the channel, which is why tracks 0 and 9 exist with none between them.
TEST(MidiFileReader, Format0ChannelsBecomeTracks)
{
    CTrackBody body;
    // The second note-off has delta 0 and so also falls on tick 96. At division 96 that is one
    // quarter note, hence the length of 960 in both dumps.
    body.Ev(0, {0x90, 60, 100}).Ev(0, {0x99, 36, 90}).Ev(96, {0x80, 60, 0}).Ev(0, {0x89, 36, 0}).End();
    CLoaded song(MakeSmf(0, 96, {body}));
    ASSERT_EQ(kWfOk, song.nStatus);
    EXPECT_EQ(1, song.pSeq->GetFileKind());
    EXPECT_EQ((std::vector<int>{0, 9}), TrackNumbers(song.pSeq));
    EXPECT_EQ(0, song.pSeq->GetTrack(0)->GetProps().GetChannel());
    EXPECT_EQ(9, song.pSeq->GetTrack(9)->GetProps().GetChannel());
    EXPECT_EQ(Strings{"note c0 k60 v100 d960@0"}, DumpTrack(song.pSeq, 0));
    EXPECT_EQ(Strings{"note c9 k36 v90 d960@0"}, DumpTrack(song.pSeq, 9));
    // The file's division is remembered although the events were converted to 960 ticks to the
    // quarter.
    EXPECT_EQ(96, song.pSeq->GetTimebase());
}

// Tempo and meter go into the song's maps, so a first chunk holding nothing else leaves no track
// behind and the chunk "Bass" takes number 0. The track's channel, 2, comes from its events and
// not from its position.
TEST(MidiFileReader, Format1ConductorWithoutEventsLeavesTrackZeroToTheNextChunk)
{
    CTrackBody track;
    track.Meta(0, 0x03, "Bass").Ev(0, {0x92, 40, 80}).Ev(480, {0x82, 40, 0}).End();
    CLoaded song(MakeSmf(1, 480, {Conductor().End(), track}));
    ASSERT_EQ(kWfOk, song.nStatus);
    EXPECT_EQ(2, song.pSeq->GetFileKind());
    EXPECT_EQ(std::vector<int>{0}, TrackNumbers(song.pSeq));
    EXPECT_STREQ("Bass", song.pSeq->GetTrack(0)->GetName());
    EXPECT_EQ(2, song.pSeq->GetTrack(0)->GetProps().GetChannel());
    EXPECT_EQ(Strings{"note c2 k40 v80 d960@0"}, DumpTrack(song.pSeq, 0));
    // Tempo is held in hundredths of a beat per minute: 60,000,000 / 500,000 = 120, stored as
    // 12000.
    EXPECT_EQ(12000, song.pSeq->GetTempoMap()->GetEntry(0).nTempo);
    EXPECT_EQ(3, song.pSeq->GetMeterMap()->GetEntry(0).nNumerator);
    EXPECT_FALSE(song.pSeq->GetCopyrightFlag());   // no copyright notice in the file
}

// At division 960 file ticks and song ticks are the same, so the expected numbers can be added up
// straight from the deltas.
TEST(MidiFileReader, NotePairing)
{
    struct CCase { const char* szName; CTrackBody body; Strings events; };
    // In the first case the notes start at 0 and 10 and the note-offs come at 20 and 30. First in,
    // first out gives two lengths of 20; pairing the newest note first would give 30 and 10. The
    // argument of End() is the delta of the end-of-track event, which closes notes still sounding:
    // in the third case the deltas 5 + 5 + 40 put it at 50, so key 36 lasts 50 and key 20, begun
    // at 5, lasts 45.
    CCase cases[] = {
        {"overlapping notes of one key close first in, first out",
         CTrackBody().Ev(0, {0x90, 60, 10}).Ev(10, {0x90, 60, 20}).Ev(10, {0x80, 60, 0}).Ev(10, {0x90, 60, 0}).End(),
         {"note c0 k60 v10 d20@0", "note c0 k60 v20 d20@10"}},
        {"a note without note-off ends with its chunk",
         CTrackBody().Ev(0, {0x90, 60, 10}).End(50), {"note c0 k60 v10 d50@0"}},
        {"notes of several channels and keys without note-off end with their chunk",
         CTrackBody().Ev(0, {0x99, 36, 10}).Ev(0, {0x93, 100, 20}).Ev(5, {0x93, 20, 30}).Ev(5, {0x93, 100, 0}).End(40),
         {"note c9 k36 v10 d50@0", "note c3 k100 v20 d10@0", "note c3 k20 v30 d45@5"}},
        {"a note-off without a sounding note is dropped",
         CTrackBody().Ev(5, {0x80, 61, 0}).Ev(0, {0x90, 62, 1}).Ev(5, {0x80, 62, 0}).Ev(1, {0x99, 36, 0}).End(),
         {"note c0 k62 v1 d5@5"}},
        {"a second note-off of one note is dropped",
         CTrackBody().Ev(0, {0x99, 36, 90}).Ev(5, {0x89, 36, 0}).Ev(0, {0x89, 36, 0}).End(),
         {"note c9 k36 v90 d5@0"}},
        {"running-status note-offs",
         CTrackBody().Ev(0, {0x90, 60, 10}).Ev(0, {64, 11}).Ev(7, {60, 0}).Ev(1, {64, 0}).End(),
         {"note c0 k60 v10 d7@0", "note c0 k64 v11 d8@0"}},
    };
    for (CCase& c : cases) {
        SCOPED_TRACE(c.szName);
        CLoaded song(MakeSmf(1, 960, {c.body}));
        ASSERT_EQ(kWfOk, song.nStatus);
        EXPECT_EQ(c.events, DumpTrack(song.pSeq, 0));
    }
}

// Controllers 7 and 10 ahead of the first note move out of the event list into the track's
// settings. The second volume comes after the note has begun and must stay an event, or the change
// at tick 10 would be lost.
TEST(MidiFileReader, FirstVolumeAndPanOfTheSetupBecomeTrackSettings)
{
    CTrackBody body;
    body.Ev(0, {0xB0, 7, 100}).Ev(0, {0xB0, 10, 127}).Ev(0, {0x90, 60, 64}).Ev(10, {0xB0, 7, 50}).Ev(0, {0x80, 60, 0});
    CLoaded song(MakeSmf(1, 960, {body.End()}));
    ASSERT_EQ(kWfOk, song.nStatus);
    CTrackProps& props = song.pSeq->GetTrack(0)->GetProps();
    // Controller values are scaled by 127, so 100 becomes about 0.787 and a pan of 127 becomes
    // 1.0.
    EXPECT_NEAR(100.0 / 127, props.GetVolume(), 1e-6);
    EXPECT_NEAR(1.0, props.GetPan(), 1e-6);
    EXPECT_EQ((Strings{"note c0 k60 v64 d10@0", "ctl c0 7=50@10"}), DumpTrack(song.pSeq, 0));
}

TEST(MidiFileReader, FirstPatchOfTheSetupBecomesTrackSettings)
{
    CTrackBody body;
    // Controllers 0 and 32 carry the high and low seven bits of the bank: 1 * 128 + 2 = 130. The
    // program change at tick 20 has no bank select of its own and is dumped with bank 65535.
    body.Ev(0, {0xB1, 0, 1}).Ev(0, {0xB1, 32, 2}).Ev(0, {0xC1, 5}).Ev(10, {0x91, 60, 64}).Ev(10, {0xC1, 7});
    CLoaded song(MakeSmf(1, 960, {body.Ev(0, {0x81, 60, 0}).End()}));
    ASSERT_EQ(kWfOk, song.nStatus);
    CTrackProps& props = song.pSeq->GetTrack(0)->GetProps();
    EXPECT_EQ(5, props.GetPatch());
    EXPECT_EQ(130, props.GetBank());
    EXPECT_EQ(0, props.GetBankSelMethod());
    EXPECT_EQ((Strings{"note c1 k60 v64 d10@10", "patch c1 7 bank 65535 m0@20"}), DumpTrack(song.pSeq, 0));
}

// The first message is the General MIDI reset. Standing at tick 0, it leaves the event list and
// becomes a bank that is sent automatically. The message after the note stays an event of 4 bytes:
// the F0 and the 3 bytes its length counts.
TEST(MidiFileReader, ResetAtTimeZeroBecomesASetupBank)
{
    CTrackBody body;
    body.Ev(0, {0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7});
    body.Ev(0, {0x90, 60, 64}).Ev(10, {0x80, 60, 0});
    body.Ev(0, {0xF0, 0x03, 0x43, 0x10, 0xF7});
    CLoaded song(MakeSmf(1, 960, {body.End()}));
    ASSERT_EQ(kWfOk, song.nStatus);
    CDict<int, CSysxBank*>& banks = song.pSeq->GetSysxBanks();
    ASSERT_EQ(1, banks.GetCount());
    EXPECT_TRUE(banks.GetAt(0)->GetAutoSend());
    EXPECT_EQ(0, RecognizeResetSysx(*banks.GetAt(0), FALSE));
    EXPECT_EQ((Strings{"note c0 k60 v64 d10@0", "sysx 4@10"}), DumpTrack(song.pSeq, 0));
}

// A long message after the start is a bank: after a reset it joins the setup, else it is an
// event that ends the setup.
TEST(MidiFileReader, LongSysxAfterAResetStaysInTheSetup)
{
    for (bool bReset : {true, false}) {
        SCOPED_TRACE(bReset);
        CTrackBody body;
        if (bReset)
            body.Ev(0, {0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7});
        // The message is put together by hand: delta 20, F0, then the length as a variable-length
        // number, 0x82 0x00 = 2 * 128 + 0 = 256. The 255 filler bytes and the closing F7 make up
        // those 256.
        PutVarLen(body.bytes, 20);
        body.bytes.insert(body.bytes.end(), {0xF0, 0x82, 0x00});   // 256 bytes follow
        body.bytes.insert(body.bytes.end(), 255, 0x11);
        body.bytes.push_back(0xF7);
        // Deltas add up across the long message, so the note starts at 20 + 20 = 40 whether or not
        // a reset came first.
        body.Ev(20, {0x90, 60, 64}).Ev(10, {0x80, 60, 0});
        CLoaded song(MakeSmf(1, 960, {body.End()}));
        ASSERT_EQ(kWfOk, song.nStatus);
        CDict<int, CSysxBank*>& banks = song.pSeq->GetSysxBanks();
        ASSERT_EQ(bReset ? 2 : 1, banks.GetCount());
        // Banks are stored in the order they are read, so the long one is last: index 1 after a
        // reset, index 0 without one.
        CSysxBank* pLong = banks.GetAt(banks.GetCount() - 1);
        // The bank includes the F0 that the file's length leaves out: 256 + 1.
        EXPECT_EQ(257u, pLong->GetSize());
        EXPECT_EQ(bReset, pLong->GetAutoSend() != FALSE);
        if (bReset)
            EXPECT_EQ(Strings{"note c0 k60 v64 d10@40"}, DumpTrack(song.pSeq, 0));
        else
            EXPECT_EQ((Strings{"bank 0@20", "note c0 k60 v64 d10@40"}), DumpTrack(song.pSeq, 0));
    }
}

// The same meta event ends up in different places by its position. In the conductor the first name
// is the title and the second the subtitle, while a marker goes to the marker list. A marker
// inside a track that holds notes stays there as a text event.
TEST(MidiFileReader, TextsMarkersAndInfo)
{
    CTrackBody conductor;
    conductor.Meta(0, 0x03, "Title").Meta(0, 0x03, "Sub").Meta(0, 0x02, "(c) me").Meta(0, 0x01, "first\nline");
    conductor.Meta(960, 0x06, "Verse").Meta(0, 0x07, "Cue").End();
    CTrackBody track;
    track.Ev(0, {0x90, 60, 64}).Meta(480, 0x06, "late marker").Ev(480, {0x80, 60, 0}).End();
    CLoaded song(MakeSmf(1, 960, {conductor, track}));
    ASSERT_EQ(kWfOk, song.nStatus);
    EXPECT_STREQ("Title", song.pSeq->GetInfoText(CSeq::Title));
    EXPECT_STREQ("Sub", song.pSeq->GetInfoText(CSeq::Subtitle));
    EXPECT_STREQ("(c) me", song.pSeq->GetInfoText(CSeq::Copyright));
    EXPECT_TRUE(song.pSeq->GetCopyrightFlag());
    // Line ends are converted from LF to the CR LF that the song's notes use.
    EXPECT_STREQ("first\r\nline", song.pSeq->GetInfoText(CSeq::Notes));
    CMarkerList* pMarkers = song.pSeq->GetMarkerList();
    ASSERT_EQ(2, pMarkers->GetCount());
    EXPECT_STREQ("Verse", pMarkers->GetMarker(0).strName);
    EXPECT_EQ(CMarkerList::kTimeMusical, pMarkers->GetMarker(0).nTimeKind);
    // Marker positions carry 16 fractional bits, so tick 960 is 960 * 65536.
    EXPECT_EQ(960 * 65536, pMarkers->GetMarkerUTicks(pMarkers->GetMarker(0)));
    EXPECT_EQ(CMarkerList::kTimeSamples, pMarkers->GetMarker(1).nTimeKind);   // fixed in real time
    EXPECT_EQ((Strings{"note c0 k60 v64 d960@0", "text 'late marker'@480"}), DumpTrack(song.pSeq, 0));
}

// Text at the very start of a track is taken as a remark about the song and removed from the
// track. The note keeps its time of 10, as its delta counts from the text at 0.
TEST(MidiFileReader, LeadingTextOfATrackMovesIntoTheNotes)
{
    CTrackBody track;
    track.Meta(0, 0x01, "about").Ev(10, {0x90, 60, 64}).Ev(10, {0x80, 60, 0}).End();
    CLoaded song(MakeSmf(1, 960, {Conductor().End(), track}));
    ASSERT_EQ(kWfOk, song.nStatus);
    EXPECT_STREQ("about", song.pSeq->GetInfoText(CSeq::Notes));
    EXPECT_EQ(Strings{"note c0 k60 v64 d10@10"}, DumpTrack(song.pSeq, 0));
}

TEST(MidiFileReader, FileWithA128BytePrefixIsRead)
{
    CTrackBody body;
    body.Ev(0, {0x90, 60, 64}).Ev(10, {0x80, 60, 0}).End();
    // The filler bytes do not resemble a header, so the reader must find the MThd that starts at
    // offset 128.
    Bytes data(128, 0xAA);
    const Bytes smf = MakeSmf(0, 960, {body});
    data.insert(data.end(), smf.begin(), smf.end());
    CLoaded song(data);
    ASSERT_EQ(kWfOk, song.nStatus);
    EXPECT_EQ(Strings{"note c0 k60 v64 d10@0"}, DumpTrack(song.pSeq, 0));
}

TEST(MidiFileReader, TempoIsClampedAndZeroIgnored)
{
    struct CCase { uint32_t nMicro; int nTempo; };
    // The stored tempo is 6,000,000,000 / nMicro, kept between 800 and 25000. 5,000,000 gives 1200
    // unchanged, 100,000 would give 60000 and is cut to 25000, and 10,000,000 would give 600 and
    // is raised to 800. A value of 0 cannot be divided by; it is skipped and the song keeps the
    // 10000 it began with.
    const CCase cases[] = {{0, 10000}, {5000000, 1200}, {100000, 25000}, {500000, 12000}, {10000000, 800}};
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.nMicro);
        CTrackBody body;
        // A tempo event holds its microseconds in three bytes, highest first. The largest case,
        // 10,000,000, still fits below 2^24.
        body.Ev(0, {0xFF, 0x51, 0x03, uint8_t(c.nMicro >> 16), uint8_t(c.nMicro >> 8), uint8_t(c.nMicro)}).End();
        CLoaded song(MakeSmf(1, 960, {body}));
        ASSERT_EQ(kWfOk, song.nStatus);
        EXPECT_EQ(c.nTempo, song.pSeq->GetTempoMap()->GetEntry(0).nTempo);
    }
}

TEST(MidiFileReader, MetersKeysAndSmpteOffset)
{
    CTrackBody body;
    // The first byte packs the rate and the hour: 0x21 has rate bits 01, meaning 25 frames, and
    // hour 1 in its low five bits.
    body.Ev(0, {0xFF, 0x54, 0x05, 0x21, 2, 3, 4, 0});         // 25 fps, 1:02:03:04
    body.Ev(0, {0xFF, 0x58, 0x04, 0x00, 0x02, 0x18, 0x08});   // numerator 0: ignored
    // 3840 ticks are one measure of the 4/4 the song starts with, so the change to 6/8 lands on
    // measure 2, counted from 1. The key signature at the same tick joins that entry; 0xFD is -3
    // as a signed byte, three flats.
    body.Ev(3840, {0xFF, 0x58, 0x04, 0x06, 0x03, 0x18, 0x08});
    body.Ev(0, {0xFF, 0x59, 0x02, 0xFD, 0x00});
    body.Ev(0, {0xFF, 0x58, 0x04, 0x03, 0x0C, 0x18, 0x08});   // power 12: ignored
    CLoaded song(MakeSmf(1, 960, {body.End()}));
    ASSERT_EQ(kWfOk, song.nStatus);
    CMeterMap* pMeters = song.pSeq->GetMeterMap();
    // Two entries show that both unusable meters were dropped. The one with power 12 shares its
    // tick with the 6/8 and would have replaced it.
    ASSERT_EQ(2, pMeters->GetCount());
    EXPECT_EQ(4, pMeters->GetEntry(0).nNumerator);
    EXPECT_EQ(2, pMeters->GetEntry(1).nMeasure);
    EXPECT_EQ(6, pMeters->GetEntry(1).nNumerator);
    EXPECT_EQ(3, pMeters->GetEntry(1).nDenomPower);
    EXPECT_EQ(-3, pMeters->GetEntry(1).nKey);
    EXPECT_EQ(CTempoMap::kSmpte25, song.pSeq->GetTempoMap()->GetSmpteFormat());
    // The offset is counted in frames: 3723 seconds * 25 + 4 = 93079.
    EXPECT_EQ(((1 * 60 + 2) * 60 + 3) * 25 + 4, song.pSeq->GetTempoMap()->GetSmpteOffset());
}

// In this style a trailing space ends a word. "lo " loses its space, while "Hel" and "you" have
// none and gain a hyphen. A lyric that is just a CR or LF makes no event of its own: it is added
// as a newline to the syllable before it, so five lyric messages become three.
TEST(MidiFileReader, HyphenStyleLyrics)
{
    CTrackBody body;
    body.Meta(0, 0x05, "Hel").Ev(0, {0x90, 60, 64}).Meta(10, 0x05, "lo ").Meta(0, 0x05, "\r");
    body.Meta(10, 0x05, "you").Meta(0, 0x05, "\n").Ev(0, {0x80, 60, 0}).End();
    CLoaded song(MakeSmf(1, 960, {body}));
    ASSERT_EQ(kWfOk, song.nStatus);
    EXPECT_EQ((Strings{"lyric 'Hel-'@0", "note c0 k60 v64 d20@0", "lyric 'lo\n'@10", "lyric 'you-\n'@20"}),
              DumpTrack(song.pSeq, 0));
}

TEST(MidiFileReader, LongTimesAreConvertedWithoutOverflow)
{
    CTrackBody body;
    // 0x0FFFFFFF ticks at division 1000: 268435455 x 960 / 1000 (257698036.8, to the nearest
    // tick) does not fit 32-bit arithmetic.
    body.Ev(0x0FFFFFFF, {0x90, 60, 64}).Ev(1000, {0x80, 60, 0}).End();
    // Start and end are each rounded: 268436455 * 960 / 1000 = 257698996.8 becomes 257698997,
    // which leaves a length of exactly 960.
    CLoaded song(MakeSmf(1, 1000, {body}));
    ASSERT_EQ(kWfOk, song.nStatus);
    EXPECT_EQ(Strings{"note c0 k60 v64 d960@257698037"}, DumpTrack(song.pSeq, 0));
}

TEST(MidiFileReader, DamagedOrForeignDataIsRefused)
{
    const CTrackBody good = CTrackBody().Ev(0, {0x90, 60, 64}).End();
    // The file header takes 14 bytes and the chunk's name 4 more, so its length stands at offsets
    // 18 to 21, highest byte first. Changing offset 21 sets the low byte.
    Bytes longChunk = MakeSmf(0, 96, {good});
    longChunk[21] = 0x7F;   // the track chunk claims more bytes than follow
    // Ev() writes a proper delta itself, so the overlong one is passed as message bytes and the
    // delta of 0 in front, at offset 22, is removed. The chunk's length must drop by one with it;
    // otherwise the file would be refused for its length and not for the number.
    Bytes fiveByteNumber = MakeSmf(0, 96, {CTrackBody().Ev(0, {0x81, 0x81, 0x81, 0x81, 0x81, 0x00}).End()});
    fiveByteNumber.erase(fiveByteNumber.begin() + 22);   // the delta is now the long number
    fiveByteNumber[21] -= 1;
    struct CCase { const char* szName; Bytes data; int nStatus; };
    // Each kind of refusal has its own status. An SMPTE division has its top bit set (0xE7 is -25,
    // for 25 frames a second) and is told apart from division 0, which counts as damage. In the
    // sysx case the message claims 0x7F bytes where 2 follow.
    const CCase cases[] = {
        {"not a MIDI file", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0}, kWfNotLoadable},
        {"format 3", MakeSmf(3, 96, {good}), kWfMidiFormat},
        {"division 0", MakeSmf(0, 0, {good}), kWfReadError},
        {"SMPTE division", MakeSmf(0, 0xE728, {good}), kWfMidiSmpteTime},
        {"chunk longer than the file", longChunk, kWfReadError},
        {"running status without status", MakeSmf(0, 96, {CTrackBody().Ev(0, {60, 64}).End()}), kWfReadError},
        {"variable length of five bytes", fiveByteNumber, kWfReadError},
        {"sysx longer than the chunk", MakeSmf(0, 96, {CTrackBody().Ev(0, {0xF0, 0x7F, 1, 2})}), kWfReadError},
        {"short file", Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0}, kWfReadError},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.szName);
        CLoaded song(c.data);
        EXPECT_EQ(c.nStatus, song.nStatus);
    }
}

TEST(MidiFileReader, RmidHoldsAStandardMidiFile)
{
    CTrackBody body;
    body.Ev(0, {0x90, 60, 64}).Ev(10, {0x80, 60, 0}).End();
    Bytes data = WrapRmid(MakeSmf(0, 960, {body}));
    // A chunk of another kind is placed after the 12-byte RIFF header, ahead of the MIDI data. Its
    // length of 3 is odd, and RIFF pads chunks to an even size, so the reader must also step over
    // the final 0 to find the next chunk.
    data.insert(data.begin() + 12, {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0});
    // The RIFF size grows by what was inserted: 8 bytes of chunk header, 3 of text and 1 of
    // padding. RIFF numbers are little-endian, so offset 4 is the low byte.
    data[4] += 12;
    CLoaded song(data, TRUE);
    ASSERT_EQ(kWfOk, song.nStatus);
    EXPECT_EQ(3, song.pSeq->GetFileKind());
    EXPECT_EQ(Strings{"note c0 k60 v64 d10@0"}, DumpTrack(song.pSeq, 0));
}

TEST(MidiFileReader, ReadsFromAFileAndLeavesItAfterTheData)
{
    CTrackBody body;
    body.Ev(0, {0x90, 60, 64}).Ev(10, {0x80, 60, 0}).End();
    const Bytes data = MakeSmf(0, 960, {body});
    CMemFile file;
    // Two unrelated bytes come first, so reading must start at the file's current position, not at
    // its beginning, and must end just behind the MIDI data.
    file.Write("xy", 2);
    file.Write(data.data(), static_cast<UINT>(data.size()));
    file.Seek(2, CFile::begin);
    CSeq* pSeq = CSeq::Create();
    int nStatus = -1;
    ReadSmf(file, pSeq, &nStatus);
    EXPECT_EQ(kWfOk, nStatus);
    EXPECT_EQ(2 + data.size(), file.GetPosition());
    EXPECT_EQ(Strings{"note c0 k60 v64 d10@0"}, DumpTrack(pSeq, 0));
    // The data has no system-exclusive message, so the song has no banks that would have to be
    // deleted first.
    CSeq::Destroy(pSeq);
}

// In a format-0 file the setup ends with the first note of any channel; the leading bank and
// patch messages of the other channels still become their tracks' settings.
TEST(MidiFileReader, Format0LeadingBankAndPatchBecomeTrackSettings)
{
    struct CCase { const char* szName; CTrackBody body; int nMethod; int nBank; int nPatch; };
    // The bank method records how the bank was selected: 0 for both controllers (1 * 128 + 2 =
    // 130), 1 for controller 0 alone, 3 for a program change that selects the bank. In the last
    // case program 104 is read as bank 4 and the program change after it gives the patch.
    CCase cases[] = {
        {"controllers 0 and 32", CTrackBody().Ev(0, {0xB0, 0, 1}).Ev(0, {0xB0, 32, 2}).Ev(0, {0xC0, 5}), 0, 130, 5},
        {"controller 0 alone", CTrackBody().Ev(0, {0xB0, 0, 3}).Ev(0, {0xC0, 6}), 1, 3, 6},
        {"bank program change", CTrackBody().Ev(0, {0xC0, 104}).Ev(0, {0xC0, 7}), 3, 4, 7},
    };
    for (CCase& c : cases) {
        SCOPED_TRACE(c.szName);
        CTrackBody body;
        // Channel 1 sounds before channel 0 has sent anything, so the file's common setup is over
        // when the bank and patch messages arrive. They must be recognized as leading their own
        // channel.
        body.Ev(0, {0x91, 50, 60});
        // The case bodies carry no end of track, so their bytes can be spliced into the middle of
        // this one.
        body.bytes.insert(body.bytes.end(), c.body.bytes.begin(), c.body.bytes.end());
        body.Ev(0, {0x90, 60, 64}).Ev(10, {0x80, 60, 0}).Ev(0, {0x81, 50, 0}).End();
        CLoaded song(MakeSmf(0, 960, {body}));
        ASSERT_EQ(kWfOk, song.nStatus);
        CTrackProps& props = song.pSeq->GetTrack(0)->GetProps();
        EXPECT_EQ(c.nMethod, props.GetBankSelMethod());
        EXPECT_EQ(c.nBank, props.GetBank());
        EXPECT_EQ(c.nPatch, props.GetPatch());
        EXPECT_EQ(Strings{"note c0 k60 v64 d10@0"}, DumpTrack(song.pSeq, 0));
    }
}

// The lyric does not stay with the notes of channel 0 but goes to track 3. Its trailing space
// marks a finished word and is removed, so no hyphen is added.
TEST(MidiFileReader, Format0LyricsGoToTheLyricTrack)
{
    CTrackBody body;
    body.Ev(0, {0x90, 60, 64}).Meta(10, 0x05, "la ").Ev(10, {0x80, 60, 0}).End();
    CLoaded song(MakeSmf(0, 960, {body}));
    ASSERT_EQ(kWfOk, song.nStatus);
    EXPECT_EQ(Strings{"lyric 'la'@10"}, DumpTrack(song.pSeq, 3));
}

TEST(MidiFileReader, BytesAfterTheEndOfTrackInsideTheChunkAreSkipped)
{
    struct CCase { const char* szName; Bytes trailing; };
    const CCase cases[] = {
        {"zero padding", Bytes(5, 0)},
        {"bytes that look like events", Bytes{0x00, 0x90, 0x40, 0x40, 0x83}},
        {"a stray chunk header", Bytes{'M', 'T', 'r', 'k', 0x7F, 0x7F, 0x7F, 0x7F}},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.szName);
        CTrackBody first = CTrackBody().Ev(0, {0x90, 60, 64}).Ev(10, {0x80, 60, 0}).End();
        // Added after End() but before MakeSmf, so the bytes lie inside the chunk. The reader must
        // stop taking events at the end of track and still go on at the chunk's declared end; the
        // notes of the second chunk show that it got there.
        first.bytes.insert(first.bytes.end(), c.trailing.begin(), c.trailing.end());
        const CTrackBody second = CTrackBody().Ev(0, {0x91, 62, 64}).Ev(20, {0x81, 62, 0}).End();
        CLoaded song(MakeSmf(1, 960, {Conductor().End(), first, second}));
        ASSERT_EQ(kWfOk, song.nStatus);
        EXPECT_EQ(Strings{"note c0 k60 v64 d10@0"}, DumpTrack(song.pSeq, 0));
        EXPECT_EQ(Strings{"note c1 k62 v64 d20@0"}, DumpTrack(song.pSeq, 1));
    }
}

namespace {

// The bytes of the sysx-data events of track 0.
std::vector<Bytes> SysxDataOf(CSeq* pSeq)
{
    std::vector<Bytes> out;
    // Looks at the first stream of the track, where these tests find the events the reader placed.
    CStream* pStream = pSeq->GetTrack(0)->GetStreamArray().GetAt(0);
    for (int i = 0; i < pStream->GetEventCount(); ++i) {
        const CEvent* pEvent = pStream->GetChild(i);
        if (pEvent->GetKind() == CEvent::SysxData)
            out.emplace_back(pEvent->GetSysxBytes(), pEvent->GetSysxBytes() + pEvent->GetSysxLength());
    }
    return out;
}

} // namespace

TEST(MidiFileReader, SysxPacketsAreJoinedUnendedMessagesEndedAndEscapesKept)
{
    struct CCase { const char* szName; CTrackBody body; std::vector<Bytes> data; std::vector<Bytes> written; };
    // A note comes first so that the setup is over. Before it, a system-exclusive message could
    // become a bank and would not show up among the track's events.
    const auto afterNote = [] { return CTrackBody().Ev(0, {0x90, 60, 64}).Ev(10, {0x80, 60, 0}); };
    // Each case lists the bytes the song holds, then the messages written back, without their
    // length. Three packets F0 [41], F7 [] and F7 [10 F7] join to F0 41 10 F7. An escape is held
    // as its bare bytes and gets its F7 back on writing: F3 01 is written as F7 F3 01. What tells
    // a packet from an escape is whether the message just before it is still without its closing
    // F7.
    CCase cases[] = {
        {"a message in two packets",
         afterNote().Ev(0, {0xF0, 0x03, 0x43, 0x10, 0x4C}).Ev(5, {0xF7, 0x03, 0x00, 0x01, 0xF7}).End(),
         {{0xF0, 0x43, 0x10, 0x4C, 0x00, 0x01, 0xF7}}, {{0xF0, 0x43, 0x10, 0x4C, 0x00, 0x01, 0xF7}}},
        {"a message in three packets, one of them empty",
         afterNote().Ev(0, {0xF0, 0x01, 0x41}).Ev(1, {0xF7, 0x00}).Ev(1, {0xF7, 0x02, 0x10, 0xF7}).End(),
         {{0xF0, 0x41, 0x10, 0xF7}}, {{0xF0, 0x41, 0x10, 0xF7}}},
        {"an escape is kept as its bytes",
         afterNote().Ev(0, {0xF7, 0x02, 0xF3, 0x01}).End(), {{0xF3, 0x01}}, {{0xF7, 0xF3, 0x01}}},
        {"an escape after a whole message is no packet of it",
         afterNote().Ev(0, {0xF0, 0x02, 0x7E, 0xF7}).Ev(0, {0xF7, 0x01, 0xFA}).End(),
         {{0xF0, 0x7E, 0xF7}, {0xFA}}, {{0xF0, 0x7E, 0xF7}, {0xF7, 0xFA}}},
        {"a message without its F7 that no packet follows is ended",
         afterNote().Ev(0, {0xF0, 0x03, 0x43, 0x10, 0x4C}).Ev(5, {0x90, 62, 64}).Ev(5, {0x80, 62, 0}).End(),
         {{0xF0, 0x43, 0x10, 0x4C, 0xF7}}, {{0xF0, 0x43, 0x10, 0x4C, 0xF7}}},
        {"so is one at the end of its track",
         afterNote().Ev(0, {0xF0, 0x02, 0x43, 0x10}).End(), {{0xF0, 0x43, 0x10, 0xF7}}, {{0xF0, 0x43, 0x10, 0xF7}}},
        {"and one that the next message follows",
         afterNote().Ev(0, {0xF0, 0x02, 0x43, 0x10}).Ev(5, {0xF0, 0x02, 0x7E, 0xF7}).End(),
         {{0xF0, 0x43, 0x10, 0xF7}, {0xF0, 0x7E, 0xF7}}, {{0xF0, 0x43, 0x10, 0xF7}, {0xF0, 0x7E, 0xF7}}},
        {"an escape after another event is no packet of an unended message",
         afterNote().Ev(0, {0xF0, 0x02, 0x43, 0x10}).Ev(5, {0xB0, 1, 2}).Ev(0, {0xF7, 0x01, 0xFA}).End(),
         {{0xF0, 0x43, 0x10, 0xF7}, {0xFA}}, {{0xF0, 0x43, 0x10, 0xF7}, {0xF7, 0xFA}}},
    };
    for (CCase& c : cases) {
        SCOPED_TRACE(c.szName);
        CLoaded song(MakeSmf(1, 960, {c.body}));
        ASSERT_EQ(kWfOk, song.nStatus);
        EXPECT_EQ(c.data, SysxDataOf(song.pSeq));
        int nStatus = -1;
        const Bytes written = WriteSmf1Bytes(song.pSeq, &nStatus);
        ASSERT_EQ(kWfOk, nStatus);
        // Chunk 0 of the written file is the conductor, so the song's first track is chunk 1.
        EXPECT_EQ(c.written, ChunkMessages(written, 1, [](const Bytes& m) { return m[0] == 0xF0 || m[0] == 0xF7; }));
    }
}

TEST(MidiFileReader, TempoChangesOfEveryTrackGoIntoTheTempoMap)
{
    CTrackBody track;
    track.Ev(0, {0x90, 60, 64}).Ev(960, {0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40}).Ev(0, {0x80, 60, 0}).End();
    // This chunk holds nothing but a tempo change, which must reach the map just like one standing
    // among notes.
    CTrackBody second;
    second.Ev(1920, {0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90}).End();
    CLoaded song(MakeSmf(1, 960, {Conductor().End(), track, second}));
    ASSERT_EQ(kWfOk, song.nStatus);
    CTempoMap* pTempo = song.pSeq->GetTempoMap();
    ASSERT_EQ(3, pTempo->GetCount());
    EXPECT_EQ(12000, pTempo->GetEntry(0).nTempo);
    EXPECT_EQ(960, pTempo->GetEntry(1).nTick);
    EXPECT_EQ(6000, pTempo->GetEntry(1).nTempo);    // 1,000,000 microseconds
    EXPECT_EQ(1920, pTempo->GetEntry(2).nTick);
    EXPECT_EQ(24000, pTempo->GetEntry(2).nTempo);   // 250,000 microseconds
}

TEST(MidiFileReader, ClipRangesFollowTempoChangesOfLaterTracks)
{
    // A clip's window is kept in samples: a tempo change read after a track was placed must
    // move it as one read before does.
    const CTrackBody notes = CTrackBody().Ev(960, {0x90, 60, 64}).Ev(960, {0x80, 60, 0}).End();
    const CTrackBody tempo = CTrackBody().Ev(480, {0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40});
    struct CCase { const char* szName; std::vector<CTrackBody> chunks; };
    // The order matters, as the checks below use the positions: the first two cases hold the same
    // tempo change in different chunks, the third has none.
    const CCase kCases[] = {
        {"tempo in the conductor", {Conductor().Ev(480, {0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40}).End(), notes}},
        {"tempo in a later track", {Conductor().End(), notes, CTrackBody(tempo).End()}},
        {"tempo change alone", {Conductor().End(), notes}},
    };
    std::vector<std::pair<LONG, LONG>> ranges;
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CLoaded song(MakeSmf(1, 960, c.chunks));
        ASSERT_EQ(kWfOk, song.nStatus);
        CStream* pStream = song.pSeq->GetTrack(0)->GetStreamArray().GetAt(0);
        LONG nStart = 0;
        LONG nEnd = 0;
        // A failed ASSERT leaves the test at once, so the comparisons after the loop are reached
        // with all three ranges present.
        ASSERT_EQ(S_OK, pStream->GetClip()->GetRange(&nStart, &nEnd));
        ranges.emplace_back(nStart, nEnd);
    }
    EXPECT_EQ(ranges[0], ranges[1]);
    // The tempo change moves the window: the cases above would agree without it too otherwise.
    EXPECT_NE(ranges[0], ranges[2]);
}

TEST(MidiFileReader, FormatTwoPatternsPlayOneAfterAnother)
{
    // The end of track, not the last note, gives a pattern its length: 960 + 960 = 1920 is where
    // the second begins. That one is 480 long, so the third begins at 2400.
    const CTrackBody first = CTrackBody().Ev(0, {0x90, 60, 64}).Ev(960, {0x80, 60, 0}).End(960);
    const CTrackBody second = CTrackBody().Ev(0, {0x91, 62, 64}).Ev(480, {0x81, 62, 0}).End();
    const CTrackBody third = CTrackBody().Ev(0, {0x92, 64, 64}).End(240);
    CLoaded song(MakeSmf(2, 960, {first, second, third}));
    ASSERT_EQ(kWfOk, song.nStatus);
    // With the patterns laid end to end on tracks of their own, the song counts as format 1.
    EXPECT_EQ(kFileKindSmf1, song.pSeq->GetFileKind());
    EXPECT_EQ(Strings{"note c0 k60 v64 d960@0"}, DumpTrack(song.pSeq, 0));
    EXPECT_EQ(Strings{"note c1 k62 v64 d480@1920"}, DumpTrack(song.pSeq, 1));
    // A note without its note-off ends with its pattern.
    EXPECT_EQ(Strings{"note c2 k64 v64 d240@2400"}, DumpTrack(song.pSeq, 2));
}

TEST(MidiFileReader, TimesSurviveReadingAndWritingAtAnyDivision)
{
    // Divisions the song keeps as its resolution, none of them a divisor of 960.
    for (const int nDivision : {384, 360, 600, 720, 144, 168}) {
        SCOPED_TRACE(nDivision);
        CTrackBody body;
        // A note starting on every file tick of one beat and a half, each one tick long.
        const int nNotes = nDivision * 3 / 2;
        for (int i = 0; i < nNotes; ++i)
            body.Ev(0, {0x90, static_cast<uint8_t>(40 + i % 40), 64}).Ev(1, {0x80, static_cast<uint8_t>(40 + i % 40), 0});
        const Bytes original = MakeSmf(1, nDivision, {body.End()});
        CLoaded song(original);
        ASSERT_EQ(kWfOk, song.nStatus);
        // Makes the writer use the division of the original file, without which the ticks could
        // not be compared one to one.
        song.pSeq->SetTicksPerQuarter(song.pSeq->GetTimebase());
        int nStatus = -1;
        const Bytes written = WriteSmf1Bytes(song.pSeq, &nStatus);
        ASSERT_EQ(kWfOk, nStatus);
        const CParsedSmf parsed = ParseSmf(written);
        ASSERT_EQ(nDivision, parsed.nDivision);
        // Collects note-ons and note-offs alike, because the writer sends a note-off as a note-on
        // message. Every note therefore gives two entries, i and i + 1.
        std::vector<uint32_t> ticks;
        for (const CParsedMsg& msg : parsed.tracks.at(1))
            if ((msg.bytes[0] & 0xF0) == 0x90)
                ticks.push_back(msg.nTick);
        std::vector<uint32_t> expected;
        for (int i = 0; i < nNotes; ++i)
            expected.insert(expected.end(), {static_cast<uint32_t>(i), static_cast<uint32_t>(i + 1)});
        EXPECT_EQ(expected, ticks);
    }
}

TEST(MidiFileReader, ATrackOnSeveralChannelsKeepsItsSetupAsEvents)
{
    // Two channels in one chunk each bring their own patch, volume and pan. A track has one
    // setting of each, so folding them in would lose one channel's values; the settings stay unset
    // (-1 or not given) and the messages stay events.
    CTrackBody body;
    body.Ev(0, {0xC0, 5}).Ev(0, {0xB0, 7, 100}).Ev(0, {0xB0, 10, 20});
    body.Ev(0, {0xC1, 7}).Ev(0, {0xB1, 7, 90}).Ev(0, {0xB1, 10, 110});
    body.Ev(0, {0x90, 60, 64}).Ev(0, {0x91, 64, 64}).Ev(10, {0x80, 60, 0}).Ev(0, {0x81, 64, 0}).End();
    CLoaded song(MakeSmf(1, 960, {body}));
    ASSERT_EQ(kWfOk, song.nStatus);
    CTrackProps& props = song.pSeq->GetTrack(0)->GetProps();
    EXPECT_EQ(-1, props.GetChannel());
    EXPECT_EQ(-1, props.GetPatch());
    EXPECT_FALSE(props.IsVolumeGiven());
    EXPECT_FALSE(props.IsPanGiven());
    int nStatus = -1;
    const Bytes written = WriteSmf1Bytes(song.pSeq, &nStatus);
    ASSERT_EQ(kWfOk, nStatus);
    const auto isSetup = [](const Bytes& m) { return (m[0] & 0xF0) == 0xB0 || (m[0] & 0xF0) == 0xC0; };
    // The order within the setup must survive as well, not just the set of messages.
    EXPECT_EQ((std::vector<Bytes>{{0xC0, 5}, {0xB0, 7, 100}, {0xB0, 10, 20}, {0xC1, 7}, {0xB1, 7, 90},
                                  {0xB1, 10, 110}}),
              ChunkMessages(written, 1, isSetup));
}

// The reader folds bank controllers into the patch event that follows, and the writer produces
// them again from that event. Keeping the controllers as events too would write them twice.
TEST(MidiFileReader, BankSelectsFoldedIntoAPatchAreWrittenOnce)
{
    struct CCase { const char* szName; CTrackBody body; std::vector<Bytes> written; };
    CCase cases[] = {
        {"while a note sounds",
         CTrackBody().Ev(0, {0x90, 60, 64}).Ev(10, {0xB0, 0, 1}).Ev(0, {0xB0, 32, 2}).Ev(0, {0xC0, 5})
             .Ev(10, {0x80, 60, 0}).End(),
         {{0xB0, 0, 1}, {0xB0, 32, 2}, {0xC0, 5}}},
        {"with a note between the controller and the program change",
         CTrackBody().Ev(0, {0x90, 60, 64}).Ev(10, {0x80, 60, 0}).Ev(0, {0xB0, 0, 1}).Ev(5, {0x90, 62, 64})
             .Ev(5, {0x80, 62, 0}).Ev(0, {0xC0, 5}).End(),
         {{0xB0, 0, 1}, {0xC0, 5}}},
    };
    for (CCase& c : cases) {
        SCOPED_TRACE(c.szName);
        CLoaded song(MakeSmf(1, 960, {c.body}));
        ASSERT_EQ(kWfOk, song.nStatus);
        int nStatus = -1;
        const Bytes written = WriteSmf1Bytes(song.pSeq, &nStatus);
        ASSERT_EQ(kWfOk, nStatus);
        // Picks program changes and the two bank controllers of channel 0, and leaves out notes.
        const auto isBankOrProgram = [](const Bytes& m) {
            return m[0] == 0xC0 || (m[0] == 0xB0 && (m[1] == 0 || m[1] == 32));
        };
        EXPECT_EQ(c.written, ChunkMessages(written, 1, isBankOrProgram));
    }
}

// A file cut anywhere loads, with a read error, the first events of each track of the intact
// file and nothing else: no note without its note-off, no event the intact file lacks (the
// header of a chunk cut short read as events of the chunk before it).
TEST(MidiFileReader, ACutFileLoadsThePartTheIntactFileBeginsWith)
{
    CTrackBody first;
    // Note-offs as note-ons of velocity 0: the running status reads what follows as notes.
    first.Ev(0, {0xC2, 5}).Ev(0, {0xB2, 7, 90}).Ev(0, {0x92, 60, 64}).Ev(5, {0x92, 64, 70}).Ev(5, {0x92, 64, 0});
    first.Ev(0, {0xB2, 1, 30}).Meta(3, 0x01, "text").Ev(7, {0x92, 60, 0}).Ev(0, {0x92, 67, 80}).Ev(9, {0x92, 67, 0});
    CTrackBody second;
    second.Ev(0, {0x93, 40, 64}).Ev(4, {0x93, 41, 64}).Ev(4, {0x83, 41, 0}).Ev(4, {0x83, 40, 0});
    CTrackBody format0;
    // Tracks 1 and 9 overlap in one chunk here, so a cut can leave an open note on one channel
    // while the other is complete.
    format0.Ev(0, {0xC1, 9}).Ev(0, {0x91, 60, 64}).Ev(2, {0x99, 36, 90}).Ev(3, {0x89, 36, 0}).Ev(0, {0x99, 38, 90});
    format0.Ev(4, {0x81, 60, 0}).Ev(0, {0x91, 62, 60}).Ev(3, {0x89, 38, 0}).Ev(3, {0x81, 62, 0});
    struct CCase { const char* pszName; Bytes file; };
    const CCase cases[] = {
        {"format 1", MakeSmf(1, 96, {Conductor().End(), CTrackBody(first).End(), CTrackBody(second).End()})},
        {"format 1, chunks without an end of track", MakeSmf(1, 96, {Conductor(), first, second})},
        {"format 0", MakeSmf(0, 96, {CTrackBody(format0).End()})},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        CLoaded intact(c.file);
        ASSERT_EQ(kWfOk, intact.nStatus);
        // Starts behind the complete 14-byte header and stops one byte short of the whole file, so
        // every cut loses something, even one that falls exactly between two chunks.
        for (size_t nCut = 14; nCut < c.file.size(); ++nCut) {
            SCOPED_TRACE(nCut);
            CLoaded cut(Bytes(c.file.begin(), c.file.begin() + static_cast<std::ptrdiff_t>(nCut)));
            EXPECT_NE(kWfOk, cut.nStatus);
            // Walks the tracks the cut song has; a track that is wholly missing is accepted.
            for (int nTrack : TrackNumbers(cut.pSeq)) {
                SCOPED_TRACE(nTrack);
                const Strings part = DumpTrack(cut.pSeq, nTrack);
                const Strings whole = DumpTrack(intact.pSeq, nTrack);
                // Must come before the comparison, which reads as many entries of the intact track
                // as the cut one has.
                ASSERT_LE(part.size(), whole.size());
                EXPECT_TRUE(std::equal(part.begin(), part.end(), whole.begin()));
            }
        }
    }
}

// A chunk that turns out damaged part way keeps only what lies before its first note still
// waiting for a note-off: that note's length is unknown.
TEST(MidiFileReader, ADamagedChunkKeepsNoNoteWithoutItsEnd)
{
    // The length byte is separate from the two text bytes, so 2 makes a sound chunk and 100 a
    // damaged one with the same events before it.
    const auto withTextLength = [](uint8_t nLength) {
        CTrackBody body;
        body.Ev(0, {0x90, 50, 64}).Ev(5, {0x80, 50, 0}).Ev(0, {0x90, 60, 64}).Ev(5, {0x90, 62, 64});
        body.Ev(5, {0x80, 62, 0}).Ev(0, {0xFF, 0x01, nLength, 'a', 'b'}).Ev(5, {0x80, 60, 0});
        return MakeSmf(1, 96, {Conductor().End(), body.End()});
    };
    CLoaded intact(withTextLength(2));
    ASSERT_EQ(kWfOk, intact.nStatus);
    CLoaded damaged(withTextLength(100));   // the text runs past the end of the file
    EXPECT_EQ(kWfReadError, damaged.nStatus);
    // At division 96 times grow tenfold, so key 50 lasts 5 * 10 = 50. Key 60 starts at file tick 5
    // and is still open at the damage. Key 62 did end, but it began after key 60 and is dropped
    // too.
    EXPECT_EQ(Strings{"note c0 k50 v64 d50@0"}, DumpTrack(damaged.pSeq, 0));
    EXPECT_EQ("note c0 k50 v64 d50@0", DumpTrack(intact.pSeq, 0).at(0));
}

namespace {

// Every track of the song, in track order.
std::vector<Strings> DumpSong(CSeq* pSeq)
{
    std::vector<Strings> tracks;
    for (int nTrack : TrackNumbers(pSeq))
        tracks.push_back(DumpTrack(pSeq, nTrack));
    return tracks;
}

}

// A file is read a range at a time, as the reader walks it, not held whole: it reads as the
// same bytes in memory do, whatever lies beyond what is held at once (a chunk far larger, a
// track that runs on past its declared length, a large chunk of another kind, padding), cut
// anywhere or not, and leaves the file after the data it used.
TEST(MidiFileReader, AFileReadsAsItsBytesDoInMemory)
{
    CTrackBody notes;
    // Each pass adds two events of 4 bytes, so the track comes to 160000 bytes plus its end of
    // track.
    for (int i = 0; i < 20000; ++i)
        notes.Ev(0, {0x90, static_cast<uint8_t>(40 + i % 40), 64}).Ev(3, {0x80, static_cast<uint8_t>(40 + i % 40), 0});
    Bytes runsOn = MakeSmf(0, 96, {CTrackBody(notes).End()});
    // With offsets 18 to 20 cleared below, the declared length is 4, just the first note-on. The
    // reader is expected to carry on to the end of track and find all 20000 notes.
    runsOn[21] = 4;   // declares 4 bytes of its 160000
    runsOn[20] = runsOn[19] = runsOn[18] = 0;
    Bytes foreign = MakeSmf(1, 96, {Conductor().End(), CTrackBody(notes).End()});
    const Bytes other = {'X', 'F', 'I', 'H', 0, 3, 0, 0};   // 196608 bytes of another kind
    // Goes between the file header and the first track chunk. The filler added next, behind its
    // 8-byte header, has the value of a note-on status, so reading it as events would show.
    foreign.insert(foreign.begin() + 14, other.begin(), other.end());
    foreign.insert(foreign.begin() + 22, 196608, 0x90);
    Bytes padded = MakeSmf(1, 96, {Conductor().End(), CTrackBody(notes).End()});
    // Taken before the padding is added: the file must be left here, not at its physical end.
    const size_t nUsed = padded.size();
    padded.resize(padded.size() + 300000);
    Bytes rmid = WrapRmid(MakeSmf(0, 96, {CTrackBody(notes).End()}));
    const Bytes list = {'L', 'I', 'S', 'T', 0, 0, 2, 0};   // 131072 bytes before the data
    rmid.insert(rmid.begin() + 12, list.begin(), list.end());
    rmid.insert(rmid.begin() + 20, 131072, 'a');
    // The RIFF size leaves out its own first 8 bytes. All four bytes are rewritten, since the
    // insertion is far too large for a change of the low byte.
    const uint32_t nRiff = static_cast<uint32_t>(rmid.size() - 8);
    for (int i = 0; i < 4; ++i)
        rmid[4 + i] = static_cast<uint8_t>(nRiff >> (8 * i));
    struct CCase { const char* pszName; Bytes bytes; BOOL bRmid; size_t nUsed; };
    const CCase cases[] = {
        {"a track running on past its length", runsOn, FALSE, runsOn.size()},
        {"a large chunk of another kind", foreign, FALSE, foreign.size()},
        {"padding", padded, FALSE, nUsed},
        {"RIFF with a large chunk before the data", rmid, TRUE, rmid.size()},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        // Starts with the whole file and shortens it by 70001 until 14 ends the loop; the first
        // case runs at 160026, 90025 and 20024 bytes. The step is one more than a multiple of the
        // 8 bytes of a note, so the cuts within the notes fall on different bytes of one.
        for (size_t nCut = c.bytes.size(); nCut > 14; nCut = nCut > 70001 ? nCut - 70001 : 14) {
            SCOPED_TRACE(nCut);
            CLoaded inMemory(Bytes(c.bytes.begin(), c.bytes.begin() + static_cast<std::ptrdiff_t>(nCut)), c.bRmid);
            CMemFile file;
            file.Write(c.bytes.data(), static_cast<UINT>(nCut));
            // Writing leaves the position at the end, and the reader starts from the current
            // position.
            file.SeekToBegin();
            CSeq* pSeq = CSeq::Create();
            int nStatus = -1;
            (c.bRmid ? ReadRmid : ReadSmf)(file, pSeq, &nStatus);
            EXPECT_EQ(inMemory.nStatus, nStatus);
            EXPECT_EQ(DumpSong(inMemory.pSeq), DumpSong(pSeq));
            // A cut file must merely agree with the same bytes in memory. Success, the final
            // position and the full note count are required of the uncut one.
            if (nCut == c.bytes.size()) {
                EXPECT_EQ(kWfOk, nStatus);
                EXPECT_EQ(c.nUsed, file.GetPosition());
                EXPECT_EQ(20000u, DumpTrack(pSeq, 0).size());
            }
            DestroySong(pSeq);
        }
    }
}
