/*
 * Turns saved objects, class-id lists and window settings into the byte blocks of a project, and
 * back. ReadQarvexSystemList gives the list in which QarvexBlockNumber looks up a system's number,
 * and QarvexBlockName builds that number into a block's name, as MigrateQarvexBlocks does for
 * un-numbered blocks. The order of the system list therefore decides which blocks belong to which
 * system. The window record has a fixed layout that its writer and reader must keep in step.
 */
#include "console/QarvexConsoleData.h"

#include <algorithm>
#include <cstdint>

#include "console/ConsoleProjectData.h"
#include "model/SeqBag.h"
#include "platform/base/Guid.h"
#include "platform/base/Persist.h"
#include "platform/base/Stream.h"
#include "fileio/ByteOrder.h"

const GUID kQarvexConsoleViewGuid = {0x0A24A7E0, 0x87D3, 0x11D3, {0xAF, 0x6E, 0x00, 0x10, 0x4B, 0xC9, 0x20, 0x0C}};
const GUID kQarvexConsoleViewGuidOld = {0x718D55E0, 0x53CF, 0x11D3, {0xAF, 0x6E, 0x00, 0x10, 0x4B, 0xC9, 0x20, 0x0C}};

namespace {

// The step through int32_t keeps the sign: four bytes of 0xFF read as -1.
int LoadRecordWord(const BYTE* p)
{
    return static_cast<int>(static_cast<int32_t>(LoadLittleEndian(p, 4)));
}

void PutRecordWord(std::vector<BYTE>& bytes, int nValue)
{
    BYTE word[4];
    StoreLittleEndian(word, static_cast<uint32_t>(nValue), 4);
    bytes.insert(bytes.end(), word, word + 4);
}

} // namespace

// Saves into a memory stream, then rewinds it and reads the result back. The caller's bytes are
// replaced only after every step has succeeded; a short read counts as E_FAIL.
HRESULT SavePersistToBytes(IUnknown* pObject, std::vector<BYTE>& bytes)
{
    if (!pObject)
        return E_POINTER;
    IPersistStream* pPersist = nullptr;
    HRESULT hr = pObject->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&pPersist));
    if (FAILED(hr) || !pPersist)
        return FAILED(hr) ? hr : E_NOINTERFACE;
    IStream* pStream = nullptr;
    hr = CreateStreamOnMemory(nullptr, 0, &pStream);
    if (SUCCEEDED(hr))
        hr = pPersist->Save(pStream, TRUE);
    pPersist->Release();
    // A move by zero from the current place reports the position, which straight after Save is the
    // number of bytes written.
    ULARGE_INTEGER end{};
    if (SUCCEEDED(hr))
        hr = pStream->Seek(LARGE_INTEGER{}, STREAM_SEEK_CUR, &end);
    std::vector<BYTE> written;
    if (SUCCEEDED(hr)) {
        written.resize(static_cast<size_t>(end.QuadPart));
        hr = pStream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
        ULONG cbRead = 0;
        if (SUCCEEDED(hr) && !written.empty())
            hr = pStream->Read(written.data(), static_cast<ULONG>(written.size()), &cbRead);
        if (SUCCEEDED(hr) && cbRead != written.size())
            hr = E_FAIL;
    }
    if (pStream)
        pStream->Release();
    if (SUCCEEDED(hr))
        bytes = std::move(written);
    return hr;
}

// The stream is released as soon as Load returns, so an object that wants to go on reading from it
// must hold its own reference. When the stream cannot be created, Load is not called and that
// error is returned.
HRESULT LoadPersistFromBytes(IUnknown* pObject, const BYTE* pData, size_t cbData)
{
    if (!pObject)
        return E_POINTER;
    IPersistStream* pPersist = nullptr;
    HRESULT hr = pObject->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&pPersist));
    if (FAILED(hr) || !pPersist)
        return FAILED(hr) ? hr : E_NOINTERFACE;
    IStream* pStream = nullptr;
    hr = CreateStreamOnMemory(pData, cbData, &pStream);
    if (SUCCEEDED(hr)) {
        hr = pPersist->Load(pStream);
        pStream->Release();
    }
    pPersist->Release();
    return hr;
}

std::string QarvexBlockName(const char* pszBase, int nNumber)
{
    return std::string(pszBase) + " " + std::to_string(nNumber);
}

// Numbers start at 1, which leaves 0 free to mean absent. If an id stands in the list twice, the
// first place counts.
int QarvexBlockNumber(const std::vector<CLSID>& systems, REFCLSID clsid)
{
    const auto it = std::find(systems.begin(), systems.end(), clsid);
    return it == systems.end() ? 0 : static_cast<int>(it - systems.begin()) + 1;
}

std::vector<CLSID> ReadQarvexSystemList(const CSeqBagArray& bags)
{
    std::vector<CLSID> systems;
    const CSeqBag* pBag = FindConsoleBag(bags, kQarvexSystemListBag);
    if (!pBag || !pBag->GetData())
        return systems;
    constexpr DWORD kClsidBytes = GUID_BYTES;
    // Only whole ids are taken: a block of 40 bytes gives two, from offsets 0 and 16, because 32 +
    // 16 exceeds 40.
    for (DWORD nOffset = 0; nOffset + kClsidBytes <= pBag->GetSize(); nOffset += kClsidBytes)
        systems.push_back(GuidFromBytes(pBag->GetData() + nOffset));
    return systems;
}

// Entry i goes to byte i * 16. Keep the order and add new systems at the end, since moving an
// entry changes its block number.
bool WriteQarvexSystemList(CSeqBagArray& bags, const std::vector<CLSID>& systems)
{
    constexpr size_t kClsidBytes = GUID_BYTES;
    std::vector<BYTE> bytes(systems.size() * kClsidBytes);
    for (size_t i = 0; i < systems.size(); ++i)
        GuidToBytes(systems[i], bytes.data() + i * kClsidBytes);
    return WriteConsoleBag(bags, kQarvexSystemListBag, bytes);
}

bool MigrateQarvexBlocks(CSeqBagArray& bags, REFCLSID clsid, int nNumber)
{
    const CSeqBag* pClsidBag = FindConsoleBag(bags, kQarvexSystemClsidBag);
    if (!pClsidBag || pClsidBag->GetSize() < GUID_BYTES || !pClsidBag->GetData() ||
        GuidFromBytes(pClsidBag->GetData()) != clsid)
        return false;
    bags.RemoveBag(pClsidBag, TRUE);
    for (const char* pszBase : {kQarvexStripsBag, kQarvexGroupsBag, kQarvexRemoteBag, kQarvexConfigBag}) {
        const CSeqBag* pOld = FindConsoleBag(bags, pszBase);
        if (!pOld)
            continue;
        // The data is copied out first, because the write below changes the collection that pOld
        // belongs to.
        const std::vector<BYTE> bytes(pOld->GetData(), pOld->GetData() + pOld->GetSize());
        // The old block stays when the numbered one cannot be written: nothing is lost.
        if (WriteConsoleBag(bags, QarvexBlockName(pszBase, nNumber).c_str(), bytes))
            bags.RemoveBag(pOld, TRUE);
    }
    return true;
}

// The eight words and the 16-byte class id take 48 of the 92 bytes, which leaves 44 for the
// placement in front.
std::vector<BYTE> WriteQarvexWindowRecord(const CQarvexWindowRecord& record)
{
    std::vector<BYTE> bytes;
    bytes.reserve(kQarvexWindowRecordBytes);
    const auto placement = WindowPlacementToBytes(record.placement);
    bytes.insert(bytes.end(), placement.begin(), placement.end());
    // The two closing zeros hold the place of words the reader skips; without them the class id
    // would not land 32 bytes after the placement.
    for (int nValue : {record.nPlaybackMeters, record.nDisplayB, record.nPeaksOnly, record.nMeterPeriodMs,
                       record.nStripMode, record.nDisplayD, 0, 0})
        PutRecordWord(bytes, nValue);
    BYTE clsid[GUID_BYTES];
    GuidToBytes(record.clsid, clsid);
    bytes.insert(bytes.end(), clsid, clsid + GUID_BYTES);
    return bytes;
}

bool ReadQarvexWindowRecord(const BYTE* pData, size_t cbData, CQarvexWindowRecord& record)
{
    if (!pData || cbData != kQarvexWindowRecordBytes)
        return false;
    // Fields are gathered in a local record, so a refused placement cannot leave the caller with a
    // half-filled one.
    CQarvexWindowRecord read;
    if (!WindowPlacementFromBytes(pData, kWindowPlacementBytes, read.placement))
        return false;
    const BYTE* p = pData + kWindowPlacementBytes;
    read.nPlaybackMeters = LoadRecordWord(p);
    read.nDisplayB = LoadRecordWord(p + 4);
    read.nPeaksOnly = LoadRecordWord(p + 8);
    read.nMeterPeriodMs = LoadRecordWord(p + 12);
    read.nStripMode = LoadRecordWord(p + 16);
    read.nDisplayD = LoadRecordWord(p + 20);
    read.clsid = GuidFromBytes(p + 32);
    record = read;
    return true;
}

// Counts each call and reports only the crossings: on, on, off, off answers true, false, false,
// true. Each off must match an earlier on, because the count has no lower limit and the solo comes
// into force only above 0.
bool CQarvexSoloCount::Change(bool bOn)
{
    m_nCount += bOn ? 1 : -1;
    if (m_nCount > 0 && !m_bActive) {
        m_bActive = true;
        return true;
    }
    if (m_nCount == 0 && m_bActive) {
        m_bActive = false;
        return true;
    }
    return false;
}
