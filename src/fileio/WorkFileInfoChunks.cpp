/*
 * Carries a song's descriptive and small global settings between CSeq and their chunks:
 * information texts, named data bags, notes, the MIDI export mark, sync fields and sound font
 * paths. Each reader opens a CChunkScope first and gives up quietly once a read fails, leaving the
 * reason in the status; each writer puts out an id byte, a u32 body length and the body. Chunk 26
 * serves both texts and bags, told apart by the name in front of the data. The MMC and sync port
 * chunks share one settings record, so each reader replaces only its own fields in it. The audio
 * velocity form goes to the state of the load instead of the song.
 */
#include "fileio/WorkFileInfoChunks.h"

#include <cstring>
#include <iterator>
#include <string>

#include "fileio/MidiText.h"
#include "fileio/WorkFileIo.h"
#include "fileio/WorkFileLoad.h"
#include "fileio/WorkFileStatus.h"
#include "model/Seq.h"
#include "model/SeqBag.h"
#include "platform/base/CFile.h"
#include "platform/base/CodePage.h"

namespace {

// These values are stored as the first byte of each chunk, so changing one makes existing files
// unreadable for that chunk.
enum EInfoChunkId : BYTE
{
    kIdNotes = 8,
    kIdFaders = 25,
    kIdNamedInfo = 26,
    kIdMidiExport = 28,
    kIdMmc = 31,
    kIdSyncPort = 46,
    kIdAudioVelocityForm = 52,
    kIdSoundFont = 55,
};

// The name field of chunk 26: zero-terminated text, zero-padded.
constexpr DWORD kNameField = 32;
// The faders chunk stores no name. Its reader gives the bag this one, and WriteBagChunks
// recognises the bag by it.
constexpr char kFadersBag[] = "FADERS";
// The information texts that chunk 26 carries, by their names in the file.
constexpr const char* kInfoNames[] = {"Title", "Subtitle", "Instructions",
                                      "Author", "Copyright", "Keywords"};
// Matched to kInfoNames by index: both lists need the same order and the same length.
constexpr CSeq::EInfoText kInfoTexts[] = {CSeq::Title, CSeq::Subtitle, CSeq::Instructions,
                                          CSeq::Author, CSeq::Copyright, CSeq::Keywords};

// Three u16 words, the size word itself among them.
constexpr WORD kMidiExportSize = 6;
// Goes out as the second word of the chunk; the reader takes that word in and drops it.
constexpr WORD kMidiExportSecond = 1;
// This and the next two are positions in SyncSettings::aField.
constexpr int kSyncOutPortField = 5;
constexpr int kMmcSendField = 7;
constexpr int kMmcDeviceField = 8;
constexpr int kSoundFontBanks = 128;
// Put in front of the stored notes when they are to be shown on opening; the reader strips it
// again.
constexpr char kShowNotesMark = '@';
// The notes' byte count, terminating zero included, is a u16.
constexpr size_t kMaxNotesBytes = 0xFFFF - 1;

void WriteNameField(CFile* pFile, const char* pszName)
{
    // At most 31 bytes are copied into the zeroed field, so at least one zero always ends the
    // name: "Title" takes 5 bytes and leaves 27 zeros.
    char field[kNameField] = {};
    std::memcpy(field, pszName, strnlen(pszName, kNameField - 1));
    pFile->Write(field, kNameField);
}

// The bytes up to the first zero byte, as zero-terminated texts keep them.
std::string UpToZero(std::string bytes)
{
    const size_t nZero = bytes.find('\0');
    if (nZero != std::string::npos)
        bytes.resize(nZero);
    return bytes;
}

// Reads the rest of the body, checked against the bytes the chunk holds, as text.
bool ReadBodyText(CChunkScope& scope, CFile* pFile, DWORD nSize, std::string& text,
                  int* pStatus)
{
    // Tested before the string is allocated, so a damaged size in the file cannot ask for more
    // memory than the chunk could fill.
    if (!scope.Holds(nSize, 1))
        return false;
    std::string bytes(nSize, '\0');
    if (!ReadBytes(pFile, bytes.data(), nSize, pStatus))
        return false;
    text = UpToZero(std::move(bytes));
    return true;
}

// Adds a bag read from the file; a name the song holds already means the file contradicts
// itself. The bag is deleted when it cannot be kept.
void AddBagFromFile(CSeq* pSeq, CSeqBag* pBag, int* pStatus)
{
    // Once AddBag succeeds the song holds the bag, and it must not be deleted here.
    if (!pSeq->GetBags().AddBag(pBag)) {
        CSeqBag::Delete(pBag);
        *pStatus = kWfReadError;
    }
}

// A new bag named pszName holding the next nSize bytes of the body; null, status set, when it
// cannot be made or filled.
CSeqBag* ReadBag(CChunkScope& scope, CFile* pFile, const char* pszName, DWORD nSize,
                 int* pStatus)
{
    if (!scope.Holds(nSize, 1))
        return nullptr;
    CSeqBag* pBag = CSeqBag::Create();
    if (!pBag) {
        *pStatus = kWfOutOfMemory;
        return nullptr;
    }
    pBag->SetName(pszName);
    if (!pBag->ReadData(pFile, nSize)) {
        CSeqBag::Delete(pBag);
        *pStatus = kWfOutOfMemory;
        return nullptr;
    }
    return pBag;
}

// The notes as stored: the show mark, then the text in the OEM code page, cut to what the
// byte count can hold.
std::string NotesBytes(CSeq* pSeq)
{
    // The mark is added before the cut below, so it counts towards the limit. At most 65534 bytes
    // remain, and with the terminating zero the count is 65535, the largest a u16 holds.
    std::string text = pSeq->GetShowNotesOnOpen() ? std::string(1, kShowNotesMark) : "";
    text += pSeq->GetInfoText(CSeq::Notes).str();
    std::string oem = Utf8ToOem(text);
    if (oem.size() > kMaxNotesBytes)
        oem.resize(kMaxNotesBytes);
    return oem;
}

}   // namespace

void ReadNamedInfoChunk(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    CChunkScope scope(pFile, pStatus);
    if (!scope.Open() || !scope.Holds(1, kNameField))
        return;
    // One byte longer than the stored field and zeroed, so a name that fills all 32 bytes is still
    // terminated for the comparisons.
    char name[kNameField + 1] = {};
    if (!ReadBytes(pFile, name, kNameField, pStatus))
        return;
    // Cannot wrap below zero, because the scope has already confirmed that the chunk holds the
    // name field. A chunk of 40 bytes leaves 8 for the data.
    const DWORD nSize = scope.GetLength() - kNameField;
    for (size_t i = 0; i < std::size(kInfoNames); ++i) {
        if (std::strcmp(name, kInfoNames[i]) != 0)
            continue;
        std::string text;
        if (ReadBodyText(scope, pFile, nSize, text, pStatus))
            pSeq->SetInfoText(kInfoTexts[i], TextFromFile(text).c_str());
        // A known name ends here even when its text could not be read, so it never turns into a
        // bag.
        return;
    }
    // A name with no bytes after it makes no bag.
    if (nSize == 0)
        return;
    if (CSeqBag* pBag = ReadBag(scope, pFile, name, nSize, pStatus))
        AddBagFromFile(pSeq, pBag, pStatus);
}

// The whole body is the bag's data. A second faders chunk that holds data meets a name already
// taken and is reported as a read error.
void ReadFadersChunk(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    CChunkScope scope(pFile, pStatus);
    if (!scope.Open() || scope.GetLength() == 0)
        return;
    if (CSeqBag* pBag = ReadBag(scope, pFile, kFadersBag, scope.GetLength(), pStatus))
        AddBagFromFile(pSeq, pBag, pStatus);
}

void WriteInfoTextChunks(CFile* pFile, CSeq* pSeq, int*)
{
    for (size_t i = 0; i < std::size(kInfoNames); ++i) {
        // Tested for emptiness after conversion, since these are the bytes that get written. The
        // length covers the name field and the text without a terminator: 4 bytes of text give 36.
        const std::string text = TextToFile(pSeq->GetInfoText(kInfoTexts[i]).str());
        if (text.empty())
            continue;
        WriteU8(pFile, kIdNamedInfo);
        WriteU32(pFile, static_cast<DWORD>(kNameField + text.size()));
        WriteNameField(pFile, kInfoNames[i]);
        pFile->Write(text.data(), static_cast<UINT>(text.size()));
    }
}

void WriteBagChunks(CFile* pFile, CSeq* pSeq, int*)
{
    CSeqBagArray& bags = pSeq->GetBags();
    for (int i = 0; i < bags.GetCount(); ++i) {
        const CSeqBag* pBag = bags.GetAt(i);
        if (std::strcmp(pBag->GetName(), kFadersBag) == 0) {
            // Skipped before the id byte goes out; the reader ignores an empty faders chunk
            // anyway.
            if (pBag->GetSize() == 0)
                continue;
            WriteU8(pFile, kIdFaders);
            WriteU32(pFile, pBag->GetSize());
        } else {
            WriteU8(pFile, kIdNamedInfo);
            WriteU32(pFile, kNameField + pBag->GetSize());
            WriteNameField(pFile, pBag->GetName());
        }
        if (pBag->GetSize() > 0)
            pFile->Write(pBag->GetData(), pBag->GetSize());
    }
}

// The u16 size includes the terminating zero and any padding behind it; ReadBodyText cuts the text
// at the first zero, which removes both.
void ReadNotesChunk(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    CChunkScope scope(pFile, pStatus);
    WORD nSize = 0;
    if (!scope.Open() || !ReadU16(pFile, nSize, pStatus))
        return;
    std::string text;
    if (!ReadBodyText(scope, pFile, nSize, text, pStatus))
        return;
    const bool bShow = !text.empty() && text[0] == kShowNotesMark;
    if (bShow)
        text.erase(0, 1);
    // Undoes the shortening done by WriteNotesChunk: a stored "a\nb" becomes "a\r\nb".
    std::string withBreaks;
    withBreaks.reserve(text.size());
    for (char c : text) {
        if (c == '\n')
            withBreaks += '\r';
        withBreaks += c;
    }
    pSeq->SetInfoText(CSeq::Notes, OemToUtf8(withBreaks).c_str());
    pSeq->SetShowNotesOnOpen(bShow);
}

void WriteNotesChunk(CFile* pFile, CSeq* pSeq, int*)
{
    // Notes without text are still written when the show flag is set, as this chunk is what
    // carries it: the mark alone gives a count of 2 and a body of 4 bytes.
    if (pSeq->GetInfoText(CSeq::Notes).IsEmpty() && !pSeq->GetShowNotesOnOpen())
        return;
    const std::string oem = NotesBytes(pSeq);
    // Line breaks are stored as a single line feed; the count still holds the text as it was,
    // so the bytes end with one zero beyond the terminator for each break shortened.
    const size_t nCount = oem.size() + 1;
    // For "a\r\nb" the count is 4 + 1 = 5; the loop keeps the 3 bytes "a\nb" and the resize adds
    // two zeros.
    std::string bytes;
    bytes.reserve(nCount);
    for (size_t i = 0; i < oem.size(); ++i) {
        // Only a carriage return directly before a line feed is dropped; a lone one is kept.
        if (oem[i] == '\r' && i + 1 < oem.size() && oem[i + 1] == '\n')
            continue;
        bytes += oem[i];
    }
    bytes.resize(nCount, '\0');
    WriteU8(pFile, kIdNotes);
    // The two extra bytes are the u16 count that opens the body.
    WriteU32(pFile, static_cast<DWORD>(nCount + 2));
    WriteU16(pFile, static_cast<WORD>(nCount));
    pFile->Write(bytes.data(), static_cast<UINT>(nCount));
}

void ReadMidiExportChunk(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    CChunkScope scope(pFile, pStatus);
    WORD nSize = 0;
    if (!scope.Open() || !ReadU16(pFile, nSize, pStatus))
        return;
    // The size word counts itself, so it must be 6 although only two more words follow.
    if (nSize != kMidiExportSize) {
        *pStatus = kWfReadError;
        return;
    }
    WORD nSecond = 0;
    WORD nMark = 0;
    // The mark is set only when both words arrive; a short chunk leaves the song's setting alone.
    if (ReadU16(pFile, nSecond, pStatus) && ReadU16(pFile, nMark, pStatus))
        pSeq->SetMarkForMediaPlayer(nMark);
}

void WriteMidiExportChunk(CFile* pFile, CSeq* pSeq, int*)
{
    WriteU8(pFile, kIdMidiExport);
    WriteU32(pFile, kMidiExportSize);
    WriteU16(pFile, kMidiExportSize);
    WriteU16(pFile, kMidiExportSecond);
    WriteU16(pFile, static_cast<WORD>(pSeq->GetMarkForMediaPlayer()));
}

void ReadMmcChunk(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    CChunkScope scope(pFile, pStatus);
    WORD nSend = 0;
    WORD nDevice = 0;
    if (!scope.Open() || !ReadU16(pFile, nSend, pStatus) || !ReadU16(pFile, nDevice, pStatus))
        return;
    // Works on a copy of the whole record, so the fields that this chunk does not carry, the sync
    // port among them, keep their values.
    SyncSettings sync = pSeq->GetSyncSettingsRecord();
    sync.aField[kMmcSendField] = nSend;
    sync.aField[kMmcDeviceField] = nDevice;
    pSeq->SetSyncSettings(sync);
}

void WriteMmcChunk(CFile* pFile, CSeq* pSeq, int*)
{
    const SyncSettings& sync = pSeq->GetSyncSettingsRecord();
    WriteU8(pFile, kIdMmc);
    WriteU32(pFile, 4);
    WriteU16(pFile, static_cast<WORD>(sync.aField[kMmcSendField]));
    WriteU16(pFile, static_cast<WORD>(sync.aField[kMmcDeviceField]));
}

void ReadSyncPortChunk(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    CChunkScope scope(pFile, pStatus);
    // Read as signed, so a port of -1, written as 0xFFFF, comes back as -1.
    short nPort = 0;
    if (!scope.Open() || !ReadI16(pFile, nPort, pStatus))
        return;
    SyncSettings sync = pSeq->GetSyncSettingsRecord();
    sync.aField[kSyncOutPortField] = nPort;
    pSeq->SetSyncSettings(sync);
}

void WriteSyncPortChunk(CFile* pFile, CSeq* pSeq, int*)
{
    WriteU8(pFile, kIdSyncPort);
    WriteU32(pFile, 2);
    WriteU16(pFile, static_cast<WORD>(pSeq->GetSyncSettingsRecord().aField[kSyncOutPortField]));
}

void ReadAudioVelocityFormChunk(CFile* pFile, CSeq*, int* pStatus)
{
    CChunkScope scope(pFile, pStatus);
    DWORD nValue = 0;
    // Kept in the load state, where code that handles audio events later in the same load can find
    // it.
    if (scope.Open() && ReadU32(pFile, nValue, pStatus))
        GetWorkFileLoadState().nAudioVelocityForm = nValue;
}

// The value is fixed at 1 and does not depend on the form a loaded file had.
void WriteAudioVelocityFormChunk(CFile* pFile, CSeq*, int*)
{
    WriteU8(pFile, kIdAudioVelocityForm);
    WriteU32(pFile, 4);
    WriteU32(pFile, 1);
}

void ReadSoundFontChunk(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    CChunkScope scope(pFile, pStatus);
    DWORD nBank = 0;
    if (!scope.Open() || !ReadU32(pFile, nBank, pStatus))
        return;
    const CString strPath = ReadShortString(pFile, pStatus);
    // ReadShortString reports failure only through the status, so that is tested before the path
    // is used. Any status other than kWfOk, even one set earlier, leaves the bank unassigned.
    if (*pStatus == kWfOk && !pSeq->SetSoundFontForBank(static_cast<int>(nBank), strPath))
        *pStatus = kWfOutOfMemory;
}

// Writes one chunk for each of the banks 0 to 127 that has a sound font; the others leave no trace
// in the file.
void WriteSoundFontChunks(CFile* pFile, CSeq* pSeq, int*)
{
    for (int nBank = 0; nBank < kSoundFontBanks; ++nBank) {
        CString strPath;
        if (!pSeq->GetSoundFontForBank(nBank, strPath))
            continue;
        WriteU8(pFile, kIdSoundFont);
        // The body's size depends on the path, so it is not worked out ahead as in the other
        // writers. EndChunk needs the value returned here, and the two calls must stay paired
        // around the body.
        const ULONGLONG nLength = BeginChunk(pFile);
        WriteU32(pFile, static_cast<DWORD>(nBank));
        WriteShortString(pFile, strPath);
        EndChunk(pFile, nLength);
    }
}
