#pragma once
// The song clipboard: copied tracks and events kept as a small sequence of the program's own,
// with the time range they were copied from. A merged file fills it as a copy does, so that
// it can be pasted; an extract writes it out.
// On the system clipboard the song is promised in four formats and written only when someone
// reads one (the main frame renders them): a block of the song as the song-file writer writes
// it in the format's save format, then the range start and end as signed 64-bit little-endian
// utick counts. A paste first imports such a block when another program owns the clipboard.
// Thread: user-interface thread; one object for the run (GetSeqClipboard).
// Ownership: owns its sequence and the two range times; the source sequence is borrowed.
#include <cstddef>
#include <memory>

#include "foundation/XTime.h"
#include "platform/base/Types.h"

class CFile;
class CSeq;

// The system's fixed clipboard format for RIFF data.
constexpr UINT kClipFormatRiff = 11;

// The song's system-clipboard formats in the order they are announced and looked for.
enum ESongClipFormat {
    kSongClipWork,       // "CF_ZENTRICK_40": a work file
    kSongClipVmrSeq,     // "CF_VMRSEQ": announced and accepted, never rendered
    kSongClipMidi,       // "Standard MIDI File": format 1
    kSongClipRiff,       // RIFF MIDI, format 1
    kSongClipFormatCount
};

// Registers the three named formats with the system clipboard (at start-up, once it is
// installed). Until then their numbers are 0.
void RegisterClipboardFormats();
UINT GetSongClipFormat(ESongClipFormat nFormat);

class CSeqClipboard
{
public:
    // Bytes of the range after the song data in a clipboard block.
    static constexpr std::size_t kRangeBytes = 16;

    CSeqClipboard();
    ~CSeqClipboard();
    CSeqClipboard(const CSeqClipboard&) = delete;
    CSeqClipboard& operator=(const CSeqClipboard&) = delete;

    // Frees what is held and starts an empty clipboard sequence from pSource (sharing its
    // filter graph and automation, with a time server of its own), the range at time 0.
    // FALSE without pSource, and, after saying so, when the sequence cannot be made.
    BOOL BeginCopy(CSeq* pSource);
    // The same for a song file to be read into the clipboard (a merge): the sequence has an
    // automation document of its own, so the song's track levels and automation stay its own.
    BOOL BeginRead(CSeq* pSource);
    // Nothing when either time is missing or from is after thru; else both are copied and the
    // measures worked out (the last at least one after the first).
    void SetRange(const CXTime* pFrom, const CXTime* pThru);
    // Empties the system clipboard, then frees the sequence and the range and clears the
    // measures, flags and source.
    void Release();

    // A clipboard sequence is held, or a song format is on the system clipboard.
    BOOL CanPaste() const;
    // When another program owns the system clipboard and offers a song format, what is held is
    // replaced by the first one's data (the sequence started from pSource as BeginCopy does).
    // FALSE, after warning, when that data was refused: nothing is held then. TRUE otherwise,
    // also when there was nothing to import.
    BOOL ImportFromSystem(CSeq* pSource);
    // Replaces what is held by a clipboard block of nSize bytes: song data the song-file reader
    // recognises, then the range. Data that ends with the song is pasted whole (its range the
    // song's); a range cut short, or song data the reader refuses, leaves nothing held: FALSE.
    // Nothing past the block is read.
    BOOL ReadBlock(CSeq* pSource, const BYTE* pBytes, std::size_t nSize);
    // The same for a file from its current position to its end.
    BOOL LoadFromFile(CSeq* pSource, CFile* pFile);
    // Writes the held song in the save format of clipboard format cf (work file, MIDI format 1
    // or RIFF MIDI format 1), then the range; the song's save format and information texts are
    // as before afterwards. FALSE for any other format, without a song, or when the writer
    // failed.
    BOOL WriteForFormat(UINT cf, CFile* pFile);
    // Whether a track of the held song has an audio event.
    BOOL HoldsAudio() const;

    CSeq* m_pSeq = nullptr;                  // owned; null when nothing is held
    std::unique_ptr<CXTime> m_pFrom;         // bound to m_pSeq
    std::unique_ptr<CXTime> m_pThru;
    int m_nFirstMeasure = 0;
    int m_nLastMeasure = 0;
    BOOL m_bHasData = FALSE;                 // data was imported or merged
    BOOL m_bHasData2 = FALSE;
    CSeq* m_pSourceSeq = nullptr;            // borrowed
    // What a copy or cut put in, for the paste that takes it out.
    BOOL m_bHasAudio = FALSE;
    BOOL m_bHasMidiEvents = FALSE;
    BOOL m_bHasTempoChanges = FALSE;
    BOOL m_bHasMeterKeyChanges = FALSE;
    BOOL m_bHasClipAutomation = FALSE;
    BOOL m_bHasTrackAutomation = FALSE;

private:
    BOOL Begin(CSeq* pSource, bool bForReading);
    // Frees the sequence and the range only; the system clipboard stays as it is.
    void FreeHeld();
};

CSeqClipboard& GetSeqClipboard();

// Announces the song formats on the system clipboard without data, the main window owning
// them. Copy and cut call it once the clipboard sequence is filled.
void AnnounceClipboardFormats();

// The held range's length (thru - from); zero when nothing is held.
CXTime GetTimeRangeLength(const CSeqClipboard& clipboard);
