/*
 * Holds a song of its own with a time range, and passes it to and from the system clipboard. Begin
 * discards what was held and creates the new song, which the caller or LoadFromFile fills before
 * SetRange sets its limits. Going out, AnnounceClipboardFormats offers the formats without data
 * and WriteForFormat writes the held song in one of them; coming in, ImportFromSystem picks a
 * format and reads it through ReadBlock and LoadFromFile. Both directions use the shared format
 * ids, so RegisterClipboardFormats has to run first for the named formats to take part.
 */
#include "shell/SeqClipboard.h"

#include <array>
#include <cstring>

#include "fileio/ByteOrder.h"
#include "fileio/WorkFileStatus.h"
#include "foundation/XTime.h"
#include "model/MeterMap.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/TimeServer.h"
#include "model/Track.h"
#include "platform/base/CException.h"
#include "platform/base/CMemFile.h"
#include "platform/base/MessageBox.h"
#include "shell/SystemClipboard.h"
#include "shell/resources.h"

namespace {

constexpr const char* kSongClipFormatNames[] = {"CF_ZENTRICK_40", "CF_VMRSEQ", "Standard MIDI File"};

// An id of 0 means not registered and is passed over wherever the array is walked. The order is
// also the order of preference on import, where the first available format is read.
std::array<UINT, kSongClipFormatCount> g_songClipFormats = {0, 0, 0, kClipFormatRiff};

// The save format each clipboard format is written in; -1 for one that is never rendered.
int SaveFormatOfClipFormat(UINT cf)
{
    // Entries not yet registered are 0 as well, so without this test a format of 0 would match one
    // of them.
    if (cf == 0)
        return -1;
    if (cf == g_songClipFormats[kSongClipWork])
        return 0;
    if (cf == g_songClipFormats[kSongClipMidi])
        return 2;
    if (cf == g_songClipFormats[kSongClipRiff])
        return 4;
    return -1;
}

// Two of these values, the start and the end of the range, follow the song data in the stream;
// LoadFromFile reads them back as one block.
void WriteLittleEndian64(CFile* pFile, LONGLONG nValue)
{
    BYTE bytes[8];
    StoreLittleEndian(bytes, static_cast<ULONGLONG>(nValue), sizeof bytes);
    pFile->Write(bytes, sizeof bytes);
}

} // namespace

void RegisterClipboardFormats()
{
    ISystemClipboard* pSystem = GetSystemClipboard();
    if (!pSystem)
        return;
    for (int i = 0; i < kSongClipRiff; ++i)
        g_songClipFormats[static_cast<std::size_t>(i)] = pSystem->RegisterFormat(kSongClipFormatNames[i]);
}

UINT GetSongClipFormat(ESongClipFormat nFormat)
{
    return nFormat >= 0 && nFormat < kSongClipFormatCount ? g_songClipFormats[static_cast<std::size_t>(nFormat)] : 0;
}

CSeqClipboard::CSeqClipboard() = default;

// Frees only the held song; unlike Release it leaves the system clipboard's contents in place.
CSeqClipboard::~CSeqClipboard()
{
    FreeHeld();
}

CSeqClipboard& GetSeqClipboard()
{
    static CSeqClipboard s_clipboard;
    return s_clipboard;
}

BOOL CSeqClipboard::BeginCopy(CSeq* pSource)
{
    return Begin(pSource, false);
}

BOOL CSeqClipboard::BeginRead(CSeq* pSource)
{
    return Begin(pSource, true);
}

// Whatever was held is gone once this is called, even when it returns FALSE. On success the new
// song has a range from 0 to 0 until SetRange is called.
BOOL CSeqClipboard::Begin(CSeq* pSource, bool bForReading)
{
    // The system clipboard is left alone: a copy announces its own formats, and an import
    // starts a sequence while it reads from it.
    FreeHeld();
    // Without a song to start from there is nothing a copy could come from.
    if (!pSource)
        return FALSE;
    m_pSeq = bForReading ? CSeq::CreateForReading(pSource) : CSeq::Create(pSource);
    if (!m_pSeq) {
        AfxMessageBox(IDS_BUNDLE_OUT_OF_MEMORY, MB_OK);
        return FALSE;
    }
    // Tempo and meter changes read into the clipboard must not reach the source song.
    if (pSource->GetTimeServer()) {
        if (ITimeServer* pServer = NewTimeServerForSeq(pSource->GetTimeServer())) {
            m_pSeq->ReplaceTimeServer(pServer);
            pServer->Release();
        }
    }
    // The range times are made after the time server has been replaced, so that they are built on
    // the server the held song keeps.
    m_pFrom = std::make_unique<CXTime>(m_pSeq->GetTimeServer(), 0);
    m_pThru = std::make_unique<CXTime>(m_pSeq->GetTimeServer(), 0);
    m_pSourceSeq = pSource;
    return TRUE;
}

// Needs a successful Begin first. A missing time or an end before the start leaves the old range
// untouched, while equal ends are accepted.
void CSeqClipboard::SetRange(const CXTime* pFrom, const CXTime* pThru)
{
    if (!pFrom || !pThru || !m_pFrom || !m_pThru || pFrom->GetTicks() > pThru->GetTicks())
        return;
    m_pFrom->Assign(*pFrom);
    m_pThru->Assign(*pThru);
    CMeterMap* pMeters = m_pSeq ? m_pSeq->GetMeterMap() : nullptr;
    if (!pMeters)
        return;
    m_nFirstMeasure = pMeters->MeasureAtTick(m_pFrom->GetRoundedTicks());
    m_nLastMeasure = pMeters->MeasureAtTick(m_pThru->GetRoundedTicks());
    // The measure span is at least one long: a range within measure 5 gives 5 and 6.
    if (m_nLastMeasure == m_nFirstMeasure)
        m_nLastMeasure = m_nFirstMeasure + 1;
}

// The held song is freed even when the system clipboard is absent or cannot be opened.
void CSeqClipboard::Release()
{
    if (ISystemClipboard* pSystem = GetSystemClipboard(); pSystem && pSystem->Open()) {
        pSystem->Empty();
        pSystem->Close();
    }
    FreeHeld();
}

void CSeqClipboard::FreeHeld()
{
    // The times go first, because they were made with the time server of the song destroyed below.
    m_pFrom.reset();
    m_pThru.reset();
    if (m_pSeq) {
        CSeq::Destroy(m_pSeq);
        m_pSeq = nullptr;
    }
    m_nFirstMeasure = 0;
    m_nLastMeasure = 0;
    m_bHasData = FALSE;
    m_bHasData2 = FALSE;
    m_pSourceSeq = nullptr;
    m_bHasAudio = FALSE;
    m_bHasMidiEvents = FALSE;
    m_bHasTempoChanges = FALSE;
    m_bHasMeterKeyChanges = FALSE;
    m_bHasClipAutomation = FALSE;
    m_bHasTrackAutomation = FALSE;
}

// A held song is enough by itself, and the system clipboard is asked only when there is none. It
// need not be opened for that.
BOOL CSeqClipboard::CanPaste() const
{
    if (m_pSeq)
        return TRUE;
    ISystemClipboard* pSystem = GetSystemClipboard();
    if (!pSystem)
        return FALSE;
    for (const UINT cf : g_songClipFormats) {
        if (cf && pSystem->IsFormatAvailable(cf))
            return TRUE;
    }
    return FALSE;
}

// TRUE does not promise that something was read: with no system clipboard, no known format or a
// clipboard that will not open, the held song simply stays as it is. FALSE comes only after a
// failed read that leaves nothing held.
BOOL CSeqClipboard::ImportFromSystem(CSeq* pSource)
{
    ISystemClipboard* pSystem = GetSystemClipboard();
    // Our own copy: the data is held already.
    if (!pSystem || pSystem->IsOwnedByProgram())
        return TRUE;
    UINT cfFound = 0;
    for (const UINT cf : g_songClipFormats) {
        if (cf && pSystem->IsFormatAvailable(cf)) {
            cfFound = cf;
            break;
        }
    }
    if (!cfFound || !pSystem->Open())
        return TRUE;
    bool bRead = false;
    if (HGLOBAL hData = pSystem->GetData(cfFound)) {
        const SIZE_T nSize = GlobalSize(hData);
        // The bytes may be used only while the block is locked and the clipboard open, so the
        // whole song is read before either is undone.
        if (const auto* pBytes = static_cast<const BYTE*>(GlobalLock(hData))) {
            bRead = ReadBlock(pSource, pBytes, nSize);
            GlobalUnlock(hData);
        }
    }
    pSystem->Close();
    // A read that fails inside LoadFromFile has already discarded the old song and so reaches the
    // message. If the data could not be fetched or locked, an older held song survives and the
    // call still succeeds.
    if (!bRead && !m_pSeq) {
        AfxMessageBox(IDS_CLIPBOARD_READ_FAILED, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    return TRUE;
}

BOOL CSeqClipboard::ReadBlock(CSeq* pSource, const BYTE* pBytes, std::size_t nSize)
{
    // The memory file only reads the caller's bytes; it never writes or frees them.
    CMemFile file(const_cast<BYTE*>(pBytes), static_cast<UINT>(nSize), 0);
    return LoadFromFile(pSource, &file);
}

BOOL CSeqClipboard::LoadFromFile(CSeq* pSource, CFile* pFile)
{
    // The file is tested first, so a null file leaves the held song alone, whereas BeginCopy
    // discards it.
    if (!pFile || !BeginCopy(pSource))
        return FALSE;
    // The range is expected directly behind the song data, where WriteForFormat puts it. Reading
    // no bytes, a full range or only part of one are three different cases below.
    BYTE range[kRangeBytes];
    UINT nRangeRead = 0;
    try {
        // Warnings count as failures too: half a song is not pasted.
        if (m_pSeq->ReadFile(pFile, nullptr) != kWfOk) {
            FreeHeld();
            return FALSE;
        }
        nRangeRead = pFile->Read(range, sizeof range);
    } catch (CException* pException) {
        pException->Delete();
        FreeHeld();
        return FALSE;
    }
    m_bHasData = TRUE;
    m_bHasData2 = TRUE;
    CXTime from(m_pSeq->GetTimeServer(), 0);
    CXTime thru(m_pSeq->GetTimeServer(), 0);
    if (nRangeRead == 0) {
        // Another program's song comes without a range: all of it.
        thru = m_pSeq->GetEndTime(TRUE);
    } else if (nRangeRead == sizeof range) {
        // Only the low 48 bits count; the values are musical times whatever their top bits.
        from.SetUTicks(static_cast<LONGLONG>(LoadLittleEndian(range, 8)));
        thru.SetUTicks(static_cast<LONGLONG>(LoadLittleEndian(range + 8, 8)));
    } else {
        // A range that is cut off means the block is incomplete, so the song already read is
        // discarded with it.
        FreeHeld();
        return FALSE;
    }
    // If the stored end lies before the start, SetRange ignores both and the range stays at 0 to
    // 0.
    SetRange(&from, &thru);
    // Envelopes pasted from the clipboard get connections of their own where they land.
    CTypedCollection<CTrack*>* pTracks = m_pSeq->GetChildren();
    for (int i = 0; pTracks && i < pTracks->GetCount(); ++i) {
        CTypedCollection<CStream*>* pStreams = pTracks->GetAt(i)->GetChildren();
        for (int j = 0; pStreams && j < pStreams->GetCount(); ++j) {
            if (pStreams->GetAt(j)->HasParamConnection())
                pStreams->GetAt(j)->DetachParamConnection();
        }
    }
    return TRUE;
}

// Writes the song in the save format belonging to cf, then the two range values. The held song's
// file kind and information texts are changed only for the duration of the write.
BOOL CSeqClipboard::WriteForFormat(UINT cf, CFile* pFile)
{
    const int nFormat = SaveFormatOfClipFormat(cf);
    if (!m_pSeq || !pFile || nFormat < 0)
        return FALSE;
    // The writer may fill in texts for a format; the held song keeps its own.
    CString texts[CSeq::kInfoTextCount];
    for (int i = 0; i < CSeq::kInfoTextCount; ++i)
        texts[i] = m_pSeq->GetInfoText(static_cast<CSeq::EInfoText>(i));
    const int nOldFormat = m_pSeq->GetFileKind();
    m_pSeq->SetFileKind(nFormat);
    int nStatus = m_pSeq->WriteFile(pFile);
    m_pSeq->SetFileKind(nOldFormat);
    try {
        // The range is written even after the song itself has failed, but the status keeps that
        // failure and the result is FALSE.
        WriteLittleEndian64(pFile, m_pFrom ? m_pFrom->GetTicks() : 0);
        WriteLittleEndian64(pFile, m_pThru ? m_pThru->GetTicks() : 0);
    } catch (CException* pException) {
        // The exception ends here, so the texts below are put back after a failed write too.
        pException->Delete();
        nStatus = kWfWriteError;
    }
    for (int i = 0; i < CSeq::kInfoTextCount; ++i)
        m_pSeq->SetInfoText(static_cast<CSeq::EInfoText>(i), texts[i]);
    return nStatus == kWfOk;
}

// Looks through the events of each stream of each track and stops at the first audio event; with
// no song held, or one without events, the answer is FALSE.
BOOL CSeqClipboard::HoldsAudio() const
{
    CTypedCollection<CTrack*>* pTracks = m_pSeq ? m_pSeq->GetChildren() : nullptr;
    for (int i = 0; pTracks && i < pTracks->GetCount(); ++i) {
        CTypedCollection<CStream*>* pStreams = pTracks->GetAt(i)->GetChildren();
        for (int j = 0; pStreams && j < pStreams->GetCount(); ++j) {
            const CStream* pStream = pStreams->GetAt(j);
            for (int k = 0; k < pStream->GetEventCount(); ++k) {
                if (pStream->GetEventClass(k) == CStream::kClassAudio)
                    return TRUE;
            }
        }
    }
    return FALSE;
}

void AnnounceClipboardFormats()
{
    ISystemClipboard* pSystem = GetSystemClipboard();
    if (!pSystem || !pSystem->Open())
        return;
    // The old contents have to go before the new formats are offered; if emptying fails, nothing
    // is announced and the clipboard is just closed.
    if (pSystem->Empty()) {
        for (const UINT cf : g_songClipFormats) {
            if (cf)
                pSystem->SetData(cf, nullptr);
        }
    }
    pSystem->Close();
}

// With nothing held there are no range times, and the result is a default time.
CXTime GetTimeRangeLength(const CSeqClipboard& clipboard)
{
    if (!clipboard.m_pFrom || !clipboard.m_pThru)
        return CXTime();
    return CXTime::Subtract(*clipboard.m_pThru, *clipboard.m_pFrom);
}
