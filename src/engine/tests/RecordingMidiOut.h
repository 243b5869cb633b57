#pragma once
// Test support: a hardware MIDI output that records the patch and drum tables it is handed,
// and can say whether it caches patches and whether it accepts them.
#include <functional>
#include <string>
#include <vector>

#include "engine/MidiOutDev.h"

// A hardware output that records the tables it is handed; it is in the output list while it
// lives.
class CRecordingOut final : public CMidiOutDev
{
public:
    explicit CRecordingOut(BOOL bCaches) : CMidiOutDev(0, "fake"), m_bCaches(bCaches)
    {
        GetOutDevList().InsertAt(-1, this);
    }
    ~CRecordingOut() override { GetOutDevList().Remove(this); }

    BOOL IsOpen() override { return 1; }
    DWORD GetHandle() override { return 0; }
    BOOL SupportsPatchCache() override { return m_bCaches; }
    BOOL IsFmSynth() override { return 0; }
    int GetFmVoiceCount() override { return 0; }
    BOOL Open() override { return 1; }
    void Close() override {}
    BOOL SendShortMsg(DWORD) override { return 1; }
    DWORD SendSysx(const BYTE*, DWORD) override { return 0; }
    BOOL DeviceCommand() override { return 1; }
    BOOL CachePatches(int nBank, WORD* pPatches, int nFlags) override
    {
        if (m_onCache)
            m_onCache();
        m_calls.push_back("patches " + std::to_string(nBank) + " " + std::to_string(nFlags));
        m_patches.assign(pPatches, pPatches + 128);
        return m_bAccept;
    }
    BOOL CacheDrumPatches(int nPatch, WORD* pKeys, int nFlags) override
    {
        m_calls.push_back("drums " + std::to_string(nPatch) + " " + std::to_string(nFlags));
        m_drumKeys.assign(pKeys, pKeys + 128);
        return m_bAccept;
    }
    DWORD SetTrackState1(WORD, BYTE, BYTE) override { return 0; }
    DWORD SetTrackState4(WORD, int) override { return 0; }
    DWORD SetTrackState5(WORD, int) override { return 0; }
    DWORD SetTrackState2(WORD, int) override { return 0; }
    DWORD SetTrackState3(WORD, int) override { return 0; }

    BOOL m_bCaches;
    BOOL m_bAccept = 1;
    std::function<void()> m_onCache;   // called as each bank's table arrives
    std::vector<std::string> m_calls;
    std::vector<WORD> m_patches;
    std::vector<WORD> m_drumKeys;
};
