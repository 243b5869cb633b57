#pragma once
// The MIDI-in connection manager of a song: a MIDI input observer that routes every incoming
// message to the input connections filed for it. Connections are filed in ten tables keyed by
// message (controllers, RPN, NRPN, notes, pitch wheel, channel aftertouch, and four for system
// exclusive by prefix); a number mask and a channel mask per table reject a message nobody
// listens to in two bit tests, and a hit costs one sorted-table lookup per connection filed
// under the key. Several connections may share a key: the key's top byte holds a collision
// index 0..255, and the entries of one key stay contiguous from index 0.
// The manager also remembers the last message it received and can learn the layout of a
// system-exclusive control (prefix, one or two value bytes, suffix) from a moving control.
// Thread: input arrives on the MIDI-input thread inside the input monitor's lock; registration,
// learning control and the getters run on the user-interface thread. m_lock guards the tables,
// masks, the last-received record and the learning state; it is held while input is
// dispatched, and connections take their own lock inside it (manager, then connection). It is
// never held across a call into the input monitor: m_observeLock guards the observation flags,
// so starting or stopping observation cannot wait on a dispatch that waits on this manager.
// Dispatch of short messages allocates nothing.
// Ownership: the manager holds one reference to each connection per table entry.
#include <array>
#include <mutex>
#include <vector>

#include "engine/InputObservers.h"
#include "foundation/Dict.h"

class CMidiInConnection;

class CMidiInConnectionMgr final : public CMidiInputMonitor::CEventObserver
{
public:
    // The last message received, as a message kind of a MIDI connection (0..9) and its fields.
    struct CLastReceived
    {
        LONG nKind = 0;
        int nChannel = 0;
        int nNoteKey = 0;
        int nControllerNum = 0;
        int nRpnNum = 0;
        int nNrpnNum = 0;
    };
    // Learning a system-exclusive control: 0 waiting for two messages of one length, 1 one
    // value byte found, 2 two value bytes found, 3 most significant first, 4 least first.
    enum eLearnState
    {
        kLearnWaiting = 0,
        kLearnedOneByte = 1,
        kLearnedTwoBytes = 2,
        kLearnedMsbFirst = 3,
        kLearnedLsbFirst = 4,
    };

    CMidiInConnectionMgr() = default;
    // Stops observing, detaches every filed connection from its parameter and releases it.
    ~CMidiInConnectionMgr() override;
    CMidiInConnectionMgr(const CMidiInConnectionMgr&) = delete;
    CMidiInConnectionMgr& operator=(const CMidiInConnectionMgr&) = delete;

    // A note-off (or a note-on of velocity 0) goes to the momentary notes filed under its key;
    // everything goes on to the event translation.
    void OnShortMsg(DWORD dwMessage) override;
    void OnEvent(CEvent& event) override;

    // Files a connection under its message, on all 16 channels when its all-channels flag is
    // set (its channel field is left at 15), and marks it registered. E_FAIL when it is filed
    // already, E_OUTOFMEMORY when a key holds 256 connections or memory fails, E_NOTIMPL for an
    // unknown kind, E_INVALIDARG for a channel above 15 or a system-exclusive prefix shorter
    // than 2 bytes. An all-channels registration that fails on one channel takes back the
    // channels it added, leaves the connection unregistered and returns that channel's failure.
    HRESULT AddConnection(CMidiInConnection* pConnection);
    // Takes it out again and marks it unregistered; E_FAIL, the connection still marked
    // registered, when it is not filed under its message.
    HRESULT RemoveConnection(CMidiInConnection* pConnection);
    // One entry, under the connection's current channel; the results as above.
    HRESULT AddToTable(CMidiInConnection* pConnection);
    HRESULT RemoveFromTable(CMidiInConnection* pConnection);

    // Adds the manager to the input monitor's observers unless added; 1 when it is there
    // afterwards, 0 when adding failed. The active-project switch calls both, so only the
    // active project's connections see input.
    BOOL StartObserving();
    void StopObserving();
    // Starts observing the first time a connection is made on the manager; E_FAIL when adding
    // the observer failed.
    HRESULT Activate();

    CLastReceived GetLastReceived();
    LONG GetLastKind();
    int GetLastRpnNumber();
    int GetLastNoteKey();

    // The remote-control dialog starts learning (flag on, state 0) and reads the result.
    void SetLearning(BOOL bLearning);
    int GetLearnState();
    std::vector<BYTE> GetLearnedPrefix();
    std::vector<BYTE> GetLearnedSuffix();
    // Replace a learning buffer; E_OUTOFMEMORY, the buffer emptied, when memory fails.
    HRESULT SetLearnedPrefix(const BYTE* pBytes, int nLength);
    HRESULT SetLearnedSuffix(const BYTE* pBytes, int nLength);
    HRESULT SetPreviousMessage(const BYTE* pBytes, int nLength);
    HRESULT SetOlderMessage(const BYTE* pBytes, int nLength);

    // How many table lookups dispatch has made, for tests of the masks.
    long GetLookupCountForTesting();

private:
    enum ETable
    {
        kControllers,
        kRpns,
        kNrpns,
        kNotes,
        kWheels,
        kAftertouch,
        kSysxShort,   // prefix under 7 bytes: keyed by its second byte
        kSysx7,       // prefix of 7 bytes: H7
        kSysx8,       // prefix of 8 bytes: H8
        kSysx9,       // prefix of 9 or more: H9 of its first nine bytes
        kTableCount,
    };
    static constexpr int kMaxPerKey = 256;

    struct CTable
    {
        CDict<DWORD, CMidiInConnection*> entries;   // key | collision index << 24
        DWORD dwNumberMask = 0;                     // bit (number >> shift) & 31
        std::array<int, 32> numberCounts{};
        WORD wChannelMask = 0;
        std::array<int, 16> channelCounts{};
    };
    // Where a connection is filed: the table, the key and the numbers its mask bits come from.
    struct CPlace
    {
        ETable eTable = kControllers;
        DWORD dwKey = 0;
        int nMaskNumber = 0;   // already shifted
        int nChannel = -1;     // -1: the table has no channel mask
    };

    // The place of pConnection's current message; E_NOTIMPL, E_INVALIDARG as AddConnection.
    static HRESULT PlaceOf(CMidiInConnection* pConnection, CPlace* pPlace);
    static bool TableHasNumberMask(ETable eTable) { return eTable != kWheels && eTable != kAftertouch; }
    // The connection at collision index nIndex of dwKey, or null. Counted.
    CMidiInConnection* LookupLocked(const CTable& table, DWORD dwKey, int nIndex);
    // Mask counters move by nStep (+1 or -1) for one entry at place.
    void CountLocked(const CPlace& place, int nStep);
    HRESULT AddToTableLocked(CMidiInConnection* pConnection);
    HRESULT RemoveFromTableLocked(CMidiInConnection* pConnection);
    // Every connection under dwKey gets the event, in index order.
    void DispatchShortLocked(ETable eTable, DWORD dwKey, CEvent& event);
    // Offers the message to the connections under dwKey until one accepts; true when one did.
    bool OfferSysxLocked(ETable eTable, DWORD dwKey, CEvent& event);
    void DispatchSysxLocked(CEvent& event);
    void LearnLocked(const BYTE* pBytes, int nLength);
    void LearnFromLocked(const std::vector<BYTE>& message);
    BOOL StartObservingLocked();   // caller holds m_observeLock
    static HRESULT StoreBytes(std::vector<BYTE>& buffer, const BYTE* pBytes, int nLength);

    std::recursive_mutex m_lock;
    std::array<CTable, kTableCount> m_tables;   // guarded by m_lock
    CLastReceived m_last;                       // guarded by m_lock
    long m_nLookups = 0;                        // guarded by m_lock
    BOOL m_bLearning = FALSE;                   // guarded by m_lock
    int m_nLearnState = kLearnWaiting;          // guarded by m_lock
    std::vector<BYTE> m_previous;               // guarded by m_lock
    std::vector<BYTE> m_older;                  // guarded by m_lock
    std::vector<BYTE> m_learnedPrefix;          // guarded by m_lock
    std::vector<BYTE> m_learnedSuffix;          // guarded by m_lock

    std::mutex m_observeLock;
    bool m_bObservationWanted = false;          // guarded by m_observeLock
    bool m_bObserverAdded = false;              // guarded by m_observeLock
};
