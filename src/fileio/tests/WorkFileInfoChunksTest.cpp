// The song information chunks: information texts, notes, bags and the song-wide options.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "WorkFileBytes.h"
#include "fileio/WorkFileStatus.h"
#include "model/SeqBag.h"
#include "platform/base/CodePage.h"

namespace {

using Chunk = std::pair<int, Bytes>;

// Every chunk of a saved file with the id in ids, in file order.
std::vector<Chunk> ChunksWithIds(const Bytes& file, const std::vector<int>& ids)
{
    std::vector<Chunk> chunks;
    // The walk starts behind the 11-byte file header: eight magic characters, the 0x1A and a
    // 16-bit version. From there a chunk is an id byte, a 32-bit length and its body, and 0xFF in
    // the place of an id is the end mark.
    size_t i = 11;
    while (i + 5 <= file.size() && file[i] != 0xFF) {
        // Lengths are stored low byte first: 06 00 00 00 is 6. The top byte is widened before its
        // shift because, as an int, a value of 0x80 or more would move into the sign bit.
        const size_t nLength = file[i + 1] | (file[i + 2] << 8) | (file[i + 3] << 16) |
                               (static_cast<size_t>(file[i + 4]) << 24);
        for (int nId : ids) {
            if (file[i] == nId)
                chunks.emplace_back(nId, Bytes(file.begin() + i + 5, file.begin() + i + 5 + nLength));
        }
        i += 5 + nLength;
    }
    return chunks;
}

Bytes ToBytes(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// The 32-byte name field of chunk 26.
std::string NameField(const std::string& name)
{
    std::string field = name;
    // Pads with zeros or cuts to 32 bytes: "Title" becomes 5 characters and 27 zeros, while a name
    // of 32 characters leaves no room for a terminator.
    field.resize(32, '\0');
    return field;
}

// The data goes over with its size, so zeros within it count as content. The fatal assertion ends
// just this helper; the calling test goes on with the failure recorded.
void AddBag(CSeq* pSeq, const char* pszName, const std::string& data)
{
    CSeqBag* pBag = CSeqBag::Create();
    pBag->SetName(pszName);
    pBag->SetData(reinterpret_cast<const BYTE*>(data.data()), static_cast<DWORD>(data.size()));
    ASSERT_TRUE(pSeq->GetBags().AddBag(pBag));
}

std::vector<std::string> BagNames(CSeq* pSeq)
{
    std::vector<std::string> names;
    for (int i = 0; i < pSeq->GetBags().GetCount(); ++i)
        names.emplace_back(pSeq->GetBags().GetAt(i)->GetName());
    return names;
}

// Runs in step with the values array of the first test: a text added here needs its value at the
// same place there. Notes come last because they are saved in chunk 8, so the other six are the
// ones found as named chunks 26.
const CSeq::EInfoText kTexts[] = {CSeq::Title, CSeq::Subtitle, CSeq::Instructions,
                                  CSeq::Author, CSeq::Copyright, CSeq::Keywords, CSeq::Notes};

}   // namespace

TEST(WorkFileInfoChunks, CyrillicTextsAndNotesSurviveSaveAndLoad)
{
    const char* const values[] = {"Песня о ёлке", "Вторая строка", "Играть тихо",
                                  "Автор Пётр", "© 2026 Тонвейл", "ключ, слово",
                                  "Заметки:\r\nвторая строка\r\n"};
    SeqPtr pSeq = NewSeq();
    for (size_t i = 0; i < std::size(kTexts); ++i)
        pSeq->SetInfoText(kTexts[i], values[i]);
    pSeq->SetShowNotesOnOpen(TRUE);
    const Bytes first = SaveBytes(pSeq.get());

    // Windows-1251 in the file, after the name field.
    const std::vector<Chunk> infos = ChunksWithIds(first, {26});
    ASSERT_EQ(6u, infos.size());
    // The text has neither a count nor a terminator: its length is what the chunk has left after
    // the 32 name bytes.
    EXPECT_EQ(ToBytes(NameField("Title") + Utf8ToAnsi(values[0])), infos[0].second);
    EXPECT_EQ(ToBytes(NameField("Keywords") + Utf8ToAnsi(values[5])), infos[5].second);

    SeqPtr pLoaded = NewSeq();
    ASSERT_EQ(kWfOk, LoadBytes(pLoaded.get(), first));
    for (size_t i = 0; i < std::size(kTexts); ++i) {
        SCOPED_TRACE(values[i]);
        EXPECT_STREQ(values[i], pLoaded->GetInfoText(kTexts[i]));
    }
    EXPECT_TRUE(pLoaded->GetShowNotesOnOpen());
    // An equal second save also covers the bytes that the getters above do not show.
    EXPECT_EQ(first, SaveBytes(pLoaded.get()));
}

TEST(WorkFileInfoChunks, NotesKeepTheirCountAndPadForShortenedBreaks)
{
    struct CCase { const char* pszNotes; BOOL bShow; Bytes body; };
    // The body is a 16-bit count, an "@" when the notes are to be shown on opening, the text and a
    // terminator: "abc" gives 1 + 3 + 1 = 5. For "a\r\nb" the count is taken with the two-byte
    // break, 4 + 1 = 5, but the break is stored as one byte, so a second zero fills the counted
    // space. Empty notes without the flag leave no body.
    const CCase cases[] = {
        {"abc", TRUE, CBytes().U16(5).Raw("@abc").U8(0).Get()},
        {"a\r\nb", FALSE, CBytes().U16(5).Raw("a\nb").U8(0).U8(0).Get()},
        {"", TRUE, CBytes().U16(2).Raw("@").U8(0).Get()},
        {"", FALSE, Bytes()},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pszNotes);
        SeqPtr pSeq = NewSeq();
        pSeq->SetInfoText(CSeq::Notes, c.pszNotes);
        pSeq->SetShowNotesOnOpen(c.bShow);
        const Bytes file = SaveBytes(pSeq.get());
        EXPECT_EQ(c.body, FindChunk(file, 8));

        SeqPtr pLoaded = NewSeq();
        ASSERT_EQ(kWfOk, LoadBytes(pLoaded.get(), file));
        EXPECT_STREQ(c.pszNotes, pLoaded->GetInfoText(CSeq::Notes));
        EXPECT_EQ(c.bShow, pLoaded->GetShowNotesOnOpen());
    }
}

// The count is 16 bits wide: longer notes are cut rather than stored with a wrapped count.
TEST(WorkFileInfoChunks, NotesBeyondTheCountAreCut)
{
    SeqPtr pSeq = NewSeq();
    pSeq->SetInfoText(CSeq::Notes, std::string(70000, 'x').c_str());
    const Bytes file = SaveBytes(pSeq.get());
    const Bytes body = FindChunk(file, 8);
    // Two count bytes and 65535 counted ones. A wrapped count for 70000 characters and a
    // terminator would have been 70001 - 65536 = 4465.
    ASSERT_EQ(2u + 0xFFFF, body.size());
    EXPECT_EQ(0xFF, body[0]);
    EXPECT_EQ(0xFF, body[1]);

    SeqPtr pLoaded = NewSeq();
    ASSERT_EQ(kWfOk, LoadBytes(pLoaded.get(), file));
    // The terminator is one of the 65535 counted bytes, so 65534 characters come back.
    EXPECT_EQ(std::string(0xFFFF - 1, 'x'), pLoaded->GetInfoText(CSeq::Notes).str());
}

// Bags are read to the front of the list and written in list order: each load reverses them,
// while their names and bytes stay as they were.
TEST(WorkFileInfoChunks, BagsAreWrittenBackUnchangedInReversedOrder)
{
    // The lengths are spelled out because the literals contain zeros: without them faders would
    // end after one byte and other would be empty.
    const std::string faders("\x01\x00\xFF\x7F", 4);
    const std::string other("\x00\xC0\xDE\x00\x0A", 5);
    SeqPtr pSeq = NewSeq();
    AddBag(pSeq.get(), "Console View Data", other);
    AddBag(pSeq.get(), "FADERS", faders);
    AddBag(pSeq.get(), "\xC1\xE0\xE9\xF2\xFB", "bytes");   // a name kept byte for byte
    const Bytes first = SaveBytes(pSeq.get());

    // AddBag puts a bag at the front too, so the one added last is written first. The FADERS bag
    // becomes chunk 25, which holds the bare data without a name field; loading gives it its name
    // back.
    const std::vector<Chunk> expected = {
        {26, ToBytes(NameField("\xC1\xE0\xE9\xF2\xFB") + "bytes")},
        {25, ToBytes(faders)},
        {26, ToBytes(NameField("Console View Data") + other)},
    };
    std::vector<Chunk> bags = ChunksWithIds(first, {25, 26});
    bags.erase(bags.begin());   // the title
    EXPECT_EQ(expected, bags);

    SeqPtr pLoaded = NewSeq();
    ASSERT_EQ(kWfOk, LoadBytes(pLoaded.get(), first));
    EXPECT_EQ((std::vector<std::string>{"Console View Data", "FADERS", "\xC1\xE0\xE9\xF2\xFB"}),
              BagNames(pLoaded.get()));
    const Bytes second = SaveBytes(pLoaded.get());
    std::vector<Chunk> reversed = ChunksWithIds(second, {25, 26});
    reversed.erase(reversed.begin());
    EXPECT_EQ(std::vector<Chunk>(expected.rbegin(), expected.rend()), reversed);

    SeqPtr pAgain = NewSeq();
    ASSERT_EQ(kWfOk, LoadBytes(pAgain.get(), second));
    // Two loads reverse the order twice, so the third save equals the first.
    EXPECT_EQ(first, SaveBytes(pAgain.get()));
}

TEST(WorkFileInfoChunks, NamedChunksBecomeTextsBagsOrNothing)
{
    struct CCase { const char* pszName; std::string name; std::string data; const char* pszBag; };
    // The names here fill the 32-byte field exactly. Of 32 letters N the reader keeps 31, and
    // "Bag", a zero, "junk" and 24 filler bytes are read up to the zero. A null pszBag means that
    // no bag may result.
    const CCase cases[] = {
        {"an unknown name with data is a bag", NameField("Extra"), "x", "Extra"},
        {"an unknown name without data is dropped", NameField("Extra"), "", nullptr},
        {"a name without terminator is cut to 31", std::string(32, 'N'), "x",
         "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
        {"the bytes after the terminator carry no meaning", std::string("Bag\0junk", 8) +
         std::string(24, '\x55'), "x", "Bag"},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        SeqPtr pSeq = NewSeq();
        ASSERT_EQ(kWfOk, LoadBytes(pSeq.get(), CurrentFileWith(26, CBytes().Raw(c.name).Raw(c.data))));
        CSeqBag* pBag = nullptr;
        ASSERT_EQ(c.pszBag ? 1 : 0, pSeq->GetBags().GetCount());
        if (c.pszBag) {
            ASSERT_TRUE(pSeq->GetBags().FindBag(c.pszBag, &pBag));
            EXPECT_EQ(ToBytes(c.data), Bytes(pBag->GetData(), pBag->GetData() + pBag->GetSize()));
        }
    }
}

TEST(WorkFileInfoChunks, SongOptionsSurviveSaveAndLoad)
{
    SeqPtr pSeq = NewSeq();
    pSeq->SetMarkForMediaPlayer(1);
    SyncSettings sync = pSeq->GetSyncSettingsRecord();
    // The -1 checks that a 16-bit field keeps its sign: chunk 46 holds it as 0xFFFF, and it must
    // not come back as 65535. Fields 7 and 8 share chunk 31.
    sync.aField[5] = -1;
    sync.aField[7] = 1;
    sync.aField[8] = 127;
    pSeq->SetSyncSettings(sync);
    ASSERT_TRUE(pSeq->SetSoundFontForBank(0, "C:\\Sounds\\Пианино.sf2"));
    ASSERT_TRUE(pSeq->SetSoundFontForBank(127, "drums.sf2"));
    const Bytes file = SaveBytes(pSeq.get());
    // The leading 6 is the size of this body in bytes, and the last value is the media player mark
    // set above.
    EXPECT_EQ(CBytes().U16(6).U16(1).U16(1).Get(), FindChunk(file, 28));
    EXPECT_EQ(CBytes().U16(1).U16(127).Get(), FindChunk(file, 31));
    EXPECT_EQ(CBytes().U16(0xFFFF).Get(), FindChunk(file, 46));
    // One chunk 55 is written for each of the two banks given a sound font.
    EXPECT_EQ(2u, ChunksWithIds(file, {55}).size());

    SeqPtr pLoaded = NewSeq();
    ASSERT_EQ(kWfOk, LoadBytes(pLoaded.get(), file));
    EXPECT_EQ(1, pLoaded->GetMarkForMediaPlayer());
    EXPECT_EQ(-1, pLoaded->GetSyncSettingsRecord().aField[5]);
    EXPECT_EQ(1, pLoaded->GetSyncSettingsRecord().aField[7]);
    EXPECT_EQ(127, pLoaded->GetSyncSettingsRecord().aField[8]);
    CString strPath;
    ASSERT_TRUE(pLoaded->GetSoundFontForBank(0, strPath));
    EXPECT_STREQ("C:\\Sounds\\Пианино.sf2", strPath);
    ASSERT_TRUE(pLoaded->GetSoundFontForBank(127, strPath));
    EXPECT_STREQ("drums.sf2", strPath);
    EXPECT_EQ(file, SaveBytes(pLoaded.get()));
}

// Damaged chunks end the load with "Cannot read file", whatever their lengths claim.
TEST(WorkFileInfoChunks, DamagedChunksGiveTheReadStatus)
{
    struct CCase { const char* pszName; Bytes file; };
    // The body of the first chunk starts at byte 16, and 16 + 0xFFFFFFF0 is exactly 2 to the 32nd:
    // an end computed in 32 bits would wrap to 0 and seem to lie inside the file. Counts inside a
    // body are checked as well, such as 60000 bytes of notes where two follow. A second bag of the
    // same name fails the load instead of replacing the first.
    const CCase cases[] = {
        {"name field cut short", CurrentFileWith(26, CBytes().Raw("Title"))},
        {"text longer than the file",
         CBytes().Header().U8(26).U32(0xFFFFFFF0).Raw(NameField("Title")).Raw("abc").Get()},
        {"bag longer than the file",
         CBytes().Header().U8(26).U32(0xFFFFFFF0).Raw(NameField("Bag")).Raw("abc").Get()},
        {"fader data longer than the file", CBytes().Header().U8(25).U32(1000000000).U8(1).Get()},
        {"notes longer than the chunk", CurrentFileWith(8, CBytes().U16(60000).Raw("ab"))},
        {"export option of another size", CurrentFileWith(28, CBytes().U16(4).U16(1).U16(1))},
        {"MMC settings cut short", CBytes().Header().U8(31).U32(4).U16(1).Get()},
        {"two bags of one name",
         CBytes().Header().Chunk(26, CBytes().Raw(NameField("Bag")).Raw("a"))
             .Chunk(26, CBytes().Raw(NameField("Bag")).Raw("b")).End().Get()},
        {"two fader chunks",
         CBytes().Header().Chunk(25, CBytes().U8(1)).Chunk(25, CBytes().U8(2)).End().Get()},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        SeqPtr pSeq = NewSeq();
        const int nStatus = LoadBytes(pSeq.get(), c.file);
        EXPECT_EQ(kWfReadError, nStatus);
        EXPECT_STREQ("Cannot read file", GetWorkFileStatusText(nStatus));
    }
}
