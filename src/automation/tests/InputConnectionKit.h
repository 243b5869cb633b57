#pragma once
// Test support for MIDI input connections: a manager on a new automation document, input
// connections attached to a track's volume, and MIDI played into the manager as the input
// monitor would play it.
#include <memory>
#include <vector>

#include "automation/MidiInConnection.h"
#include "automation/MidiInConnectionMgr.h"
#include "automation/tests/ProbeConnection.h"
#include "model/ShortMsg.h"

// Owns an input connection as its owners do: out of the manager and the document before the
// reference goes.
struct CInputDeleter
{
    void operator()(CMidiInConnection* p) const
    {
        p->Unregister();
        if (IParamRegistrar* pHost = p->GetHost()) {
            pHost->Unregister(p);
            pHost->Release();
        }
        p->Release();
    }
};
using InputPtr = std::unique_ptr<CMidiInConnection, CInputDeleter>;

// Points a connection at the volume of track nTrack and attaches it; connections naming the
// same track share one parameter.
inline HRESULT AttachToTrackVolume(IParamConnection* pConnection, int nTrack)
{
    HRESULT hr = pConnection->EnableEdit(TRUE);
    if (SUCCEEDED(hr))
        hr = pConnection->SetKind(&ParamConnectionIds::kMidiInputKind);
    if (SUCCEEDED(hr))
        hr = pConnection->SetTarget(&ProbeIds::kTrackType, nTrack, nullptr);
    if (SUCCEEDED(hr))
        hr = pConnection->SetParamId(&ProbeIds::kVolume, 0);
    pConnection->EnableEdit(FALSE);
    return SUCCEEDED(hr) ? pConnection->Connect() : hr;
}

inline double ParamValue(CBaseMidiConnection* pConnection)
{
    IAutomationParam* pParam = nullptr;
    double dValue = -1.0;
    if (pConnection->GetParam(&pParam) == S_OK) {
        pParam->GetValue(&dValue);
        pParam->Release();
    }
    return dValue;
}

// The program (not MIDI) sets the parameter: every connection of it hears the value.
inline void SetParamValue(CBaseMidiConnection* pConnection, double dValue)
{
    IAutomationParam* pParam = nullptr;
    if (pConnection->GetParam(&pParam) != S_OK)
        return;
    IAutomationParamLinks* pLinks = nullptr;
    pParam->QueryInterface(IID_IAutomationParamLinks, reinterpret_cast<void**>(&pLinks));
    pLinks->SetValueFrom(nullptr, dValue);
    pLinks->Release();
    pParam->Release();
}

// A message as it arrives: short messages packed, everything from F0 on as a long message.
inline void Play(CMidiInputMonitor::CObserver& observer, const std::vector<BYTE>& bytes)
{
    if (!bytes.empty() && bytes[0] == 0xF0)
        observer.OnLongMsg(bytes.data(), static_cast<DWORD>(bytes.size()));
    else
        observer.OnShortMsg(PackShortMsg(bytes[0], bytes.size() > 1 ? bytes[1] : 0, bytes.size() > 2 ? bytes[2] : 0));
}

class CInputWorld
{
public:
    // A connection of message kind nType on nChannel (controller 7 or key 60 where the kind
    // has a number) attached to track nTrack's volume, not suspended and not yet registered.
    template <class TConnection = CMidiInConnection>
    TConnection* Make(int nType, int nChannel = 0, int nTrack = 1)
    {
        TConnection* p = nullptr;
        if (FAILED(TConnection::Create(&p, m_doc.pDoc, &m_mgr)))
            return nullptr;
        m_connections.emplace_back(p);
        p->CBaseMidiConnection::SetMsgType(static_cast<WORD>(nType));
        p->CBaseMidiConnection::SetChannel(static_cast<WORD>(nChannel));
        p->CBaseMidiConnection::SetControllerNum(7);
        p->CBaseMidiConnection::SetNoteKey(60);
        if (FAILED(AttachToTrackVolume(p, nTrack)))
            return nullptr;
        p->SetSuspended(FALSE);
        return p;
    }

    CMidiInConnectionMgr& Mgr() { return m_mgr; }
    IUnknown* Doc() { return m_doc.pDoc; }
    void Play(const std::vector<BYTE>& bytes) { ::Play(m_mgr, bytes); }

private:
    CAutomationDocHolder m_doc;
    CMidiInConnectionMgr m_mgr;
    std::vector<InputPtr> m_connections;   // go first: out of the manager, then the document
};
