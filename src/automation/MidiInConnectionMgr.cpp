/*
 * Files MIDI input connections in tables, one per kind of address, and routes each incoming
 * message to the connections filed under its key. A key is built from channel and number, or from
 * the start of a system-exclusive prefix, and connections that share a key occupy consecutive
 * indexes from 0. Small bit masks reject unaddressed messages before a table is searched.
 * Note-offs are taken from the raw message in OnShortMsg; other input arrives through OnEvent,
 * which also records what came last and feeds the system-exclusive learning. m_lock guards tables,
 * last message and learning, while m_observeLock guards only the observer registration.
 */
#include "automation/MidiInConnectionMgr.h"

#include <algorithm>
#include <new>

#include "automation/MidiInConnection.h"
#include "automation/ParamLinks.h"
#include "model/Event.h"
#include "model/ShortMsg.h"

namespace {

// A table key keeps its address in the low 24 bits and the index among connections of the same
// address above them. The largest channel key, channel 15 with a 16-bit number, is 0xFFFFF and so
// stays clear of the index.
constexpr int kCollisionShift = 24;

// The exclusive-or of the first nCount bytes, each as its low 7 bits, so a prefix and a
// received message (whose data bytes are 7-bit) hash alike.
DWORD SysxHash(const BYTE* pBytes, int nCount)
{
    // The result is 0..127 and does not depend on byte order, so different prefixes can share a
    // hash; OnSysxMessage has to confirm the match. The bytes F0 41 10 give 70 ^ 41 ^ 10 = 21
    // (hex).
    DWORD dwHash = 0;
    for (int i = 0; i < nCount; ++i)
        dwHash ^= pBytes[i] & 0x7F;
    return dwHash;
}

DWORD ChannelKey(int nChannel, int nNumber)
{
    // Filing and dispatch must build the key the same way: controller 7 on channel 2 is 0x20007 in
    // both.
    return static_cast<DWORD>(nChannel) << 16 | static_cast<DWORD>(nNumber);
}

// The mask bit of a number in groups of 2^nShift.
int MaskBit(int nNumber, int nShift)
{
    // Shift 2 spreads 0..127 over 32 groups of four, so number 7 uses bit 1; shift 9 spreads
    // 0..16383 over 32 groups of 512, so number 1000 also uses bit 1. The & 31 keeps larger
    // numbers within the 32-bit mask.
    return (nNumber >> nShift) & 31;
}

}   // namespace

CMidiInConnectionMgr::~CMidiInConnectionMgr()
{
    // Observation ends before m_lock is taken, so this thread does not hold both locks at once.
    StopObserving();
    std::lock_guard lock(m_lock);
    for (CTable& table : m_tables) {
        for (int i = 0; i < table.entries.GetCount(); ++i) {
            CMidiInConnection* pConnection = table.entries.GetAt(i);
            DetachFromParam(pConnection);
            // Its owner may keep it: it must not call back into a manager that is gone.
            pConnection->DetachManager();
            // One Release per entry matches the AddRef made when the entry was added; a connection
            // filed on sixteen channels is met sixteen times. The release comes last because it
            // may destroy the connection.
            pConnection->Release();
        }
        table.entries.RemoveAll();
    }
}

HRESULT CMidiInConnectionMgr::PlaceOf(CMidiInConnection* pConnection, CPlace* pPlace)
{
    using Conn = CMidiInConnection;
    // The place is worked out from the record as it is now. A filed connection must therefore
    // leave the tables before its kind, channel, number or prefix changes, or removal would look
    // under the wrong key.
    std::lock_guard lock(pConnection->m_lock);
    const CMidiConnectionRecord& r = pConnection->m_record;
    const int nChannel = r.nChannel;
    CPlace& place = *pPlace;
    switch (r.nMsgType) {
    case Conn::kController:
        place = {kControllers, ChannelKey(nChannel, r.nControllerNum), MaskBit(r.nControllerNum, 2), nChannel};
        break;
    case Conn::kRpn:
        place = {kRpns, ChannelKey(nChannel, r.nRpnNum), MaskBit(r.nRpnNum, 9), nChannel};
        break;
    case Conn::kNrpn:
        place = {kNrpns, ChannelKey(nChannel, r.nNrpnNum), MaskBit(r.nNrpnNum, 9), nChannel};
        break;
    case Conn::kNoteToggle:
    case Conn::kNoteMomentary: {
        const int nKey = r.nNoteKey & 0xFF;
        place = {kNotes, ChannelKey(nChannel, nKey), MaskBit(nKey, 2), nChannel};
        break;
    }
    case Conn::kPitchWheel:
        // Wheel and channel aftertouch messages carry no number, so the channel alone is the key
        // and dispatch tests only the channel mask.
        place = {kWheels, static_cast<DWORD>(nChannel), 0, nChannel};
        break;
    case Conn::kChannelAftertouch:
        place = {kAftertouch, static_cast<DWORD>(nChannel), 0, nChannel};
        break;
    case Conn::kSysxByte:
    case Conn::kSysxMsbFirst:
    case Conn::kSysxLsbFirst: {
        // The short table is keyed by the prefix's second byte: a shorter prefix has none.
        const std::vector<BYTE>& prefix = r.sysxPrefix;
        const int nLength = static_cast<int>(prefix.size());
        if (nLength < 2)
            return E_INVALIDARG;
        DWORD dwKey = prefix[1];
        ETable eTable = kSysxShort;
        // Only the first nine bytes choose the entry: a 12-byte prefix is filed under the hash of
        // its first nine. Prefixes of two to six bytes stay in the short table.
        if (nLength >= 9) {
            eTable = kSysx9;
            dwKey = SysxHash(prefix.data(), 9);
        } else if (nLength == 8) {
            eTable = kSysx8;
            dwKey = SysxHash(prefix.data(), 8);
        } else if (nLength == 7) {
            eTable = kSysx7;
            dwKey = SysxHash(prefix.data(), 7);
        }
        // Channel -1 tells CountLocked to leave the channel counts alone, and the early return
        // skips the channel check below.
        place = {eTable, dwKey, MaskBit(static_cast<int>(dwKey), 2), -1};
        return S_OK;
    }
    default:
        return E_NOTIMPL;
    }
    // Dispatch only sees MIDI channels; a key for another would never be reached.
    return nChannel <= 15 ? S_OK : E_INVALIDARG;
}

CMidiInConnection* CMidiInConnectionMgr::LookupLocked(const CTable& table, DWORD dwKey, int nIndex)
{
    // Counts searches that find nothing too, so the total shows how much work the masks save.
    ++m_nLookups;
    CMidiInConnection* pConnection = nullptr;
    // Index 1 of key 0x20007 is looked up as 0x1020007. Null means the end of the key's run, and
    // callers stop there. No reference is added for the caller.
    table.entries.Lookup(dwKey | static_cast<DWORD>(nIndex) << kCollisionShift, &pConnection);
    return pConnection;
}

void CMidiInConnectionMgr::CountLocked(const CPlace& place, int nStep)
{
    // Counts stand behind the mask bits because several entries can share one. Controllers 4 and 7
    // both use bit 1; removing one lowers the count from 2 to 1 and the bit must stay set for the
    // other.
    CTable& table = m_tables[place.eTable];
    if (TableHasNumberMask(place.eTable)) {
        const int nCount = table.numberCounts[place.nMaskNumber] += nStep;
        const DWORD dwBit = DWORD{1} << place.nMaskNumber;
        table.dwNumberMask = nCount > 0 ? table.dwNumberMask | dwBit : table.dwNumberMask & ~dwBit;
    }
    if (place.nChannel >= 0) {
        const int nCount = table.channelCounts[place.nChannel] += nStep;
        const WORD wBit = static_cast<WORD>(1u << place.nChannel);
        table.wChannelMask = static_cast<WORD>(nCount > 0 ? table.wChannelMask | wBit : table.wChannelMask & ~wBit);
    }
}

HRESULT CMidiInConnectionMgr::AddToTableLocked(CMidiInConnection* pConnection)
{
    CPlace place;
    const HRESULT hr = PlaceOf(pConnection, &place);
    if (FAILED(hr))
        return hr;
    CTable& table = m_tables[place.eTable];
    // Takes the first free index of the key. Since a key's entries have no gaps, a connection
    // already filed there is met before the free index and gives E_FAIL; a key with kMaxPerKey
    // entries gives E_OUTOFMEMORY.
    for (int i = 0; i < kMaxPerKey; ++i) {
        CMidiInConnection* pFiled = nullptr;
        const DWORD dwKey = place.dwKey | static_cast<DWORD>(i) << kCollisionShift;
        if (!table.entries.Lookup(dwKey, &pFiled)) {
            if (!table.entries.Insert(dwKey, pConnection))
                return E_OUTOFMEMORY;
            // Counts and reference change only after the insert has succeeded, so a failed insert
            // leaves nothing to undo.
            CountLocked(place, +1);
            pConnection->AddRef();
            return S_OK;
        }
        if (pFiled == pConnection)
            return E_FAIL;
    }
    return E_OUTOFMEMORY;
}

HRESULT CMidiInConnectionMgr::RemoveFromTableLocked(CMidiInConnection* pConnection)
{
    CPlace place;
    const HRESULT hr = PlaceOf(pConnection, &place);
    if (FAILED(hr))
        return hr;
    CTable& table = m_tables[place.eTable];
    const auto keyAt = [&](int i) { return place.dwKey | static_cast<DWORD>(i) << kCollisionShift; };
    int nIndex = 0;
    CMidiInConnection* pFiled = nullptr;
    // Walks the key's run until the connection is found, the run ends or the index limit is
    // reached; the last two give E_FAIL and change nothing.
    while (nIndex < kMaxPerKey && table.entries.Lookup(keyAt(nIndex), &pFiled) && pFiled != pConnection)
        ++nIndex;
    if (nIndex == kMaxPerKey || pFiled != pConnection)
        return E_FAIL;
    // The later entries of the key move down one index, so the key stays contiguous.
    CMidiInConnection* pNext = nullptr;
    while (nIndex + 1 < kMaxPerKey && table.entries.Lookup(keyAt(nIndex + 1), &pNext)) {
        table.entries.SetAt(keyAt(nIndex), pNext);
        ++nIndex;
    }
    // With A, B and C at 0, 1 and 2, removing A writes B to 0 and C to 1, and the leftover index 2
    // is dropped here. A gap would end the dispatch loops early and hide the connections behind
    // it.
    table.entries.RemoveKey(keyAt(nIndex));
    CountLocked(place, -1);
    pConnection->Release();
    return S_OK;
}

HRESULT CMidiInConnectionMgr::AddToTable(CMidiInConnection* pConnection)
{
    if (!pConnection)
        return E_POINTER;
    std::lock_guard lock(m_lock);
    // Files one entry for the connection's current channel and, unlike AddConnection, does not
    // mark the connection registered.
    return AddToTableLocked(pConnection);
}

HRESULT CMidiInConnectionMgr::RemoveFromTable(CMidiInConnection* pConnection)
{
    if (!pConnection)
        return E_POINTER;
    std::lock_guard lock(m_lock);
    return RemoveFromTableLocked(pConnection);
}

HRESULT CMidiInConnectionMgr::AddConnection(CMidiInConnection* pConnection)
{
    if (!pConnection)
        return E_POINTER;
    std::lock_guard lock(m_lock);
    // One entry is enough for a single channel, and for the system-exclusive kinds, whose place
    // has no channel. Other all-channel connections need one entry for each of the sixteen
    // channels.
    if (!pConnection->IsAllChannels() || !pConnection->IsContinuousKind()) {
        const HRESULT hr = AddToTableLocked(pConnection);
        if (SUCCEEDED(hr))
            pConnection->MarkRegistered(TRUE);
        return hr;
    }
    HRESULT hr = S_OK;
    int nChannel = 0;
    for (; nChannel < 16; ++nChannel) {
        // The record's channel is changed because PlaceOf reads it from there. The qualified call
        // bypasses the connection's own SetChannel, which would re-file a registered connection
        // through this manager.
        pConnection->CBaseMidiConnection::SetChannel(static_cast<WORD>(nChannel));
        hr = AddToTableLocked(pConnection);
        if (FAILED(hr))
            break;
    }
    // nChannel is the channel that failed: a failure at 5 takes back 0 to 4. The channel then ends
    // at 15, as it does after a success.
    if (FAILED(hr)) {
        // A connection marked unregistered must not keep receiving on the channels it got.
        for (int nAdded = 0; nAdded < nChannel; ++nAdded) {
            pConnection->CBaseMidiConnection::SetChannel(static_cast<WORD>(nAdded));
            RemoveFromTableLocked(pConnection);
        }
        pConnection->CBaseMidiConnection::SetChannel(15);
        return hr;
    }
    pConnection->MarkRegistered(TRUE);
    return S_OK;
}

HRESULT CMidiInConnectionMgr::RemoveConnection(CMidiInConnection* pConnection)
{
    if (!pConnection)
        return E_POINTER;
    std::lock_guard lock(m_lock);
    if (!pConnection->IsAllChannels() || !pConnection->IsContinuousKind()) {
        const HRESULT hr = RemoveFromTableLocked(pConnection);
        if (SUCCEEDED(hr))
            pConnection->MarkRegistered(FALSE);
        return hr;
    }
    // Each pass sets the channel its entry was filed under, so PlaceOf finds the same key again.
    // The caller needs a reference of its own, because the connection is still used after the
    // tables have released theirs.
    for (int nChannel = 0; nChannel < 16; ++nChannel) {
        pConnection->CBaseMidiConnection::SetChannel(static_cast<WORD>(nChannel));
        if (FAILED(RemoveFromTableLocked(pConnection)))
            return E_FAIL;
    }
    pConnection->MarkRegistered(FALSE);
    return S_OK;
}

BOOL CMidiInConnectionMgr::StartObserving()
{
    std::lock_guard lock(m_observeLock);
    return StartObservingLocked();
}

BOOL CMidiInConnectionMgr::StartObservingLocked()
{
    // The observer is added at most once until StopObserving; after a failed attempt the flag
    // stays false, so the next call tries again.
    if (!m_bObserverAdded)
        m_bObserverAdded = CMidiInputMonitor::AddObserver(this) != FALSE;
    return m_bObserverAdded ? TRUE : FALSE;
}

void CMidiInConnectionMgr::StopObserving()
{
    std::lock_guard lock(m_observeLock);
    if (m_bObserverAdded)
        CMidiInputMonitor::RemoveObserver(this);
    m_bObserverAdded = false;
}

HRESULT CMidiInConnectionMgr::Activate()
{
    std::lock_guard lock(m_observeLock);
    if (m_bObservationWanted)
        return S_OK;
    if (!StartObservingLocked())
        return E_FAIL;
    // Set only once observing has started, so a failed Activate can be repeated.
    m_bObservationWanted = true;
    return S_OK;
}

void CMidiInConnectionMgr::OnShortMsg(DWORD dwMessage)
{
    const int nStatus = MidiKindOf(static_cast<int>(dwMessage));
    const int nChannel = MidiChannelOf(static_cast<int>(dwMessage));
    const int nKey = (dwMessage >> 8) & 0x7F;
    const int nVelocity = (dwMessage >> 16) & 0x7F;
    // A note-on with velocity 0 is a note-off by MIDI convention: status 90, key 3C, velocity 00
    // releases key 60 on the first channel.
    if (nStatus == kMidiNoteOff || (nStatus == kMidiNoteOn && nVelocity == 0)) {
        std::lock_guard lock(m_lock);
        // kNoteToggle stands for notes in general here; the message does not tell a toggle from a
        // momentary connection.
        m_last.nKind = CBaseMidiConnection::kNoteToggle;
        m_last.nChannel = nChannel;
        m_last.nNoteKey = nKey;
        const CTable& table = m_tables[kNotes];
        if ((table.dwNumberMask >> MaskBit(nKey, 2) & 1) && (table.wChannelMask >> nChannel & 1)) {
            for (int i = 0; i < kMaxPerKey; ++i) {
                CMidiInConnection* pConnection = LookupLocked(table, ChannelKey(nChannel, nKey), i);
                if (!pConnection)
                    break;
                pConnection->OnNoteOff(nKey, nChannel);
            }
        }
    }
    // The lock ended with the block above, so the base class runs without it; OnEvent takes it for
    // itself.
    CEventObserver::OnShortMsg(dwMessage);
}

void CMidiInConnectionMgr::DispatchShortLocked(ETable eTable, DWORD dwKey, CEvent& event)
{
    const CTable& table = m_tables[eTable];
    // Each connection of the key gets the event and its result is ignored, whereas a
    // system-exclusive message stops at the first connection that accepts it.
    for (int i = 0; i < kMaxPerKey; ++i) {
        CMidiInConnection* pConnection = LookupLocked(table, dwKey, i);
        if (!pConnection)
            return;
        pConnection->OnShortMessage(event);
    }
}

void CMidiInConnectionMgr::OnEvent(CEvent& event)
{
    // The lock is held through the whole dispatch, so connections cannot be filed or removed by
    // another thread while a key's run is walked.
    std::lock_guard lock(m_lock);
    const int nKind = event.GetKind();
    const int n = event.GetChannel();
    // Whether a table's masks let a message of this number group and channel through.
    const auto passes = [&](ETable eTable, int nMaskBit) {
        const CTable& table = m_tables[eTable];
        // The two masks are tested separately, so a pass is only a maybe: with controller 7 filed
        // on channel 0 and controller 20 on channel 3, controller 7 on channel 3 passes and the
        // lookup then finds nothing.
        return (table.dwNumberMask >> nMaskBit & 1) && (table.wChannelMask >> n & 1);
    };
    switch (nKind) {
    case CEvent::Wheel:
        // Here and in the cases below, m_last is written before the masks are tested, so input
        // that no connection is filed for is still reported by GetLastReceived.
        m_last.nKind = CBaseMidiConnection::kPitchWheel;
        m_last.nChannel = n;
        if (m_tables[kWheels].wChannelMask >> n & 1)
            DispatchShortLocked(kWheels, static_cast<DWORD>(n), event);
        return;
    case CEvent::ChanAft:
        m_last.nKind = CBaseMidiConnection::kChannelAftertouch;
        m_last.nChannel = n;
        if (m_tables[kAftertouch].wChannelMask >> n & 1)
            DispatchShortLocked(kAftertouch, static_cast<DWORD>(n), event);
        return;
    case CEvent::Control: {
        const int c = event.GetControlNum();
        m_last.nKind = CBaseMidiConnection::kController;
        m_last.nChannel = n;
        m_last.nControllerNum = c;
        if (passes(kControllers, MaskBit(c, 2)))
            DispatchShortLocked(kControllers, ChannelKey(n, c), event);
        return;
    }
    case CEvent::Rpn: {
        // A data-entry MSB that an LSB may still complete is not a value yet.
        BOOL bIncomplete = FALSE;
        event.GetControlValue(&bIncomplete);
        // Returning here also leaves m_last as it was, so an unfinished value is not reported as
        // received.
        if (bIncomplete)
            return;
        const int r = event.GetControlNum();
        m_last.nKind = CBaseMidiConnection::kRpn;
        m_last.nChannel = n;
        m_last.nRpnNum = r;
        if (passes(kRpns, MaskBit(r, 9)))
            DispatchShortLocked(kRpns, ChannelKey(n, r), event);
        return;
    }
    case CEvent::Nrpn: {
        const int r = event.GetControlNum();
        m_last.nKind = CBaseMidiConnection::kNrpn;
        m_last.nChannel = n;
        m_last.nNrpnNum = r;
        if (passes(kNrpns, MaskBit(r, 9)))
            DispatchShortLocked(kNrpns, ChannelKey(n, r), event);
        return;
    }
    case CEvent::Note: {
        const int k = event.GetKey();
        m_last.nKind = CBaseMidiConnection::kNoteToggle;
        m_last.nChannel = n;
        m_last.nNoteKey = k;
        if (passes(kNotes, MaskBit(k, 2)))
            DispatchShortLocked(kNotes, ChannelKey(n, k), event);
        return;
    }
    case CEvent::SysxData:
        // Learning only looks at the message; it is dispatched afterwards just the same.
        if (m_bLearning)
            LearnLocked(event.GetSysxBytes(), event.GetSysxLength());
        DispatchSysxLocked(event);
        return;
    default:
        return;
    }
}

bool CMidiInConnectionMgr::OfferSysxLocked(ETable eTable, DWORD dwKey, CEvent& event)
{
    const CTable& table = m_tables[eTable];
    if (!(table.dwNumberMask >> MaskBit(static_cast<int>(dwKey), 2) & 1))
        return false;
    for (int i = 0; i < kMaxPerKey; ++i) {
        CMidiInConnection* pConnection = LookupLocked(table, dwKey, i);
        if (!pConnection)
            return false;
        // Connections with different prefixes can share a key, so each is asked in turn. The first
        // to return TRUE ends the search, and a suspended connection with the right layout does so
        // too.
        if (pConnection->OnSysxMessage(event))
            return true;
    }
    return false;
}

void CMidiInConnectionMgr::DispatchSysxLocked(CEvent& event)
{
    const BYTE* b = event.GetSysxBytes();
    const int nLength = event.GetSysxLength();
    if (!b || nLength < 2)
        return;
    // Longer prefixes first: a message that fits a 9-byte prefix may also start like a
    // shorter one.
    if (nLength > 10 && OfferSysxLocked(kSysx9, SysxHash(b, 9), event))
        return;
    // Each length test asks for at least two bytes beyond the prefix: a 10-byte message is tried
    // against 8-byte and 7-byte prefixes but not 9-byte ones.
    if (nLength > 9 && OfferSysxLocked(kSysx8, SysxHash(b, 8), event))
        return;
    if (nLength > 8 && OfferSysxLocked(kSysx7, SysxHash(b, 7), event))
        return;
    // The second byte is used unmasked, exactly as PlaceOf files it.
    OfferSysxLocked(kSysxShort, b[1], event);
}

void CMidiInConnectionMgr::LearnLocked(const BYTE* pBytes, int nLength)
{
    if (!pBytes || nLength <= 0)
        return;
    try {
        // The bytes are copied because later messages are compared with them after this event is
        // over.
        LearnFromLocked(std::vector<BYTE>(pBytes, pBytes + nLength));
    } catch (const std::bad_alloc&) {
        // Learning starts over from the next message.
        m_previous.clear();
        m_older.clear();
    }
}

void CMidiInConnectionMgr::LearnFromLocked(const std::vector<BYTE>& message)
{
    const std::vector<BYTE>& p = m_previous;
    // The state moves at most one step per message: two messages of equal length show where the
    // value sits, and for a two-byte value three messages in steady motion show its byte order.
    switch (m_nLearnState) {
    case kLearnWaiting: {
        // The first message ends here, as nothing is stored yet. A message of another length is
        // not compared either, but still becomes the previous one below.
        if (p.size() != message.size())
            break;
        const auto mismatch = std::mismatch(message.begin(), message.end(), p.begin());
        if (mismatch.first == message.end())
            break;
        const size_t k = static_cast<size_t>(mismatch.first - message.begin());
        // Written before the tail is checked, so while the state is still waiting the prefix may
        // come from a pair that did not fit. It is meaningful once the state has moved on.
        m_learnedPrefix.assign(message.begin(), message.begin() + static_cast<std::ptrdiff_t>(k));
        const auto sameFrom = [&](size_t nFrom) {
            return nFrom <= message.size() && std::equal(message.begin() + static_cast<std::ptrdiff_t>(nFrom),
                                                         message.end(), p.begin() + static_cast<std::ptrdiff_t>(nFrom));
        };
        // Previous 41 10 05 20 and new 41 10 06 20 differ at k = 2: the prefix is 41 10, the
        // suffix 20, and the value one byte. A difference in the last byte leaves an empty tail,
        // which counts as equal and gives an empty suffix.
        if (sameFrom(k + 1)) {
            m_learnedSuffix.assign(message.begin() + static_cast<std::ptrdiff_t>(k + 1), message.end());
            m_nLearnState = kLearnedOneByte;
        } else if (sameFrom(k + 2)) {
            m_learnedSuffix.assign(message.begin() + static_cast<std::ptrdiff_t>(k + 2), message.end());
            m_nLearnState = kLearnedTwoBytes;
        }
        break;
    }
    case kLearnedOneByte:
        // The message that settles the layout changes only the state; the kind reaches m_last with
        // the next system-exclusive message, so GetLastKind follows GetLearnState by one message.
        m_last.nKind = CBaseMidiConnection::kSysxByte;
        break;
    case kLearnedTwoBytes: {
        const size_t q = m_learnedPrefix.size();
        const std::vector<BYTE>& o = m_older;
        // The stored messages may have other lengths than this one, so all three must reach past
        // both value bytes before they are read.
        if (message.size() < q + 2 || p.size() < q + 2 || o.size() < q + 2)
            break;
        // The three latest values, newest first, read with the high byte at nHigh.
        const auto run = [&](size_t nHigh, size_t nLow) {
            const int v0 = message[q + nHigh] * 128 + message[q + nLow];
            const int v1 = p[q + nHigh] * 128 + p[q + nLow];
            const int v2 = o[q + nHigh] * 128 + o[q + nLow];
            return (v0 > v1 && v1 > v2) || (v0 < v1 && v1 < v2);
        };
        // Values 10 7F, 11 00, 11 01 (hex, oldest first) read high byte first as 2175, 2176, 2177,
        // a steady rise. Low byte first they are 16272, 17, 145, which is no run. Equal neighbours
        // are no run either, and if neither order fits, the next message is tried.
        if (run(0, 1))
            m_nLearnState = kLearnedMsbFirst;
        else if (run(1, 0))
            m_nLearnState = kLearnedLsbFirst;
        break;
    }
    case kLearnedMsbFirst:
        m_last.nKind = CBaseMidiConnection::kSysxMsbFirst;
        break;
    case kLearnedLsbFirst:
        m_last.nKind = CBaseMidiConnection::kSysxLsbFirst;
        break;
    default:
        break;
    }
    // The history moves on only after the switch, because p and o refer to these members. Older
    // must take the previous message before that one is overwritten.
    if (!m_previous.empty())
        m_older = m_previous;
    m_previous = message;
}

CMidiInConnectionMgr::CLastReceived CMidiInConnectionMgr::GetLastReceived()
{
    std::lock_guard lock(m_lock);
    // The copy is made under the lock, so kind, channel and numbers belong together. The
    // single-value getters below take a fresh copy per call, and input may arrive between two of
    // them.
    return m_last;
}

LONG CMidiInConnectionMgr::GetLastKind()
{
    return GetLastReceived().nKind;
}

int CMidiInConnectionMgr::GetLastRpnNumber()
{
    return GetLastReceived().nRpnNum;
}

int CMidiInConnectionMgr::GetLastNoteKey()
{
    return GetLastReceived().nNoteKey;
}

void CMidiInConnectionMgr::SetLearning(BOOL bLearning)
{
    std::lock_guard lock(m_lock);
    m_bLearning = bLearning;
    // The state restarts when learning is switched off as well, so it must be read before that.
    // The learned bytes and the two stored messages stay: the next learning run compares its first
    // message with the stored previous one unless SetPreviousMessage replaces it.
    m_nLearnState = kLearnWaiting;
}

int CMidiInConnectionMgr::GetLearnState()
{
    std::lock_guard lock(m_lock);
    return m_nLearnState;
}

std::vector<BYTE> CMidiInConnectionMgr::GetLearnedPrefix()
{
    std::lock_guard lock(m_lock);
    return m_learnedPrefix;
}

std::vector<BYTE> CMidiInConnectionMgr::GetLearnedSuffix()
{
    std::lock_guard lock(m_lock);
    return m_learnedSuffix;
}

HRESULT CMidiInConnectionMgr::StoreBytes(std::vector<BYTE>& buffer, const BYTE* pBytes, int nLength)
{
    // A null pointer is accepted with a length of zero or less, which empties the buffer. With a
    // positive length it is refused and the buffer keeps its content.
    if (nLength > 0 && !pBytes)
        return E_POINTER;
    try {
        buffer.assign(pBytes, pBytes + std::max(nLength, 0));
    } catch (const std::bad_alloc&) {
        // After a memory failure the buffer is empty; the old bytes are not kept.
        buffer.clear();
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT CMidiInConnectionMgr::SetLearnedPrefix(const BYTE* pBytes, int nLength)
{
    std::lock_guard lock(m_lock);
    // The learning state does not change, but the prefix length sets where LearnFromLocked reads
    // the two value bytes while it works out their order.
    return StoreBytes(m_learnedPrefix, pBytes, nLength);
}

HRESULT CMidiInConnectionMgr::SetLearnedSuffix(const BYTE* pBytes, int nLength)
{
    std::lock_guard lock(m_lock);
    return StoreBytes(m_learnedSuffix, pBytes, nLength);
}

HRESULT CMidiInConnectionMgr::SetPreviousMessage(const BYTE* pBytes, int nLength)
{
    std::lock_guard lock(m_lock);
    // This is the message the next one is compared with; a zero length clears it, so the next
    // message is only stored while learning waits.
    return StoreBytes(m_previous, pBytes, nLength);
}

HRESULT CMidiInConnectionMgr::SetOlderMessage(const BYTE* pBytes, int nLength)
{
    std::lock_guard lock(m_lock);
    return StoreBytes(m_older, pBytes, nLength);
}

long CMidiInConnectionMgr::GetLookupCountForTesting()
{
    std::lock_guard lock(m_lock);
    return m_nLookups;
}
