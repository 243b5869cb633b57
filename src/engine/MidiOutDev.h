#pragma once
// MIDI outputs the engine plays through. CMidiOutDev is what the port layer, the transport and
// the rendering address by port number; CMidiOutHardware is a platform output device (the MIDI
// mapper too) driven through the sequencer driver; CMidiOutSoftware (engine/MidiOutSoftware.h)
// is a soft synth. Every hardware output enters the process-wide output list when made and
// leaves it when destroyed; the engine's start-up makes them (EnumerateMidiOutDevices) and its
// shut-down destroys them (DeleteAllMidiOutDevices).
// Thread: devices are made, opened, closed and destroyed on the user-interface thread, which
// alone changes the list; the driver serialises the sends.
#include "foundation/WList.h"
#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CMidiOutDev
{
public:
    CMidiOutDev(const CMidiOutDev&) = delete;
    CMidiOutDev& operator=(const CMidiOutDev&) = delete;
    virtual ~CMidiOutDev();

    virtual BOOL IsOpen() = 0;
    // The driver's handle of the open device; 0 when closed or not a driver device.
    virtual DWORD GetHandle() = 0;
    virtual BOOL SupportsPatchCache() = 0;
    virtual BOOL IsFmSynth() = 0;
    virtual int GetFmVoiceCount() = 0;
    virtual BOOL Open() = 0;
    // Nothing happens when the device is closed.
    virtual void Close() = 0;
    // dwMsg: status in bits 0-7, the first data byte in 8-15, the second in 16-23.
    virtual BOOL SendShortMsg(DWORD dwMsg) = 0;
    // The driver's result (0 = sent) for a hardware device.
    virtual DWORD SendSysx(const BYTE* pData, DWORD dwLength) = 0;
    virtual BOOL DeviceCommand() = 0;
    // pPatches: 128 entries, one per patch, each a mask of the channels that use it. With
    // kCacheBestFit the device may clear the bits of the patches it cannot hold; the result
    // is then 1 only when nothing but the drum channel's bit changed.
    virtual BOOL CachePatches(int nBank, WORD* pPatches, int nFlags) = 0;
    virtual BOOL CacheDrumPatches(int nPatch, WORD* pKeys, int nFlags) = 0;
    // A track's current state, sent for each track in the order 1, 4, 5, 2, 3. The driver's
    // (or the synth's) result is returned.
    virtual DWORD SetTrackState1(WORD wTrack, BYTE bSetFlags, BYTE bClearFlags) = 0;
    virtual DWORD SetTrackState4(WORD wTrack, int nVolume) = 0;
    virtual DWORD SetTrackState5(WORD wTrack, int nKeyOffset) = 0;
    virtual DWORD SetTrackState2(WORD wTrack, int nPan) = 0;
    virtual DWORD SetTrackState3(WORD wTrack, int nVelocityOffset) = 0;

    // The platform's device index; -1 for the MIDI mapper and for soft synths.
    int GetDeviceId() const { return m_nDeviceId; }
    // A platform output that is a software synthesizer (the built-in General MIDI synth).
    BOOL IsSoftwareSynthDevice() const { return m_bSoftwareSynthDevice; }
    const CString& GetName() const { return m_strName; }

    static constexpr int kCacheBestFit = 2;

protected:
    CMidiOutDev(int nDeviceId, const char* pszName);

    int m_nDeviceId;
    CString m_strName;
    BOOL m_bSoftwareSynthDevice = 0;
};

class CMidiOutHardware final : public CMidiOutDev
{
public:
    // Reads the capabilities of platform output nDeviceId (-1: the MIDI mapper), closed, and
    // enters the output list.
    explicit CMidiOutHardware(int nDeviceId);
    // Closes the device when open and leaves the list.
    ~CMidiOutHardware() override;

    BOOL IsOpen() override { return m_hDevice != 0; }
    DWORD GetHandle() override { return m_hDevice; }
    BOOL SupportsPatchCache() override { return m_bPatchCache; }
    BOOL IsFmSynth() override { return m_bFm; }
    int GetFmVoiceCount() override { return m_nFmVoices; }
    BOOL Open() override;
    void Close() override;
    BOOL SendShortMsg(DWORD dwMsg) override;
    DWORD SendSysx(const BYTE* pData, DWORD dwLength) override;
    BOOL DeviceCommand() override;
    BOOL CachePatches(int nBank, WORD* pPatches, int nFlags) override;
    BOOL CacheDrumPatches(int nPatch, WORD* pKeys, int nFlags) override;
    DWORD SetTrackState1(WORD wTrack, BYTE bSetFlags, BYTE bClearFlags) override;
    DWORD SetTrackState4(WORD wTrack, int nVolume) override;
    DWORD SetTrackState5(WORD wTrack, int nKeyOffset) override;
    DWORD SetTrackState2(WORD wTrack, int nPan) override;
    DWORD SetTrackState3(WORD wTrack, int nVelocityOffset) override;

private:
    DWORD m_hDevice = 0;
    BOOL m_bPatchCache = 0;   // never for the mapper
    BOOL m_bFm = 0;           // never for the mapper
    int m_nFmVoices = 0;      // voices plus notes of an FM synthesizer, else 0
};

// Every hardware output device object, in the order made.
CWList<CMidiOutDev*>& GetOutDevList();

// Makes the MIDI mapper's device when the platform has one, then one for every platform
// output device; in the kernel-streaming driver mode software synthesizers are left out.
void EnumerateMidiOutDevices();
void DeleteAllMidiOutDevices();
