/*
 * Moves the bus pane's settings between a file, a byte block and the strips. ReadFromFile lifts
 * the block out of the file unparsed, Parse later turns those bytes into meter settings and
 * entries, and ApplyBusPaneEntries feeds the entries to strips through the caller's callbacks.
 * WriteBusPaneBlock produces the same layout in memory first and fills in each length once the
 * bytes behind it are written. Entries point into the parsed bytes, so that buffer has to stay
 * alive and unmoved until they have been applied.
 */
#include "trackview/BusPaneState.h"

#include <algorithm>
#include <set>

#include "fileio/ByteOrder.h"
#include "platform/base/CFile.h"
#include "platform/base/CMemFile.h"
#include "platform/base/Guid.h"
#include "trackview/StripState.h"

namespace {

constexpr size_t kLengthOffset = GUID_BYTES;
constexpr size_t kVersionOffset = kLengthOffset + 4;

// A position at or past the end gives 0, since the unsigned subtraction would otherwise wrap to a
// huge count.
ULONGLONG BytesLeft(CFile* pFile)
{
    const ULONGLONG nAt = pFile->GetPosition();
    const ULONGLONG nEnd = pFile->GetLength();
    return nEnd > nAt ? nEnd - nAt : 0;
}

DWORD ReadDword(const BYTE* pBytes)
{
    return static_cast<DWORD>(LoadLittleEndian(pBytes, 4));
}

void WriteDword(CFile* pFile, DWORD nValue)
{
    BYTE field[4];
    StoreLittleEndian(field, nValue, 4);
    pFile->Write(field, 4);
}

// Writes nValue over the 4 bytes at nAt and comes back to where the file stood.
void PatchDword(CFile* pFile, ULONGLONG nAt, DWORD nValue)
{
    const ULONGLONG nEnd = pFile->GetPosition();
    pFile->Seek(static_cast<LONGLONG>(nAt), CFile::begin);
    WriteDword(pFile, nValue);
    pFile->Seek(static_cast<LONGLONG>(nEnd), CFile::begin);
}

}  // namespace

CBusPaneBlock::ELoad CBusPaneBlock::ReadFromFile(CFile* pFile, std::vector<BYTE>& block)
{
    block.clear();
    BYTE head[GUID_BYTES + 4];
    const UINT nTagBytes = static_cast<UINT>(std::min<ULONGLONG>(BytesLeft(pFile), GUID_BYTES));
    // The tag is read alone, so a refused block leaves the file 16 bytes further on, not 20.
    if (nTagBytes < GUID_BYTES || pFile->Read(head, GUID_BYTES) != GUID_BYTES) {
        pFile->SeekToEnd();
        return kRefused;
    }
    const GUID tag = GuidFromBytes(head);
    const bool bOurs = tag == kBusPaneGuid;
    if (!bOurs && !(tag == kForeignPaneGuid))
        return kRefused;
    if (BytesLeft(pFile) < 4 || pFile->Read(head + GUID_BYTES, 4) != 4) {
        pFile->SeekToEnd();
        return kDropped;
    }
    const ULONGLONG nLength = ReadDword(head + GUID_BYTES);
    if (!bOurs) {
        // The other writer's length counts its own field.
        if (nLength < 4 || nLength - 4 > BytesLeft(pFile)) {
            // A length below 4 would wrap in the subtraction. Exactly 4 is valid: the field counts
            // itself alone and the seek moves by 0.
            pFile->SeekToEnd();
            return kDropped;
        }
        pFile->Seek(static_cast<LONGLONG>(nLength - 4), CFile::current);
        return kForeignSkipped;
    }
    // Checked before the resize, so a damaged length cannot ask for up to 4 GB of memory.
    if (nLength > BytesLeft(pFile)) {
        pFile->SeekToEnd();
        return kDropped;
    }
    // The 20 bytes already read go back in front, because Parse takes its offsets from the tag. A
    // length of 0 is still kTaken here, but Parse refuses those 20 bytes as shorter than the head.
    block.resize(sizeof head + nLength);
    std::copy(head, head + sizeof head, block.begin());
    if (nLength && pFile->Read(block.data() + sizeof head, static_cast<UINT>(nLength)) != nLength) {
        block.clear();
        pFile->SeekToEnd();
        return kDropped;
    }
    return kTaken;
}

// All refusals come before the first member is assigned, so a FALSE leaves earlier results in
// place.
BOOL CBusPaneBlock::Parse(const BYTE* pData, size_t nSize)
{
    if (!pData || nSize < static_cast<size_t>(kHeadBytes) || !(GuidFromBytes(pData) == kBusPaneGuid))
        return FALSE;
    const size_t nLength = ReadDword(pData + kLengthOffset);
    // nSize is at least 44 here, so the subtraction cannot wrap. The second test asks for a length
    // of at least 24: the version and five settings at 4 bytes each.
    if (nLength > nSize - kVersionOffset || nLength + kVersionOffset < static_cast<size_t>(kHeadBytes))
        return FALSE;
    const BYTE* pEnd = pData + kVersionOffset + nLength;
    const BYTE* p = pData + kVersionOffset;
    // Reads without a bounds check; the head test above covers exactly the six calls below, whose
    // order is the stored order.
    const auto next = [&p] {
        const int nValue = static_cast<int>(ReadDword(p));
        p += 4;
        return nValue;
    };
    m_nVersion = next();
    m_meters.bOn = next();
    m_meters.nMode = static_cast<int>(PromotePendingBit(static_cast<unsigned>(next())));
    m_meters.nRange = next();
    m_meters.nLocation = next();
    m_meters.nStyle = next();
    m_entries.clear();
    // A block that ends after the meter style has no strip list.
    if (m_nVersion < 2 || pEnd - p < 8)
        return TRUE;
    const size_t nListBytes = ReadDword(p);
    p += 4;
    // The list's byte count includes the entry count, hence the minimum of 4. A list that does not
    // fit is dropped while the meter settings stay.
    if (nListBytes > static_cast<size_t>(pEnd - p) || nListBytes < 4)
        return TRUE;
    const BYTE* pListEnd = p + nListBytes;
    DWORD nCount = ReadDword(p);
    p += 4;
    // Each entry needs its 8 bytes of key and length: the count cannot make the loop outlast the list.
    for (; nCount > 0 && pListEnd - p >= 8; --nCount) {
        const DWORD nKey = ReadDword(p);
        const size_t nStateBytes = ReadDword(p + 4);
        p += 8;
        // The entries before a state that overruns the list are kept.
        if (nStateBytes > static_cast<size_t>(pListEnd - p))
            break;
        m_entries.push_back({nKey, p, static_cast<UINT>(nStateBytes)});
        p += nStateBytes;
    }
    return TRUE;
}

// Strips are loaded during the walk, before it is known whether the order holds, so an incomplete
// list still changes the strips it reached. With 3 strips, positions 0, 1, 1 load strip 1 twice
// and return an empty order.
std::vector<int> ApplyBusPaneEntries(const std::vector<CBusPaneEntry>& entries, int nStrips,
                                     const std::function<int(DWORD)>& find,
                                     const std::function<void(int, const BYTE*, UINT)>& load)
{
    std::vector<int> order;
    std::set<int> named;
    for (const CBusPaneEntry& entry : entries) {
        const int nPosition = find(entry.nKey);
        if (nPosition < 0)
            break;
        load(nPosition, entry.pState, entry.nStateBytes);
        order.push_back(nPosition);
        named.insert(nPosition);
    }
    // A list naming one strip twice would drop another from the order.
    if (static_cast<int>(order.size()) != nStrips || static_cast<int>(named.size()) != nStrips)
        order.clear();
    return order;
}

BOOL WriteBusPaneBlock(CFile* pFile, const CBusPaneMeters& meters, const std::vector<CBusPaneStripWriter>& strips)
{
    // Built apart, so that a strip that fails leaves nothing of the list behind.
    CMemFile block;
    BYTE tag[GUID_BYTES];
    GuidToBytes(kBusPaneGuid, tag);
    block.Write(tag, GUID_BYTES);
    // Placeholder for the block length, patched at the end. One strip with 12 state bytes gives a
    // list length of 4 + 8 + 12 = 24 and a block length of 24 + 4 + 24 = 52.
    WriteDword(&block, 0);
    // This order must match the sequence of reads in Parse.
    for (int nValue : {CBusPaneBlock::kVersion, meters.bOn, meters.nMode, meters.nRange, meters.nLocation, meters.nStyle})
        WriteDword(&block, static_cast<DWORD>(nValue));
    const ULONGLONG nListField = block.GetPosition();
    WriteDword(&block, 0);
    WriteDword(&block, static_cast<DWORD>(strips.size()));
    BOOL bListWritten = TRUE;
    for (const CBusPaneStripWriter& strip : strips) {
        WriteDword(&block, strip.nKey);
        const ULONGLONG nStateField = block.GetPosition();
        WriteDword(&block, 0);
        if (!strip.writeState(&block)) {
            bListWritten = FALSE;
            break;
        }
        PatchDword(&block, nStateField, static_cast<DWORD>(block.GetPosition() - nStateField - 4));
    }
    if (bListWritten) {
        PatchDword(&block, nListField, static_cast<DWORD>(block.GetPosition() - nListField - 4));
    } else {
        // Cuts at the list's own length field, leaving the 44-byte head, which Parse accepts
        // without entries. The position must follow to the new end because the block length is
        // computed from it.
        block.SetLength(nListField);
        block.SeekToEnd();
    }
    PatchDword(&block, kLengthOffset, static_cast<DWORD>(block.GetPosition() - kVersionOffset));
    const UINT nBytes = static_cast<UINT>(block.GetLength());
    std::vector<BYTE> bytes(nBytes);
    block.SeekToBegin();
    block.Read(bytes.data(), nBytes);
    pFile->Write(bytes.data(), nBytes);
    return bListWritten;
}

// Only the first test looks at bMetersOn; a running soft synth, streaming or monitoring with an
// audio document asks for the refresh by itself.
bool ShouldRefreshBusMeters(const CBusMeterSources& sources)
{
    if (sources.bMetersOn && sources.bHasAudio && sources.bMeteredBuses)
        return true;
    if ((sources.bSoftSynth && sources.bTransportRuns) || sources.bStreaming)
        return true;
    return sources.bHasAudio && sources.bMonitoring;
}
