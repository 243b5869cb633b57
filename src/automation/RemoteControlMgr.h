#pragma once
// The remote-control list of a song: MIDI input connections that let incoming MIDI move
// console controls, strip controls and other parameters. The console's dialogs and the track
// strips add to it; the work file and the hardware-mixer console view store it; connections
// that target a track follow the track's number. Owned by the song's MIDI automation host.
// Thread: user-interface thread; the connections' own locks and the input manager's lock guard
// what the MIDI-input thread touches. Holds one reference to each connection.
#include <vector>

#include "model/IMidiAutomationHost.h"

class CMidiAutomationHost;
struct IUnknown;
class CMidiInConnection;

class CRemoteControlMgr final : public IRemoteControlMgr
{
public:
    explicit CRemoteControlMgr(CMidiAutomationHost& host) : m_host(host) {}
    // Every connection leaves its parameter and the input manager and is released.
    ~CRemoteControlMgr();
    CRemoteControlMgr(const CRemoteControlMgr&) = delete;
    CRemoteControlMgr& operator=(const CRemoteControlMgr&) = delete;

    // The model's slots.
    HRESULT RenumberTrack(int nOld, int nNew) override { return RebindTrack(nOld, nNew); }
    void WriteConnections(CFile* pFile, int* pStatus) override { Save(pFile, pStatus); }
    void ReadConnections(CFile* pFile, int* pStatus) override;

    // Appends with a reference; 0.
    HRESULT AddConnection(CMidiInConnection* pConnection);
    int GetCount() const { return static_cast<int>(m_connections.size()); }
    // The connection at i (borrowed); E_FAIL when there is none.
    HRESULT GetAt(int i, CMidiInConnection** ppConnection);
    // Removes the entry, detaches the connection from its parameter and the input manager and
    // releases it. E_FAIL for an index outside the list.
    HRESULT RemoveAt(int i);
    // E_FAIL when the list does not hold it.
    HRESULT Remove(CMidiInConnection* pConnection);

    // A u32 count and each connection's record, in list order.
    void Save(CFile* pFile, int* pStatus);
    // Appends the connections read, made on pAutomationDoc with the host's input manager, each
    // marked remote, active, attached and filed. A short read sets *pStatus to 4 and keeps
    // what was read whole before; a connection that cannot be made sets 0.
    void Load(CFile* pFile, int* pStatus, IUnknown* pAutomationDoc);
    // Connections whose target is track nOld now target nNew and attach again; the others
    // stay. E_FAIL when a parameter refuses to let one go; else the OR of the re-target
    // results.
    HRESULT RebindTrack(int nOld, int nNew);

private:
    CMidiAutomationHost& m_host;
    std::vector<CMidiInConnection*> m_connections;   // one reference each
};
