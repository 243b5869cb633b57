#pragma once
// The port tests' world: the sequencer driver with only its virtual ports (outputs "Virtual
// MIDI Out 1" ..., inputs "Virtual MIDI In 1" ...) on a stepped clock, installed as the
// engine's driver, with the device objects made for them; and helpers to fill the engine INI
// and read what each virtual output sent; and a transport link whose play sequence and playing
// flag the test sets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/MidiDriver.h"
#include "engine/MidiInDev.h"
#include "engine/MidiOutDev.h"
#include "engine/MidiPort.h"
#include "model/Seq.h"
#include "model/TrackEngineLink.h"
#include "platform/base/Profile.h"
#include "platform/seqdriver/SeqCore.h"
#include "platform/seqdriver/VirtualMidi.h"
#include "platform/seqdriver/tests/SteppedVirtualDriver.h"

// The transport of the tests: it plays pPlaySeq, running while bPlaying says so; with
// bSendsToOutputs, what a track sends goes out through the track's port and channel.
struct CTestPlayLink final : ITrackEngineLink
{
    CSeq* GetPlaySequence() override { return pPlaySeq; }
    int SetPlaySequence(CSeq* pSeq, int) override
    {
        pPlaySeq = pSeq;
        return 1;
    }
    bool IsPlaying() override { return bPlaying; }
    ISeqCore* GetSeqCore() override { return nullptr; }
    void SendTrackState(CSeq*, int) override {}
    void SendAllTrackStates(CSeq*) override {}
    void SendEventToTrackOutput(CSeq* pSeq, int nTrack, const CEvent& event) override
    {
        if (bSendsToOutputs)
            ::SendEventToTrackOutput(pSeq->GetTrack(nTrack), event, 0, 0);
    }
    int GetHardwareOutPortCount() override { return ::GetHardwareOutPortCount(); }

    CSeq* pPlaySeq = nullptr;
    bool bPlaying = false;
    bool bSendsToOutputs = false;
};

// One MIDI message as bytes, and messages in the order they were sent.
using Bytes = std::vector<BYTE>;
using Messages = std::vector<Bytes>;

class CVirtualPortWorld
{
public:
    CVirtualPortWorld(int nOutputs, int nInputs) : CVirtualPortWorld(SteppedVirtualDriverOptions(nOutputs, nInputs)) {}
    explicit CVirtualPortWorld(const CSeqCoreOptions& options) : m_core(options)
    {
        SetMidiDriver(DriverFor(&m_core));
        EnumerateMidiOutDevices();
        EnumerateMidiInDevices();
    }
    ~CVirtualPortWorld()
    {
        DestroyInputPorts();
        ClearOutputPorts();
        CloseOutputPorts();
        DeleteAllMidiOutDevices();
        DeleteAllMidiInDevices();
        SetMidiDriver(CMidiDriver());
        s_pCore = nullptr;
    }
    CVirtualPortWorld(const CVirtualPortWorld&) = delete;
    CVirtualPortWorld& operator=(const CVirtualPortWorld&) = delete;

    CSeqCore& Core() { return m_core; }

    // The driver whose devices are pCore's, named and identified as pCore reports them: for a
    // program started on pCore. pCore stays the caller's and is the one the calls ask.
    static CMidiDriver DriverFor(CSeqCore* pCore)
    {
        s_pCore = pCore;
        CMidiDriver driver;
        driver.pCore = pCore;
        driver.pfnOutGetNumDevs = OutGetNumDevs;
        driver.pfnOutGetDevCaps = OutGetDevCaps;
        driver.pfnInGetNumDevs = InGetNumDevs;
        driver.pfnInGetDevCaps = InGetDevCaps;
        return driver;
    }

    // The bytes of every message virtual output nOutput sent, oldest first.
    Messages Sent(int nOutput)
    {
        Messages sent;
        for (const CVirtualMidiMessage& m : m_core.GetVirtual().GetSent(nOutput))
            sent.push_back(m.bytes);
        return sent;
    }
    void ClearSent()
    {
        for (int i = 0; i < m_core.GetVirtual().GetOutputCount(); ++i)
            m_core.GetVirtual().ClearSent(i);
    }

    static std::string OutName(int nOutput) { return "Virtual MIDI Out " + std::to_string(nOutput + 1); }
    static std::string InName(int nInput) { return "Virtual MIDI In " + std::to_string(nInput + 1); }

    // Writes the device names as keys "0", "1", ... of section and, when nMax is not -2, the
    // count key.
    static void WritePortSection(const char* pszSection, const std::vector<std::string>& names,
                                 const char* pszMaxKey = nullptr, int nMax = -2)
    {
        for (std::size_t i = 0; i < names.size(); ++i)
            WritePrivateProfileString(pszSection, std::to_string(i).c_str(), names[i].c_str(),
                                      "VMRSEQ.INI");
        if (pszMaxKey && nMax != -2)
            WritePrivateProfileString(pszSection, pszMaxKey, std::to_string(nMax).c_str(), "VMRSEQ.INI");
    }

private:
    static void CopyName(const std::string& str, char (&szName)[MAXPNAMELEN])
    {
        str.copy(szName, MAXPNAMELEN - 1);
        szName[std::min<std::size_t>(str.size(), MAXPNAMELEN - 1)] = '\0';
    }
    static UINT OutGetNumDevs() { return static_cast<UINT>(s_pCore->GetOutputDeviceCount()); }
    static MMRESULT OutGetDevCaps(UINT_PTR uId, MIDIOUTCAPS* pCaps, UINT)
    {
        std::string strName;
        WORD wTechnology = 0;
        if (uId > 0xFFFF || !s_pCore->GetOutputDevice(static_cast<int>(uId), strName, wTechnology))
            return MMSYSERR_BADDEVICEID;
        *pCaps = MIDIOUTCAPS();
        CopyName(strName, pCaps->szPname);
        pCaps->wTechnology = wTechnology;
        pCaps->wMid = s_pCore->GetOutputDeviceIds(static_cast<int>(uId)).wMid;
        pCaps->wPid = s_pCore->GetOutputDeviceIds(static_cast<int>(uId)).wPid;
        return MMSYSERR_NOERROR;
    }
    static UINT InGetNumDevs() { return static_cast<UINT>(s_pCore->GetInputDeviceCount()); }
    static MMRESULT InGetDevCaps(UINT_PTR uId, MIDIINCAPS* pCaps, UINT)
    {
        std::string strName;
        if (uId > 0xFFFF || !s_pCore->GetInputDevice(static_cast<int>(uId), strName))
            return MMSYSERR_BADDEVICEID;
        *pCaps = MIDIINCAPS();
        CopyName(strName, pCaps->szPname);
        pCaps->wMid = s_pCore->GetInputDeviceIds(static_cast<int>(uId)).wMid;
        pCaps->wPid = s_pCore->GetInputDeviceIds(static_cast<int>(uId)).wPid;
        return MMSYSERR_NOERROR;
    }

    inline static CSeqCore* s_pCore = nullptr;
    CSeqCore m_core;
};
