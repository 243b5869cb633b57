/*
 * Turns an audio event into one flat binary record and back. Write gathers the fields in memory
 * and hands the file a single block; Read takes them in the same order, checks them, and only then
 * builds the event. The two field lists must stay in step, because the record carries no tags to
 * tell fields apart. Source numbers are mapped on the way in, so a load that uses an archive index
 * has to open it before reading records.
 */
#include "platform/audioengine/AudArchive.h"

#include <cstring>
#include <vector>

#include "platform/audioengine/AudArchiveState.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudioEngine.h"
#include "platform/base/CException.h"
#include "platform/base/CFile.h"

namespace {

// Bumped when the record's layout changes.
constexpr DWORD kRecordVersion = 1;
// Regions beyond this count mark a damaged record rather than a real event.
constexpr DWORD kMaxRegions = 1 << 20;

// Packs fields end to end without padding, in the machine's byte order: a DWORD followed by a BYTE
// takes five bytes.
class CRecordWriter
{
public:
    template <class T>
    void Put(T value)
    {
        const BYTE* p = reinterpret_cast<const BYTE*>(&value);
        m_bytes.insert(m_bytes.end(), p, p + sizeof value);
    }
    const std::vector<BYTE>& Bytes() const { return m_bytes; }

private:
    std::vector<BYTE> m_bytes;
};

// Reads fixed-size fields; a short read or a failing file makes every later Take fail.
class CRecordReader
{
public:
    explicit CRecordReader(CFile& file) : m_file(file) {}
    template <class T>
    bool Take(T& value)
    {
        if (!m_bOk)
            return false;
        // The field lands in a local buffer first, so a short read leaves value as it was.
        BYTE bytes[sizeof(T)];
        try {
            m_bOk = m_file.Read(bytes, sizeof bytes) == sizeof bytes;
        } catch (CException* e) {
            // The exception arrives by pointer, so the handler that ends it must also release it.
            e->Delete();
            m_bOk = false;
        }
        if (m_bOk)
            std::memcpy(&value, bytes, sizeof value);
        return m_bOk;
    }

private:
    CFile& m_file;
    bool m_bOk = true;
};

void ReportReadFailure()
{
    AudSetLastError(AUD_ERR_READ, 0, E_FAIL, "Не удалось прочитать аудиоданные из файла.");
}

} // namespace

BOOL CAudArchive::Write(CFile& file, const CAudEvent* pEvent, BYTE nVelocity)
{
    if (!pEvent)
        return FALSE;
    CRecordWriter record;
    // The explicit type arguments fix each field's width in the file whatever the getter returns;
    // the variables in Read must have the same widths.
    record.Put<DWORD>(kRecordVersion);
    record.Put<BYTE>(nVelocity);
    record.Put<LONGLONG>(pEvent->GetStartOffset());
    record.Put<LONG>(pEvent->GetAnchorPoint());
    record.Put<int>(pEvent->GetPatch());
    record.Put<int>(pEvent->GetStretchable());
    record.Put<int>(pEvent->GetTransposable());
    record.Put<int>(pEvent->GetBeats());
    record.Put<int>(pEvent->GetRefPitch());
    record.Put<double>(pEvent->GetOrigBPM());
    record.Put<double>(pEvent->GetFinePitch());
    record.Put<double>(pEvent->GetUTicksPerSample());
    record.Put<LONGLONG>(pEvent->GetRelStartUTicks());
    record.Put<DWORD>(static_cast<DWORD>(pEvent->GetRegionCount()));
    for (int i = 0; i < pEvent->GetRegionCount(); ++i) {
        const CAudRegion& region = pEvent->GetRegion(i);
        record.Put<int>(region.nSourceId);
        record.Put<LONGLONG>(region.nSourceStart);
        record.Put<LONGLONG>(region.nLength);
        record.Put<int>(region.nInterleave);
    }
    try {
        file.Write(record.Bytes().data(), static_cast<UINT>(record.Bytes().size()));
    } catch (CException* e) {
        e->Delete();
        AudSetLastError(AUD_ERR_WRITE, 0, E_FAIL, "Не удалось записать аудиоданные.");
        return FALSE;
    }
    return TRUE;
}

CAudEvent* CAudArchive::Read(CFile& file, BYTE* pnVelocity)
{
    CRecordReader record(file);
    DWORD dwVersion = 0;
    BYTE nVelocity = 0;
    LONGLONG nStartOffset = 0, nRelStart = 0;
    LONG nAnchor = 0;
    int nPatch = 0, bStretchable = 0, bTransposable = 0, nBeats = 0, nRefPitch = 0;
    double dOrigBPM = 0, dFinePitch = 0, dUTicksPerSample = 0;
    DWORD dwRegions = 0;
    // The chain runs left to right, which sets the reading order, and a wrong version stops it
    // before any later field is taken. The count is checked here because the next step allocates
    // that many regions.
    if (!record.Take(dwVersion) || dwVersion != kRecordVersion || !record.Take(nVelocity)
        || !record.Take(nStartOffset) || !record.Take(nAnchor) || !record.Take(nPatch)
        || !record.Take(bStretchable) || !record.Take(bTransposable) || !record.Take(nBeats)
        || !record.Take(nRefPitch) || !record.Take(dOrigBPM) || !record.Take(dFinePitch)
        || !record.Take(dUTicksPerSample) || !record.Take(nRelStart) || !record.Take(dwRegions)
        || dwRegions > kMaxRegions) {
        ReportReadFailure();
        return nullptr;
    }
    std::vector<CAudRegion> regions(dwRegions);
    for (CAudRegion& region : regions) {
        if (!record.Take(region.nSourceId) || !record.Take(region.nSourceStart)
            || !record.Take(region.nLength) || !record.Take(region.nInterleave)
            || region.nLength < 0 || (region.nInterleave != 1 && region.nInterleave != 2)) {
            ReportReadFailure();
            return nullptr;
        }
    }
    // Created only after the whole record has been read, so the failure paths above have no event
    // to destroy.
    CAudEvent* pEvent = CAudEvent::Create();
    if (!pEvent) {
        AudSetLastError(AUD_ERR_READ, 0, E_OUTOFMEMORY, "Недостаточно памяти.");
        return nullptr;
    }
    for (CAudRegion& region : regions) {
        // With an open index that maps 12 to 31, a region saved with 12 gets 31; a number the
        // index lacks stays if it is below kFirstFileSource and otherwise becomes 0. With no index
        // open the call returns false and the saved number stands.
        int nSourceId = 0;
        if (AudMapLoadedSource(region.nSourceId, &nSourceId))
            region.nSourceId = nSourceId;
        pEvent->AddRegion(region);
    }
    pEvent->SetStartOffset(nStartOffset);
    pEvent->SetAnchorPoint(nAnchor);
    pEvent->SetPatch(nPatch);
    pEvent->SetStretchable(bStretchable);
    pEvent->SetTransposable(bTransposable);
    pEvent->SetBeats(nBeats);
    pEvent->SetRefPitch(nRefPitch);
    pEvent->SetOrigBPM(dOrigBPM);
    pEvent->SetFinePitch(dFinePitch);
    pEvent->SetUTicksPerSample(dUTicksPerSample);
    pEvent->SetRelStartUTicks(nRelStart);
    if (pnVelocity)
        *pnVelocity = nVelocity;
    return pEvent;
}
