#pragma once
// The MIDI automation host of a sequence and its remote-control manager, as far as they are
// built: the host holds the manager and the automation document; the manager holds the
// sequence's remote-control connections as their stored records, which follow renumbered
// tracks and go to and from the work file. Receiving MIDI through them comes with the MIDI-in
// connection manager; the host's control-surface connections are not built yet.
// Thread: user-interface thread; the host's reference count is interlocked.
#include <atomic>
#include <vector>

#include "automation/MidiConnectionRecord.h"
#include "model/MidiAutomationHost.h"

class CRemoteControlMgr final : public IRemoteControlMgr
{
public:
    // Connections whose target is track nOld now target nNew; those of other targets stay.
    HRESULT RenumberTrack(int nOld, int nNew) override;
    void WriteConnections(CFile* pFile, int* pStatus) override;
    void ReadConnections(CFile* pFile, int* pStatus) override;

    // Appends; returns 0.
    HRESULT AddConnection(const CMidiConnectionRecord& connection);
    const std::vector<CMidiConnectionRecord>& GetConnections() const { return m_connections; }

private:
    std::vector<CMidiConnectionRecord> m_connections;
};

class CMidiAutomationHost final : public IMidiAutomationHost
{
public:
    // The factory the automation subsystem installs (SetMidiAutomationHostFactory): a new host
    // with the caller's reference; E_POINTER for a null out, E_FAIL when memory fails.
    static HRESULT Create(IMidiAutomationHost** ppHost);

    ULONG AddRef() override;
    ULONG Release() override;
    void SetAutomationDoc(IAutomationDoc* pDoc) override;
    IRemoteControlMgr* GetRemoteControlMgr() override { return &m_remote; }
    void ResendValues() override {}

private:
    CMidiAutomationHost() = default;
    ~CMidiAutomationHost();

    std::atomic<ULONG> m_nRef{1};
    IAutomationDoc* m_pAutomationDoc = nullptr;   // one reference
    CRemoteControlMgr m_remote;
};
