#pragma once
// Test support: automation sets and a remote-control host that store lists of values, standing
// in for the automation subsystem's.
#include <cstdint>
#include <vector>

#include "fileio/WorkFileIo.h"
#include "model/IMidiAutomationHost.h"
#include "model/Track.h"
#include "model/ITrackAutomationSet.h"
#include "platform/base/CFile.h"

// A list of u32 values, stored as its count and the values, as the automation objects store
// their lists; a short read gives status 4.
struct CValueList
{
    std::vector<DWORD> values;

    void Write(CFile* pFile) const
    {
        // The values 5 and 7 are stored as 2, 5, 7, which is 12 bytes; an empty list is a single
        // zero.
        WriteU32(pFile, static_cast<DWORD>(values.size()));
        for (DWORD nValue : values)
            WriteU32(pFile, nValue);
    }
    void Read(CFile* pFile, int* pStatus)
    {
        // Old contents go first, so a failed read never leaves them behind. Values are appended as
        // they arrive instead of being sized by the count: a count of 3 with two values present
        // keeps those two and reports the failure.
        values.clear();
        DWORD nCount = 0;
        if (!ReadU32(pFile, nCount, pStatus))
            return;
        for (DWORD i = 0; i < nCount; ++i) {
            DWORD nValue = 0;
            if (!ReadU32(pFile, nValue, pStatus))
                return;
            values.push_back(nValue);
        }
    }
};

struct CListSet final : ITrackAutomationSet
{
    void SetPort(int) override {}
    void SetArchived(int) override {}
    ITrackAutomationSet* Clone() override { return new CListSet(*this); }
    void Delete() override { delete this; }
    HRESULT CopyTo(ITrackAutomationSet*) override { return S_OK; }
    HRESULT BindToTrack(CTrack*) override { return S_OK; }
    HRESULT Renumber(int) override { return S_OK; }
    void SetPlaybackEnabled(BOOL) override {}
    void Reattach() override {}
    HRESULT EnableConnectionEnvelope(REFGUID, int) override { return E_FAIL; }
    void ResendValues() override {}
    HRESULT RenderAutomation(LONG, LONG, intptr_t, intptr_t, intptr_t) override { return S_OK; }
    HRESULT RenderShapes(LONG, LONG, intptr_t, intptr_t, intptr_t) override { return S_OK; }
    void Write(CFile* pFile, int*) override
    {
        // Outputs before inputs, in the order Read takes them. An empty set is thus two zero
        // counts, the form written for a track without a set.
        outputs.Write(pFile);
        inputs.Write(pFile);
    }
    void Read(CFile* pFile, int* pStatus, BOOL bDropInputs) override
    {
        outputs.Read(pFile, pStatus);
        inputs.Read(pFile, pStatus);
        // The inputs are read even when they are to be dropped, since the next track's set starts
        // right behind them.
        if (bDropInputs)
            inputs.values.clear();
    }
    CValueList outputs;
    CValueList inputs;
};

// The track's automation set, made by the CListSet factory the test installed.
inline CListSet* SetOf(CTrack* pTrack)
{
    return static_cast<CListSet*>(pTrack->GetAutomationSet());
}

struct CListManager final : IRemoteControlMgr
{
    HRESULT RenumberTrack(int, int) override { return S_OK; }
    void WriteConnections(CFile* pFile, int*) override { connections.Write(pFile); }
    void ReadConnections(CFile* pFile, int* pStatus) override { connections.Read(pFile, pStatus); }
    CValueList connections;
};

struct CListHost final : IMidiAutomationHost
{
    ULONG AddRef() override { return ++m_nRef; }
    ULONG Release() override
    {
        // The host deletes itself at the last release, so it must be created with new. It starts
        // with one reference, which belongs to its creator.
        if (--m_nRef == 0) {
            delete this;
            return 0;
        }
        return m_nRef;
    }
    void SetAutomationDoc(IAutomationDoc*) override {}
    // The manager is part of the host and lives no longer than it. Clearing bWithManager lets a
    // test reach the error status of the remote-control chunk's reader and writer.
    IRemoteControlMgr* GetRemoteControlMgr() override { return bWithManager ? &manager : nullptr; }
    void ResendValues() override {}
    HRESULT RenderSurfaceStrip(int, CMidiEventQueue*, LONG, LONG) override { return S_FALSE; }
    HRESULT EndTouches() override { return S_FALSE; }
    CListManager manager;
    bool bWithManager = true;
    ULONG m_nRef = 1;
};
