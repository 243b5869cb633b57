/*
 * Copies, pastes and renders songs through song clipboards and checks what they hold afterwards. A
 * block is the bytes of a song file, optionally followed by a range of two 64-bit times. Where the
 * system clipboard matters, an in-memory one installs itself in its constructor and is declared
 * first, so it is in place before formats are looked up and outlives the song clipboards. Tests of
 * ranges and damaged data go without it and call ReadBlock or SetRange directly.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fileio/tests/SeqPtr.h"
#include "foundation/XTime.h"
#include "model/MeterMap.h"
#include "model/Seq.h"
#include "model/TimeServer.h"
#include "model/Track.h"
#include "platform/base/CMemFile.h"
#include "platform/base/MessageBox.h"
#include "shell/SeqClipboard.h"
#include "shell/SystemClipboard.h"
#include "shell/resources.h"
#include "shell/tests/SongClipboardFixtures.h"

namespace {

// The system clipboard in memory: blocks by format (none while promised), and whether the
// contents are the program's own.
class CMemorySystemClipboard final : public ISystemClipboard
{
public:
    // The clipboard is set first, so that registering the formats reaches RegisterFormat here.
    CMemorySystemClipboard() { SetSystemClipboard(this); RegisterClipboardFormats(); }
    ~CMemorySystemClipboard() { SetSystemClipboard(nullptr); }

    UINT RegisterFormat(const char* pszName) override
    {
        // A name seen before keeps its number, since emplace does not replace an entry. New names
        // get 0xC000, 0xC001 and so on, where Windows numbers registered formats.
        auto [it, bNew] = m_names.emplace(pszName, 0xC000u + static_cast<UINT>(m_names.size()));
        return it->second;
    }
    // A second Open before Close fails, as the clipboard has one user at a time.
    BOOL Open() override { return m_bOpen ? FALSE : (m_bOpen = true); }
    BOOL Close() override
    {
        // Blocks given out by GetData live only until here, so a reader must be done with them, or
        // have copied them, before it closes.
        for (HGLOBAL hMem : m_handedOut)
            GlobalFree(hMem);
        m_handedOut.clear();
        m_bOpen = false;
        return TRUE;
    }
    BOOL Empty() override
    {
        if (!m_bOpen)
            return FALSE;
        m_formats.clear();
        // Whoever empties the clipboard becomes its owner, and here that is the program; only
        // Offer turns this back.
        m_bOwned = true;
        return TRUE;
    }
    BOOL SetData(UINT cf, HGLOBAL hMem) override
    {
        // A null handle promises the format without data: it counts as available, but GetData
        // gives nothing for it.
        if (!hMem) {
            m_formats[cf] = std::nullopt;
            return TRUE;
        }
        const auto* p = static_cast<const BYTE*>(GlobalLock(hMem));
        // The bytes are copied and the handle is freed below, because a successful SetData takes
        // the block over from the caller.
        m_formats[cf] = Bytes(p, p + GlobalSize(hMem));
        GlobalUnlock(hMem);
        GlobalFree(hMem);
        return TRUE;
    }
    HGLOBAL GetData(UINT cf) override
    {
        const auto it = m_formats.find(cf);
        // A closed clipboard, an unknown format and a mere promise all give null and are not
        // counted as reads.
        if (!m_bOpen || it == m_formats.end() || !it->second)
            return nullptr;
        ++m_nReads;
        // The reader gets a copy, so the stored bytes can be read again after Close has freed it.
        HGLOBAL hMem = GlobalAlloc(GHND, it->second->size());
        if (!it->second->empty())
            std::memcpy(GlobalLock(hMem), it->second->data(), it->second->size());
        GlobalUnlock(hMem);
        m_handedOut.push_back(hMem);
        return hMem;
    }
    BOOL IsFormatAvailable(UINT cf) override { return m_formats.count(cf) != 0; }
    BOOL IsOwnedByProgram() override { return m_bOwned; }

    // Another program's contents.
    void Offer(std::map<UINT, Bytes> formats)
    {
        m_formats.clear();
        for (auto& [cf, bytes] : formats)
            m_formats[cf] = std::move(bytes);
        // Foreign contents are what an import has to read; with the flag set it would keep the
        // song already held.
        m_bOwned = false;
    }

    // A missing key is a format not on offer, an empty optional is a promise, and a value is the
    // data itself.
    std::map<UINT, std::optional<Bytes>> m_formats;
    bool m_bOwned = false;
    // Counts the blocks really handed out, which lets a test show that an import read nothing or
    // just one format.
    int m_nReads = 0;

private:
    std::map<std::string, UINT> m_names;
    bool m_bOpen = false;
    std::vector<HGLOBAL> m_handedOut;
};

// Appends the two times as eight bytes each, low byte first, which makes the 16 bytes of a range:
// 0x1234 becomes 34 12 and six zeros.
Bytes WithRange(Bytes bytes, uint64_t nFrom, uint64_t nThru)
{
    for (const uint64_t nValue : {nFrom, nThru}) {
        for (int i = 0; i < 8; ++i)
            bytes.push_back(static_cast<uint8_t>(nValue >> (8 * i)));
    }
    return bytes;
}

// Renders one format into memory and returns its bytes, or an empty result when the clipboard does
// not write that format.
Bytes Written(CSeqClipboard& clipboard, UINT cf)
{
    CMemFile file;
    if (!clipboard.WriteForFormat(cf, &file))
        return {};
    // The length is taken before Detach, which gives the buffer up to the caller, who then has to
    // free it.
    const auto nLength = static_cast<size_t>(file.GetLength());
    BYTE* p = file.Detach();
    Bytes bytes(p, p + nLength);
    free(p);
    return bytes;
}

} // namespace

TEST(SeqClipboard, ARangeWithinOneMeasureSpansThatMeasureAndTheNext)
{
    SeqPtr pSource(CSeq::Create());
    CSeqClipboard clipboard;
    ASSERT_TRUE(clipboard.BeginCopy(pSource.get()));
    ASSERT_NE(nullptr, clipboard.m_pSeq);
    EXPECT_NE(pSource->GetTimeServer(), clipboard.m_pSeq->GetTimeServer()) << "a time server of its own";
    EXPECT_EQ(pSource.get(), clipboard.m_pSourceSeq);

    // 4/4 at 960 ticks per quarter: a measure is 3840 ticks.
    struct CCase { int nFrom; int nThru; int nFirst; int nLast; };
    // Measures count from 1. Ticks 100 and 200 both lie in measure 1, so the last one is moved on
    // to 2. Tick 7685 lies in measure 3, which already differs from the first and stays. Tick 3840
    // opens measure 2, so an empty range there gives 2 to 3.
    const CCase kCases[] = {{100, 200, 1, 2}, {0, 3840 * 2 + 5, 1, 3}, {3840, 3840, 2, 3}};
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.nFrom);
        // The times are made on the held song's own time server, not on that of the source.
        const CXTime from(clipboard.m_pSeq->GetTimeServer(), c.nFrom);
        const CXTime thru(clipboard.m_pSeq->GetTimeServer(), c.nThru);
        clipboard.SetRange(&from, &thru);
        EXPECT_EQ(c.nFrom, clipboard.m_pFrom->GetRoundedTicks());
        EXPECT_EQ(c.nThru, clipboard.m_pThru->GetRoundedTicks());
        EXPECT_EQ(c.nFirst, clipboard.m_nFirstMeasure);
        EXPECT_EQ(c.nLast, clipboard.m_nLastMeasure);
        EXPECT_EQ(c.nThru - c.nFrom, GetTimeRangeLength(clipboard).GetRoundedTicks());
    }
    // A reversed or missing range changes nothing.
    const CXTime later(clipboard.m_pSeq->GetTimeServer(), 9000);
    const CXTime earlier(clipboard.m_pSeq->GetTimeServer(), 10);
    clipboard.SetRange(&later, &earlier);
    clipboard.SetRange(nullptr, &later);
    // The start is still the 3840 of the last case, so neither the reversed pair nor the one
    // without a start was taken.
    EXPECT_EQ(3840, clipboard.m_pFrom->GetRoundedTicks());

    clipboard.Release();
    EXPECT_EQ(nullptr, clipboard.m_pSeq);
    EXPECT_EQ(nullptr, clipboard.m_pFrom);
    EXPECT_EQ(0, clipboard.m_nFirstMeasure);
    // With the range gone its length is 0, so the call must cope with null times.
    EXPECT_EQ(0, GetTimeRangeLength(clipboard).GetRoundedTicks());
    EXPECT_FALSE(clipboard.BeginCopy(nullptr)) << "nothing to copy from";
}

// A MIDI file without a range pastes whole; each rendered flavour reads back as the same song
// with the same range, and the held song keeps its save format and texts.
TEST(SeqClipboard, EachRenderedFormatReadsBackAsTheSameSongAndRange)
{
    CMemorySystemClipboard system;
    SeqPtr pSource(CSeq::Create());
    CSeqClipboard clipboard;
    const Bytes midi = MakeNotesSong({60, 64, 67});
    ASSERT_TRUE(clipboard.ReadBlock(pSource.get(), midi.data(), midi.size()));
    ASSERT_NE(nullptr, clipboard.m_pSeq);
    EXPECT_TRUE(clipboard.m_bHasData);
    EXPECT_EQ(3, CountSongEvents(clipboard.m_pSeq));
    EXPECT_EQ(0, clipboard.m_pFrom->GetTicks());
    EXPECT_EQ(clipboard.m_pSeq->GetEndTime(TRUE).GetTicks(), clipboard.m_pThru->GetTicks()) << "the whole song";
    EXPECT_LT(0, clipboard.m_pThru->GetTicks());

    // Neither end is that of a whole-song paste, which starts at 0, so a copy with the same range
    // must have read it from the block.
    const CXTime from(clipboard.m_pSeq->GetTimeServer(), 120);
    const CXTime thru(clipboard.m_pSeq->GetTimeServer(), 4000);
    clipboard.SetRange(&from, &thru);
    clipboard.m_pSeq->SetInfoText(CSeq::Title, "Clip");
    const int nKind = clipboard.m_pSeq->GetFileKind();

    struct CCase { ESongClipFormat nFormat; const char* szMagic; };
    for (const CCase& c : {CCase{kSongClipWork, "ZENTRICK"}, CCase{kSongClipMidi, "MThd"}, CCase{kSongClipRiff, "RIFF"}}) {
        SCOPED_TRACE(c.szMagic);
        const Bytes bytes = Written(clipboard, GetSongClipFormat(c.nFormat));
        // The range alone takes kRangeBytes, so anything longer has song data in front of it.
        ASSERT_GT(bytes.size(), CSeqClipboard::kRangeBytes);
        EXPECT_EQ(0, std::memcmp(bytes.data(), c.szMagic, std::strlen(c.szMagic)));
        EXPECT_EQ(nKind, clipboard.m_pSeq->GetFileKind());
        EXPECT_EQ("Clip", std::string(clipboard.m_pSeq->GetInfoText(CSeq::Title).c_str()));

        // A fresh clipboard reads each block, so nothing can be left over from the one that wrote
        // it.
        CSeqClipboard copy;
        ASSERT_TRUE(copy.ReadBlock(pSource.get(), bytes.data(), bytes.size()));
        EXPECT_EQ(3, CountSongEvents(copy.m_pSeq));
        EXPECT_EQ(from.GetTicks(), copy.m_pFrom->GetTicks());
        EXPECT_EQ(thru.GetTicks(), copy.m_pThru->GetTicks());
        EXPECT_EQ(clipboard.m_nFirstMeasure, copy.m_nFirstMeasure);
        EXPECT_EQ(clipboard.m_nLastMeasure, copy.m_nLastMeasure);
    }
    // "CF_VMRSEQ" is never rendered, nor is a format of no song.
    EXPECT_TRUE(Written(clipboard, GetSongClipFormat(kSongClipVmrSeq)).empty());
    EXPECT_TRUE(Written(clipboard, 1u).empty());
}

// Only the low 48 bits of a range value count; they are read as musical time whatever the top
// 16 bits hold.
TEST(SeqClipboard, RangeValuesAreMusicalTimesWhateverTheirTopBits)
{
    SeqPtr pSource(CSeq::Create());
    const Bytes midi = MakeNotesSong({60});
    // Ticks are turned into the stored unit and cut to 48 bits, so that each case can set the top
    // 16 itself.
    const uint64_t nTicks = static_cast<uint64_t>(CXTime::TicksToUTicks(3840)) & 0xFFFFFFFFFFFFull;
    struct CCase { const char* szName; uint64_t nTop; };
    const CCase kCases[] = {
        {"musical marker", 0xFFFF000000000000ull},
        {"zero", 0},
        {"other bits", 0x1234000000000000ull},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        // The start is the top bits alone, a time of 0, so both ends carry the bits under test.
        const Bytes block = WithRange(midi, c.nTop, c.nTop | nTicks);
        CSeqClipboard clipboard;
        ASSERT_TRUE(clipboard.ReadBlock(pSource.get(), block.data(), block.size()));
        EXPECT_TRUE(clipboard.m_pFrom->IsTickForm());
        EXPECT_TRUE(clipboard.m_pThru->IsTickForm());
        EXPECT_EQ(0, clipboard.m_pFrom->GetRoundedTicks());
        EXPECT_EQ(3840, clipboard.m_pThru->GetRoundedTicks());
        EXPECT_EQ(1, clipboard.m_nFirstMeasure);
        // Tick 3840 is the first of measure 2, so the end lies one measure past the start and
        // needs no widening.
        EXPECT_EQ(2, clipboard.m_nLastMeasure);
    }
}

// Refused data leaves nothing held: song data the reader does not take, or a range the block
// ends inside.
TEST(SeqClipboard, DamagedBlocksAreRefusedAndHoldNothing)
{
    SeqPtr pSource(CSeq::Create());
    const Bytes midi = MakeNotesSong({60, 62});
    const Bytes ranged = WithRange(midi, 0, CXTime::TicksToUTicks(960));
    struct CCase { const char* szName; Bytes bytes; };
    // A range must be missing or complete. Of its 16 bytes the fourth case keeps 11, and the last
    // keeps 8, which is the start without the end.
    const CCase kCases[] = {
        {"empty", {}},
        {"not a song", {'h', 'e', 'l', 'l', 'o'}},
        {"song cut short", Bytes(midi.begin(), midi.end() - 6)},
        {"range cut short", Bytes(ranged.begin(), ranged.end() - 5)},
        {"half a range", Bytes(ranged.begin(), ranged.begin() + static_cast<long>(midi.size()) + 8)},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CSeqClipboard clipboard;
        // A song is held before the read, so the null pointers below show that a refused block
        // also drops what was there.
        ASSERT_TRUE(clipboard.BeginCopy(pSource.get()));
        EXPECT_FALSE(clipboard.ReadBlock(pSource.get(), c.bytes.data(), c.bytes.size()));
        EXPECT_EQ(nullptr, clipboard.m_pSeq);
        EXPECT_EQ(nullptr, clipboard.m_pFrom);
        EXPECT_FALSE(clipboard.m_bHasData);
        EXPECT_FALSE(clipboard.CanPaste());
    }
}

// Our own copy is never read back; another program's song is read from its first song format;
// data that is refused is said and nothing is held.
TEST(SeqClipboard, ImportReadsOnlyAnotherProgramsFirstSongFormat)
{
    CMemorySystemClipboard system;
    SeqPtr pSource(CSeq::Create());
    CSeqClipboard clipboard;
    // Collects the message boxes, so the test can check that only refused data brings one up.
    CMessageBoxScript boxes;
    EXPECT_FALSE(clipboard.CanPaste());

    ASSERT_TRUE(clipboard.BeginCopy(pSource.get()));
    AnnounceClipboardFormats();
    // Announcing stores four promises and no bytes, so nothing has been rendered so far.
    ASSERT_EQ(4u, system.m_formats.size());
    for (int i = 0; i < kSongClipFormatCount; ++i)
        EXPECT_FALSE(system.m_formats.at(GetSongClipFormat(static_cast<ESongClipFormat>(i)))) << "promised only";
    CSeq* pHeld = clipboard.m_pSeq;
    EXPECT_TRUE(clipboard.ImportFromSystem(pSource.get()));
    // The same pointer and a read count of 0 show that the import succeeded by keeping the held
    // song.
    EXPECT_EQ(pHeld, clipboard.m_pSeq);
    EXPECT_EQ(0, system.m_nReads);

    // Another program offers MIDI and RIFF: the MIDI one is read.
    system.Offer({{GetSongClipFormat(kSongClipRiff), WrapRmid(MakeNotesSong({60}))},
                  {GetSongClipFormat(kSongClipMidi), WithRange(MakeNotesSong({60, 62, 64}), 0, CXTime::TicksToUTicks(960))}});
    EXPECT_TRUE(CSeqClipboard().CanPaste()) << "the system clipboard has a song";
    ASSERT_TRUE(clipboard.ImportFromSystem(pSource.get()));
    ASSERT_NE(nullptr, clipboard.m_pSeq);
    // Three events can only come from the MIDI block, as the RIFF one has a single note, and the
    // one read below shows that the RIFF block was not fetched at all.
    EXPECT_EQ(3, CountSongEvents(clipboard.m_pSeq));
    EXPECT_EQ(960, clipboard.m_pThru->GetRoundedTicks());
    EXPECT_EQ(1, system.m_nReads);
    EXPECT_TRUE(boxes.GetCalls().empty());

    // These are just the first three letters of the "ZENTRICK" mark, so the format is on offer but
    // its data is no song.
    system.Offer({{GetSongClipFormat(kSongClipWork), {'Z', 'E', 'N'}}});
    EXPECT_FALSE(clipboard.ImportFromSystem(pSource.get()));
    // The song from the successful import is gone too: a failed import does not fall back to it.
    EXPECT_EQ(nullptr, clipboard.m_pSeq);
    ASSERT_EQ(1u, boxes.GetCalls().size());
    EXPECT_EQ(IDS_CLIPBOARD_READ_FAILED, boxes.GetCalls()[0].nIDPrompt);

    // Release empties the system clipboard too.
    clipboard.Release();
    EXPECT_TRUE(system.m_formats.empty());
    // CanPaste is satisfied by a held song or by one on the system clipboard, and now neither is
    // left.
    EXPECT_FALSE(clipboard.CanPaste());
}
