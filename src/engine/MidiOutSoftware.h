#pragma once
// The MIDI output of one soft synth that the audio engine hosts. Messages reach the synth
// through a data queue, track state as records through its track-state interface; system
// exclusive, device commands and patch caching mean nothing to a synth and succeed at once.
// Its instrument answers with the synth's own names. The sequence whose audio document
// announced the synth owns the output (it is not in the output list) and frees it by Delete.
// Thread: user-interface thread, except SendShortMsg, which any thread may call (the input
// thread's observers do): all outputs share one locked queue, and a synth takes one live
// message at a time.
#include <memory>

#include "engine/MidiOutDev.h"
#include "foundation/WComPtr.h"
#include "model/IMidiOutSoftware.h"

class CSoftInstrument;
struct IInstrument;
struct IUnknown;

class CMidiOutSoftware final : public CMidiOutDev, public IMidiOutSoftware
{
public:
    // Keeps a reference to pSynth (which may be null: the output then drops everything) and
    // the 16-byte id the audio engine announced it with; closed.
    CMidiOutSoftware(const char* pszName, IUnknown* pSynth, const GUID& id);
    ~CMidiOutSoftware() override;

    const CString& GetName() override { return m_strName; }
    // Without a reference added.
    IUnknown* GetSynth() override { return m_pSynth; }
    GUID GetId() override { return m_id; }
    // Without a reference added; lives as long as the output.
    IInstrument* GetInstrument() override;
    // Closes and frees the output.
    void Delete() override { delete this; }

    BOOL IsOpen() override { return m_bOpen; }
    DWORD GetHandle() override { return 0; }
    BOOL SupportsPatchCache() override { return 0; }
    BOOL IsFmSynth() override { return 0; }
    int GetFmVoiceCount() override { return 0; }
    BOOL Open() override;
    void Close() override;
    // 1 also when the synth has no soft-synth interface (the message is dropped); 0 only for
    // a message that is not a status byte with two data bytes.
    BOOL SendShortMsg(DWORD dwMsg) override;
    DWORD SendSysx(const BYTE*, DWORD) override { return 1; }
    BOOL DeviceCommand() override { return 1; }
    BOOL CachePatches(int, WORD*, int) override { return 1; }
    BOOL CacheDrumPatches(int, WORD*, int) override { return 1; }
    // The synth's result; the lookup's failure when it has no track-state interface.
    DWORD SetTrackState1(WORD wTrack, BYTE bSetFlags, BYTE bClearFlags) override;
    DWORD SetTrackState4(WORD wTrack, int nVolume) override;
    DWORD SetTrackState5(WORD wTrack, int nKeyOffset) override;
    DWORD SetTrackState2(WORD wTrack, int nPan) override;
    DWORD SetTrackState3(WORD wTrack, int nVelocityOffset) override;

private:
    DWORD SendTrackState(DWORD dwKind, WORD wTrack, BYTE bValue1, BYTE bValue2);

    CWComPtr<IUnknown> m_pSynth;
    GUID m_id;
    std::unique_ptr<CSoftInstrument> m_pInstrument;
    BOOL m_bOpen = 0;
};

// Makes the output of a soft synth the audio engine announced; null when memory fails.
CMidiOutSoftware* CreateMidiOutSoftware(const char* pszName, IUnknown* pSynth, const GUID& id);
