/*
 * Keeps plug-in events in tick order and converts them between the packed PlxEventRecord, the
 * stored CPlxEvent and the model's CEvent. Records pass the checks of ItemFromRecord and model
 * events go through AppendEvent; both then reach Add, which places an item after those of equal
 * time. FillRecord and ToSeqEvent lead back out. SysEx and text payloads are held by shared
 * pointer, and the factory buffer a plug-in reads is made when GetAt needs it. Live items begin at
 * m_nFront, because removal from the front mostly just advances that offset.
 */
#include "engine/MidiEventQueue.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "model/Event.h"
#include "platform/base/CodePage.h"

namespace {

// The plug-in type of an event kind, or -1 when no plug-in event carries it.
int PlxTypeOf(int nKind)
{
    switch (nKind) {
    case CEvent::Note: return kPlxNote;
    case CEvent::KeyAft: return kPlxKeyAftertouch;
    case CEvent::Control: return kPlxController;
    case CEvent::Patch: return kPlxPatch;
    case CEvent::ChanAft: return kPlxChannelAftertouch;
    case CEvent::Wheel: return kPlxWheel;
    case CEvent::Rpn: return kPlxRpn;
    case CEvent::Nrpn: return kPlxNrpn;
    case CEvent::SysxData: return kPlxSysx;
    case CEvent::Text: return kPlxText;
    case CEvent::Lyric: return kPlxLyric;
    // AppendEvent turns this -1 into S_FALSE and adds nothing.
    default: return -1;
    }
}

bool IsPayloadType(DWORD dwType)
{
    return dwType == kPlxSysx || dwType == kPlxText || dwType == kPlxLyric;
}

// The record's fields without its payload, which the caller fills.
void FillRecord(const CPlxEvent& item, PlxEventRecord& r)
{
    // Cleared first, so bytes a type does not use read as 0 instead of the caller's old contents.
    std::memset(r.bytes, 0, sizeof r.bytes);
    // The layout is time at 0, port at 4, channel at 5, type at 6 and the type's own data from 10.
    // ItemFromRecord reads the same offsets, so the two must change together.
    r.SetInt32(0, item.lTime);
    r.bytes[4] = item.bPort;
    r.bytes[5] = item.bChannel;
    r.SetInt32(6, static_cast<LONG>(item.dwType));
    switch (item.dwType) {
    case kPlxNote:
        r.bytes[10] = item.bData1;
        r.bytes[11] = item.bData2;
        r.bytes[12] = item.bData3;
        r.SetInt32(13, static_cast<LONG>(item.dwDuration));
        break;
    case kPlxKeyAftertouch:
    case kPlxController:
        r.bytes[10] = item.bData1;
        r.bytes[11] = item.bData2;
        break;
    case kPlxPatch:
        r.bytes[10] = item.bData1;
        r.bytes[11] = item.bData2;
        r.SetInt16(12, item.wValue1);
        break;
    // The value sits in byte 11, and byte 10 stays 0; ItemFromRecord reads it from 11 as well.
    case kPlxChannelAftertouch: r.bytes[11] = item.bData1; break;
    case kPlxWheel: r.SetInt16(10, item.nValue2); break;
    case kPlxRpn:
    case kPlxNrpn:
        r.SetInt16(10, item.wValue1);
        r.SetInt16(12, item.nValue2);
        break;
    // A track mute has no length, so dwDuration carries its track number.
    case kPlxTrackMute: r.SetInt32(10, static_cast<LONG>(item.dwDuration)); break;
    default: break;
    }
}

bool IsValid7Bit(BYTE b)
{
    return b <= 127;
}

} // namespace

CMidiEventQueue::CMidiEventQueue(CIPlxBufferFactory* pFactory)
    : m_pFactory(pFactory ? pFactory : new CIPlxBufferFactory)
{
    // Only a factory passed in gets a further reference; a new one is kept with the reference it
    // was created with. The destructor's single Release balances both cases.
    if (pFactory)
        pFactory->AddRef();
}

CMidiEventQueue::~CMidiEventQueue()
{
    m_pFactory->Release();
}

HRESULT CMidiEventQueue::QueryInterface(REFIID riid, void** ppvObject)
{
    if (ppvObject && riid == IID_IPlxEventQueue) {
        *ppvObject = static_cast<IPlxEventQueue*>(this);
        AddRef();
        return S_OK;
    }
    return CUnknownImpl::QueryInterface(riid, ppvObject);
}

HRESULT CMidiEventQueue::Add(const PlxEventRecord* pEvent)
{
    if (!pEvent)
        return E_POINTER;
    CPlxEvent item;
    // The record is checked in full before anything is stored, so a bad one leaves the queue as it
    // was.
    const HRESULT hr = ItemFromRecord(*pEvent, item);
    return FAILED(hr) ? hr : Add(item);
}

HRESULT CMidiEventQueue::GetCount(int* pnCount)
{
    if (!pnCount)
        return E_POINTER;
    *pnCount = GetCount();
    return S_OK;
}

HRESULT CMidiEventQueue::GetAt(int nIndex, PlxEventRecord* pOut)
{
    if (!pOut)
        return E_POINTER;
    if (nIndex < 0 || nIndex >= GetCount())
        return E_INVALIDARG;
    // Taken by reference because PayloadBuffer stores the handle in the queued item, and a second
    // GetAt then finds it.
    CPlxEvent& item = m_items[m_nFront + static_cast<size_t>(nIndex)];
    FillRecord(item, *pOut);
    if (IsPayloadType(item.dwType)) {
        // When no buffer can be had the call fails, with the record's other fields already written
        // and its handle still 0.
        const HRESULT hr = PayloadBuffer(item);
        if (FAILED(hr))
            return hr;
        pOut->SetInt32(10, static_cast<LONG>(item.hBuffer));
    }
    return S_OK;
}

HRESULT CMidiEventQueue::GetBufferFactory(IPlxBufferFactory** ppFactory)
{
    if (!ppFactory)
        return E_POINTER;
    // This reference is for the caller to release.
    m_pFactory->AddRef();
    *ppFactory = m_pFactory;
    return S_OK;
}

HRESULT CMidiEventQueue::PayloadBuffer(CPlxEvent& item)
{
    void* pData = nullptr;
    // A handle the factory still knows is used again. Otherwise a new buffer is filled from the
    // payload the item holds.
    if (item.hBuffer && SUCCEEDED(m_pFactory->GetPointer(item.hBuffer, &pData, nullptr)))
        return S_OK;
    PlxBufferHandle h = 0;
    if (item.dwType == kPlxSysx) {
        // A missing payload counts as size 0, and the copy below is then skipped.
        const size_t cb = item.pSysx ? item.pSysx->size() : 0;
        HRESULT hr = m_pFactory->Create(static_cast<unsigned>(cb), &h);
        if (SUCCEEDED(hr))
            hr = m_pFactory->GetPointer(h, &pData, nullptr);
        if (FAILED(hr))
            return hr;
        if (cb)
            std::memcpy(pData, item.pSysx->data(), cb);
    } else {
        // The text, its terminator and one spare character, as plug-ins have always had it.
        const size_t cch = item.pText ? item.pText->size() : 0;
        // Three characters ask for 2 * (3 + 2) = 10 bytes: six of text, two for the terminator and
        // two spare.
        HRESULT hr = m_pFactory->Create(static_cast<unsigned>(2 * (cch + 2)), &h);
        if (SUCCEEDED(hr))
            hr = m_pFactory->GetPointer(h, &pData, nullptr);
        if (FAILED(hr))
            return hr;
        if (cch)
            std::memcpy(pData, item.pText->data(), 2 * cch);
    }
    // Stored only once the buffer is filled, so a failure above leaves the item's handle
    // unchanged.
    item.hBuffer = h;
    return S_OK;
}

HRESULT CMidiEventQueue::ItemFromRecord(const PlxEventRecord& r, CPlxEvent& item)
{
    item.lTime = r.Time();
    item.bPort = r.bytes[4];
    item.bChannel = r.bytes[5];
    item.dwType = r.Type();
    // kPlxTrackMute is the highest type let through; one numbered above it would be refused until
    // this limit is raised.
    if (item.lTime < 0 || item.dwType > kPlxTrackMute)
        return E_INVALIDARG;
    // A track mute's clear mask sits where the channel is, and obeys the same limit.
    if (item.bChannel > 15)
        return E_INVALIDARG;
    const BYTE* d = r.bytes;
    switch (item.dwType) {
    case kPlxNote:
        if (!IsValid7Bit(d[10]) || !IsValid7Bit(d[11]) || !IsValid7Bit(d[12]))
            return E_INVALIDARG;
        item.bData1 = d[10];
        item.bData2 = d[11];
        item.bData3 = d[12];
        item.dwDuration = static_cast<DWORD>(r.Int32(13));
        return S_OK;
    case kPlxKeyAftertouch:
    case kPlxController:
        if (!IsValid7Bit(d[10]) || !IsValid7Bit(d[11]))
            return E_INVALIDARG;
        item.bData1 = d[10];
        item.bData2 = d[11];
        return S_OK;
    case kPlxPatch: {
        const int nBank = r.Int16(12);
        // Byte 11 is the bank select method, 0 to 3. The bank is a 14-bit number, or -1.
        if (!IsValid7Bit(d[10]) || d[11] > 3 || nBank < -1 || nBank > 16383)
            return E_INVALIDARG;
        item.bData1 = d[10];
        item.bData2 = d[11];
        // A bank of -1 is stored as 0xFFFF, and FillRecord writes those 16 bits back, so it reads
        // as -1 again.
        item.wValue1 = static_cast<WORD>(nBank);
        return S_OK;
    }
    case kPlxChannelAftertouch:
        if (!IsValid7Bit(d[11]))
            return E_INVALIDARG;
        item.bData1 = d[11];
        return S_OK;
    case kPlxWheel: {
        const int nValue = r.Int16(10);
        // Records hold the wheel as a signed value with its centre at 0, hence -8192 to 8191.
        if (nValue < -8192 || nValue > 8191)
            return E_INVALIDARG;
        item.nValue2 = static_cast<short>(nValue);
        return S_OK;
    }
    case kPlxRpn:
    case kPlxNrpn: {
        // Read as unsigned, so one comparison also catches negatives: -1 becomes 65535, which is
        // above 16383.
        const WORD wNumber = static_cast<WORD>(r.Int16(10));
        const WORD wValue = static_cast<WORD>(r.Int16(12));
        if (wNumber > 16383 || wValue > 16383)
            return E_INVALIDARG;
        item.wValue1 = wNumber;
        item.nValue2 = static_cast<short>(wValue);
        return S_OK;
    }
    case kPlxTrackMute:
        // The mute bit must be set in exactly one of the two bytes: in the port byte to mute, in
        // the channel byte to unmute. Both or neither is refused.
        if (((item.bPort ^ item.bChannel) & kPlxMuteBit) == 0)
            return E_INVALIDARG;
        item.dwDuration = static_cast<DWORD>(r.Int32(10));
        return S_OK;
    default: break;
    }
    // Payload records: the handle must be a live buffer of this queue's factory.
    const PlxBufferHandle h = static_cast<PlxBufferHandle>(r.Int32(10));
    void* pData = nullptr;
    unsigned cb = 0;
    // The factory also reports the buffer's size, which bounds the reads below.
    if (h == 0 || FAILED(m_pFactory->GetPointer(h, &pData, &cb)))
        return E_INVALIDARG;
    try {
        if (item.dwType == kPlxSysx) {
            const BYTE* pBytes = static_cast<const BYTE*>(pData);
            // The shortest message accepted is F0 F7; testing the size first keeps both byte reads
            // inside the buffer.
            if (cb < 2 || pBytes[0] != 0xF0 || pBytes[cb - 1] != 0xF7)
                return E_INVALIDARG;
            // The item gets its own copy, from which PayloadBuffer can rebuild the buffer should
            // the handle no longer be known.
            item.pSysx = std::make_shared<const std::vector<BYTE>>(pBytes, pBytes + cb);
        } else {
            // Texts are read as 16-bit units; the terminator must lie within the buffer.
            std::u16string text(cb / 2, u'\0');
            // An odd last byte is left out: 7 bytes give 3 units. A buffer of 0 or 1 byte gives
            // none, so no terminator is found and the record is refused.
            std::memcpy(text.data(), pData, text.size() * 2);
            const size_t nEnd = text.find(u'\0');
            if (nEnd == std::u16string::npos)
                return E_INVALIDARG;
            text.resize(nEnd);
            item.pText = std::make_shared<const std::u16string>(std::move(text));
        }
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    // Keeping the plug-in's handle lets GetAt hand the same buffer back while it lives.
    item.hBuffer = h;
    return S_OK;
}

HRESULT CMidiEventQueue::AppendEvent(const CEvent& event, int nPort)
{
    const int nType = PlxTypeOf(event.GetKind());
    // S_FALSE is a success code, so a caller testing with FAILED goes on past events that plug-ins
    // have no type for.
    if (nType < 0)
        return S_FALSE;
    CPlxEvent item;
    item.lTime = event.GetTickTime();
    item.bPort = static_cast<BYTE>(nPort);
    item.bChannel = event.IsChannelEvent() ? static_cast<BYTE>(event.GetChannel()) : 0;
    item.dwType = static_cast<DWORD>(nType);
    switch (nType) {
    case kPlxNote:
        item.bData1 = static_cast<BYTE>(event.GetKey());
        item.bData2 = static_cast<BYTE>(event.GetVelocity());
        // dwDuration is unsigned, so a negative length is raised to 0; -1 would otherwise become
        // 4294967295.
        item.dwDuration = static_cast<DWORD>(std::max(0, event.GetDuration()));
        break;
    case kPlxKeyAftertouch:
        item.bData1 = static_cast<BYTE>(event.GetKey());
        item.bData2 = static_cast<BYTE>(event.GetPressure());
        break;
    case kPlxController:
        item.bData1 = static_cast<BYTE>(event.GetControlNum());
        item.bData2 = static_cast<BYTE>(event.GetControlValue());
        break;
    case kPlxPatch:
        item.bData1 = static_cast<BYTE>(event.GetPatch());
        item.bData2 = static_cast<BYTE>(event.GetBankSelMethod());
        item.wValue1 = static_cast<WORD>(event.GetBank());
        break;
    case kPlxChannelAftertouch: item.bData1 = static_cast<BYTE>(event.GetPressure()); break;
    // The model's wheel runs from 0 to 16383, so 0 becomes -8192, 8192 becomes 0 and 16383 becomes
    // 8191.
    case kPlxWheel: item.nValue2 = static_cast<short>(event.GetWheelValue() - 8192); break;
    case kPlxRpn:
    case kPlxNrpn:
        item.wValue1 = static_cast<WORD>(event.GetControlNum());
        item.nValue2 = static_cast<short>(event.GetControlValue());
        break;
    case kPlxSysx:
        try {
            const BYTE* pBytes = event.GetSysxBytes();
            // Without bytes both ends of the range are null, which gives an empty payload and no
            // read.
            item.pSysx = std::make_shared<const std::vector<BYTE>>(
                pBytes, pBytes ? pBytes + event.GetSysxLength() : pBytes);
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
        break;
    // PlxTypeOf leaves only text and lyric for this branch. The model's UTF-8 is turned into the
    // 16-bit units that plug-ins read.
    default:
        try {
            item.pText = std::make_shared<const std::u16string>(Utf8ToUtf16(event.GetText()));
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
        break;
    }
    return Add(item);
}

void CMidiEventQueue::ToSeqEvent(CEvent& out, int nIndex) const
{
    const CPlxEvent& item = GetAt(nIndex);
    // Built in a local and assigned at the end, so nothing of out's former contents survives.
    CEvent e;
    switch (item.dwType) {
    case kPlxNote:
        e.SetKind(CEvent::Note, 0);
        e.SetKey(item.bData1);
        e.SetVelocity(item.bData2);
        e.SetDuration(static_cast<int>(item.dwDuration));
        break;
    case kPlxKeyAftertouch: e.InitChannelEvent(CEvent::KeyAft, item.bData1, item.bData2); break;
    case kPlxController: e.InitChannelEvent(CEvent::Control, item.bData1, item.bData2); break;
    case kPlxPatch:
        e.InitChannelEvent(CEvent::Patch, item.wValue1, item.bData1);
        e.SetBankSelMethod(item.bData2);
        break;
    case kPlxChannelAftertouch: e.InitValueEvent(CEvent::ChanAft, item.bData1); break;
    // Undoes the shift made in AppendEvent: -8192 gives 0 and 8191 gives 16383. The mask holds the
    // result to 14 bits.
    case kPlxWheel: e.InitValueEvent(CEvent::Wheel, (item.nValue2 + 8192) & 0x3FFF); break;
    case kPlxRpn:
    case kPlxNrpn:
        e.InitChannelEvent(item.dwType == kPlxRpn ? CEvent::Rpn : CEvent::Nrpn, item.wValue1 & 0x3FFF,
                           item.nValue2 & 0x3FFF);
        break;
    case kPlxSysx:
        // The model keeps a message's true length, however long.
        e.InitSysxData(CEvent::SysxData, item.pSysx ? item.pSysx->data() : nullptr,
                       item.pSysx ? static_cast<int>(item.pSysx->size()) : 0);
        break;
    case kPlxText:
    case kPlxLyric:
        e.InitTextEvent(item.dwType == kPlxText ? CEvent::Text : CEvent::Lyric,
                        item.pText ? Utf16ToUtf8(*item.pText).c_str() : "");
        break;
    // A track mute has no case above, so out becomes a newly constructed event with the tick time
    // set.
    default: break;
    }
    if (e.IsChannelEvent())
        e.SetChannel(item.bChannel & 0x0F);
    e.SetTimeFromTickValue(item.lTime);
    out = e;
}

HRESULT CMidiEventQueue::AddTrackMuteEvent(bool bMute, LONG lTick, int nTrack)
{
    CPlxEvent item;
    item.lTime = lTick;
    item.dwType = kPlxTrackMute;
    // Sets the bit in one byte and clears the other, the form ItemFromRecord demands of a
    // plug-in's record.
    item.bPort = bMute ? kPlxMuteBit : 0;
    item.bChannel = bMute ? 0 : kPlxMuteBit;
    item.dwDuration = static_cast<DWORD>(nTrack);
    return Add(item);
}

bool CMidiEventQueue::Reserve(int nMore)
{
    // The size includes removed items still lying ahead of m_nFront, because they take up room
    // too.
    if (nMore < 0 || m_items.size() + static_cast<size_t>(nMore) > static_cast<size_t>(kMaxCount))
        return false;
    const size_t n = m_items.size() + static_cast<size_t>(nMore);
    // Rounds to the next whole step above n, so at least one slot stays spare even when n is an
    // exact multiple.
    const size_t nNeeded = (n + kGrowStep) / kGrowStep * kGrowStep;
    if (m_items.capacity() < nNeeded) {
        // Half as much again, in whole steps: growing by one step at a time would copy a long
        // queue over and over (a million appends, thousands of copies).
        const size_t nGrown = (m_items.capacity() * 3 / 2 + kGrowStep - 1) / kGrowStep * kGrowStep;
        try {
            // Takes the larger of the need and the growth, but no more than one slot beyond
            // kMaxCount.
            m_items.reserve(std::min(std::max(nNeeded, nGrown), static_cast<size_t>(kMaxCount) + 1));
        } catch (const std::bad_alloc&) {
            return false;
        } catch (const std::length_error&) {
            return false;
        }
    }
    return true;
}

HRESULT CMidiEventQueue::Add(const CPlxEvent& item)
{
    // Room is made first, so a failure changes no item. The reserve may move the array, so item
    // must not refer to an element of this queue.
    if (!Reserve(1))
        return E_OUTOFMEMORY;
    // Within the reserved room neither insertion allocates.
    if (IsEmpty() || m_items.back().lTime <= item.lTime) {
        m_items.push_back(item);
        return S_OK;
    }
    // Finds the first item later than the new one: among times 0, 10, 10, 20 a new 10 goes in at
    // index 3. The search starts at m_nFront so that it cannot land among removed items.
    const auto it = std::upper_bound(m_items.begin() + static_cast<std::ptrdiff_t>(m_nFront), m_items.end(),
                                     item.lTime, [](LONG lTime, const CPlxEvent& e) { return lTime < e.lTime; });
    m_items.insert(it, item);
    return S_OK;
}

bool CMidiEventQueue::InsertAt(int nIndex, const PlxEventRecord* pRecord, int nCount)
{
    // An index equal to the count is allowed and appends. The time is not compared with the
    // neighbours', so the caller must choose an index that keeps the order Add's search depends
    // on.
    if (!pRecord || nIndex < 0 || nIndex > GetCount() || nCount < 0)
        return false;
    CPlxEvent item;
    // The record is checked once, and its nCount copies then share one payload. A count of 0
    // succeeds and inserts nothing.
    if (FAILED(ItemFromRecord(*pRecord, item)) || !Reserve(nCount))
        return false;
    // Within the reserved room the insertion does not allocate.
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(m_nFront + static_cast<size_t>(nIndex)),
                   static_cast<size_t>(nCount), item);
    return true;
}

void CMidiEventQueue::RemoveRange(int nIndex, int nCount)
{
    const int nAvailable = GetCount() - nIndex;
    if (nIndex < 0 || nCount <= 0 || nAvailable <= 0)
        return;
    // With 10 items, index 8 and count 5, only the last 2 are removed.
    nCount = std::min(nCount, nAvailable);
    if (nIndex > 0) {
        const auto first = m_items.begin() + static_cast<std::ptrdiff_t>(m_nFront + static_cast<size_t>(nIndex));
        m_items.erase(first, first + nCount);
        return;
    }
    // Emptying through RemoveAll also puts m_nFront back to 0.
    if (nCount == GetCount()) {
        RemoveAll();
        return;
    }
    // The skipped items are not destroyed yet, so they hold their payloads until the gap is closed
    // or the queue is cleared.
    m_nFront += static_cast<size_t>(nCount);
    // A queue that never runs dry (the output queues run ahead of the buffers) would grow
    // without end; once the removed part outweighs the rest, close the gap.
    if (m_nFront >= 64 && m_nFront * 2 >= m_items.size()) {
        // With 64 items removed this happens when the vector holds 128 or fewer; with 1000 it
        // waits until 500 are removed.
        m_items.erase(m_items.begin(), m_items.begin() + static_cast<std::ptrdiff_t>(m_nFront));
        m_nFront = 0;
    }
}

void CMidiEventQueue::RemoveIf(const std::function<bool(const CPlxEvent&)>& pred)
{
    const auto first = m_items.begin() + static_cast<std::ptrdiff_t>(m_nFront);
    // Starting at m_nFront keeps removed items from the predicate, and the items that stay keep
    // their order.
    m_items.erase(std::remove_if(first, m_items.end(), pred), m_items.end());
}

void CMidiEventQueue::RemoveAll()
{
    m_items.clear();
    // The offset has to go with the items, or the next one added would lie before the live range.
    m_nFront = 0;
}

void CMidiEventQueue::Swap(CMidiEventQueue& other)
{
    m_items.swap(other.m_items);
    // The offset describes the vector it came with, so the two must change hands together.
    std::swap(m_nFront, other.m_nFront);
}
