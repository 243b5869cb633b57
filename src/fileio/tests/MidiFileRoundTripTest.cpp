// What a MIDI file holds comes back when the song read from it is written again: bank selects,
// texts byte for byte, marker times, the texts of a format-0 file.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "fileio/tests/SmfTestBytes.h"
#include "fileio/tests/SongDump.h"
#include "foundation/XTime.h"
#include "model/MarkerList.h"
#include "platform/base/CodePage.h"

namespace {

// A message of a file: its time in ticks at 960 per quarter note and its bytes.
struct CTimedMsg
{
    uint32_t nTick;
    Bytes bytes;
    bool operator==(const CTimedMsg&) const = default;
};

void PrintTo(const CTimedMsg& msg, std::ostream* pOut)
{
    *pOut << msg.nTick << ":";
    for (uint8_t b : msg.bytes)
        *pOut << " " << std::hex << int(b) << std::dec;
}

// The messages of every chunk of a file that keep(bytes) accepts, chunk after chunk.
template <class Keep>
std::vector<CTimedMsg> MessagesOf(const Bytes& smf, Keep keep)
{
    std::vector<CTimedMsg> out;
    const CParsedSmf parsed = ParseSmf(smf);
    for (const auto& chunk : parsed.tracks)
        for (const CParsedMsg& msg : chunk)
            if (keep(msg.bytes))
                out.push_back({static_cast<uint32_t>(msg.nTick * 960ull / parsed.nDivision), msg.bytes});
    return out;
}

std::vector<CTimedMsg> MetasOf(const Bytes& smf, uint8_t nType)
{
    return MessagesOf(smf, [nType](const Bytes& m) { return m[0] == 0xFF && m[1] == nType; });
}

Bytes Written(CSeq* pSeq, int nFormat)
{
    int nStatus = -1;
    const Bytes out = WriteToBytes(
        [&](CFile& file, int* p) { nFormat == 0 ? WriteSmf0(file, pSeq, p) : WriteSmf1(file, pSeq, p); }, &nStatus);
    EXPECT_EQ(kWfOk, nStatus);
    return out;
}

// The ANSI code page chosen for one test.
class CCodePageScope
{
public:
    explicit CCodePageScope(UINT nCodePage) : m_nBefore(GetACP()) { SetAnsiCodePage(nCodePage); }
    ~CCodePageScope() { SetAnsiCodePage(m_nBefore); }
    CCodePageScope(const CCodePageScope&) = delete;
    CCodePageScope& operator=(const CCodePageScope&) = delete;

private:
    UINT m_nBefore;
};

} // namespace

// A patch whose bank selects were taken into it gives them back just before its program change
// (a tick or two before it), and a later program change on the channel gives none.
TEST(MidiFileRoundTrip, BankSelectsComeBackBeforeTheirProgramChange)
{
    // Bank selects and program changes in file order; only the program changes' times count.
    const auto patchMessages = [](const Bytes& smf) {
        std::vector<CTimedMsg> out = MessagesOf(smf, [](const Bytes& m) {
            return (m[0] & 0xF0) == 0xC0 || ((m[0] & 0xF0) == 0xB0 && (m[1] == 0 || m[1] == 32));
        });
        for (CTimedMsg& msg : out)
            if ((msg.bytes[0] & 0xF0) == 0xB0)
                msg.nTick = 0;
        return out;
    };
    struct CCase { const char* pszName; CTrackBody body; };
    CCase cases[] = {
        {"a bank select, its program change, another program change",
         CTrackBody().Ev(0, {0x94, 60, 64}).Ev(10, {0x84, 60, 0}).Ev(0, {0xB4, 0, 4}).Ev(0, {0xC4, 10})
             .Ev(10, {0x94, 62, 64}).Ev(10, {0x84, 62, 0}).Ev(0, {0xC4, 11}).End()},
        {"the same while a note sounds",
         CTrackBody().Ev(0, {0x94, 60, 64}).Ev(10, {0xB4, 0, 4}).Ev(0, {0xC4, 10}).Ev(10, {0xC4, 11})
             .Ev(10, {0x84, 60, 0}).End()},
        {"two banks, each with its program change",
         CTrackBody().Ev(0, {0x94, 60, 64}).Ev(10, {0x84, 60, 0}).Ev(0, {0xB4, 0, 4}).Ev(0, {0xB4, 32, 1})
             .Ev(0, {0xC4, 10}).Ev(10, {0xB4, 0, 5}).Ev(0, {0xC4, 11}).Ev(10, {0xC4, 12}).End()},
    };
    for (CCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        const Bytes original = MakeSmf(1, 960, {c.body});
        CLoaded song(original);
        ASSERT_EQ(kWfOk, song.nStatus);
        EXPECT_EQ(patchMessages(original), patchMessages(Written(song.pSeq, 1)));
    }
}

// Texts are written back as the file held them, bytes the code page gives no character included.
TEST(MidiFileRoundTrip, TextsComeBackByteForByte)
{
    struct CCase { UINT nCodePage; std::string text; };
    const CCase cases[] = {
        {1251, "\xCF\xE5\x98\xF1\xED\xFF"},   // Cyrillic with 0x98, which Windows-1251 leaves undefined
        {1252, "caf\xE9 \x81\x8D\x8F\x90\x9D!"},   // every byte Windows-1252 leaves undefined
        {1251, "\x98"},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.nCodePage);
        CCodePageScope codePage(c.nCodePage);
        CTrackBody conductor;
        conductor.Meta(0, 0x03, "Title " + c.text).Meta(0, 0x02, c.text).Meta(96, 0x06, c.text).End();
        CTrackBody track;
        std::string syllable = c.text;   // one syllable: a blank would end it
        std::erase(syllable, ' ');
        track.Meta(0, 0x03, c.text).Ev(0, {0x90, 60, 64}).Meta(10, 0x01, c.text).Meta(0, 0x05, syllable + " ");
        track.Ev(10, {0x80, 60, 0}).End();
        const Bytes original = MakeSmf(1, 96, {conductor, track});
        CLoaded song(original);
        ASSERT_EQ(kWfOk, song.nStatus);
        const Bytes written = Written(song.pSeq, 1);
        for (uint8_t nType : {0x01, 0x02, 0x03, 0x05, 0x06}) {
            SCOPED_TRACE(nType);
            EXPECT_EQ(MetasOf(original, nType), MetasOf(written, nType));
        }
    }
}

// Cue points and markers stay at their ticks, with tempo changes before them and after.
TEST(MidiFileRoundTrip, MarkersKeepTheirTicks)
{
    CTrackBody conductor;
    conductor.Ev(0, {0xFF, 0x51, 0x03, 0x09, 0x8F, 0x7B});       // 626,555 us: about 95.76 BPM
    conductor.Meta(1000, 0x07, "cue a").Meta(0, 0x06, "marker a");
    conductor.Ev(3000, {0xFF, 0x51, 0x03, 0x06, 0x1A, 0x80});    // 400,000 us: 150 BPM
    conductor.Meta(3713, 0x07, "cue b").Meta(23007, 0x07, "cue c at 30720").Meta(1, 0x06, "marker b");
    conductor.Ev(17, {0xFF, 0x51, 0x03, 0x0B, 0x71, 0xB0});      // 750,000 us: 80 BPM
    conductor.Meta(5003, 0x07, "cue d").End();
    CTrackBody track;
    track.Ev(0, {0x90, 60, 64}).Ev(70000, {0x80, 60, 0}).End();
    const Bytes original = MakeSmf(1, 960, {conductor, track});
    CLoaded song(original);
    ASSERT_EQ(kWfOk, song.nStatus);
    const CMarkerList* pMarkers = song.pSeq->GetMarkerList();
    std::vector<int> ticks;
    for (int i = 0; i < pMarkers->GetCount(); ++i)
        ticks.push_back(RoundUTicksToTicks(pMarkers->GetMarkerUTicks(pMarkers->GetMarker(i))));
    EXPECT_EQ((std::vector<int>{1000, 1000, 7713, 30720, 30721, 35741}), ticks);
    const Bytes written = Written(song.pSeq, 1);
    EXPECT_EQ(MetasOf(original, 0x07), MetasOf(written, 0x07));
    EXPECT_EQ(MetasOf(original, 0x06), MetasOf(written, 0x06));
    CLoaded again(written);
    ASSERT_EQ(kWfOk, again.nStatus);
    EXPECT_EQ(MetasOf(original, 0x07), MetasOf(Written(again.pSeq, 1), 0x07));
}

// The texts of a format-0 file stay texts, on the track of the channel they come with, and are
// written back where they were; its markers stay the song's markers.
TEST(MidiFileRoundTrip, Format0KeepsItsTexts)
{
    CTrackBody body;
    body.Ev(0, {0x90, 60, 64}).Meta(10, 0x01, "one").Ev(0, {0x99, 36, 64}).Meta(10, 0x01, "two");
    body.Meta(0, 0x04, "drums").Meta(0, 0x06, "mark").Ev(10, {0x80, 60, 0}).Ev(0, {0x89, 36, 0}).End();
    const Bytes original = MakeSmf(0, 96, {body});
    CLoaded song(original);
    ASSERT_EQ(kWfOk, song.nStatus);
    EXPECT_EQ((std::vector<std::string>{"note c0 k60 v64 d300@0", "text 'one'@100"}), DumpTrack(song.pSeq, 0));
    EXPECT_EQ((std::vector<std::string>{"note c9 k36 v64 d200@100", "text 'two'@200", "text 'drums'@200"}),
              DumpTrack(song.pSeq, 9));
    ASSERT_EQ(1, song.pSeq->GetMarkerList()->GetCount());
    const Bytes written = Written(song.pSeq, 0);
    EXPECT_EQ(MetasOf(original, 0x01).size() + MetasOf(original, 0x04).size(), MetasOf(written, 0x01).size());
    EXPECT_EQ(MetasOf(original, 0x06), MetasOf(written, 0x06));
}
