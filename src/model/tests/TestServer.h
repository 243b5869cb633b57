#pragma once
// A new time server for one test, released when the test ends, with helpers that lay out its
// tempo and meter maps.
#include <initializer_list>

#include "model/MeterMap.h"
#include "model/TempoMap.h"
#include "model/TimeServer.h"

struct CTempoAt
{
    int nTick;
    int nTempo;   // hundredths of a BPM
};

struct CMeterAt
{
    int nMeasure;
    int nNumerator;
    int nDenomPower;
};

class CTestServer
{
public:
    CTestServer() : m_pServer(NewTimeServer()) {}
    ~CTestServer() { m_pServer->Release(); }
    CTestServer(const CTestServer&) = delete;
    CTestServer& operator=(const CTestServer&) = delete;

    ITimeServer* Get() const { return m_pServer; }
    ITimeServer* operator->() const { return m_pServer; }
    CTempoMap& Tempo() const { return *m_pServer->GetTempoMap(); }
    CMeterMap& Meter() const { return *m_pServer->GetMeterMap(); }

    // Adds each tempo; a tempo at tick 0 replaces the map's first one.
    void SetTempos(std::initializer_list<CTempoAt> tempos) const
    {
        for (const CTempoAt& t : tempos) {
            CTempoEntry entry;
            entry.nTick = t.nTick;
            entry.nTempo = t.nTempo;
            Tempo().AddTempo(nullptr, entry, nullptr);
        }
    }

    void SetMeters(std::initializer_list<CMeterAt> meters) const
    {
        for (const CMeterAt& m : meters) {
            CMeterEntry entry;
            entry.nMeasure = m.nMeasure;
            entry.nNumerator = m.nNumerator;
            entry.nDenomPower = m.nDenomPower;
            Meter().AddMeter(entry);
        }
    }

private:
    ITimeServer* m_pServer;
};
