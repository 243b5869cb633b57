/*
 * Owns the one sequencer driver of the process and answers the Windows multimedia device queries
 * from it. The driver is built on first use with options read from the settings, so a later change
 * of the stored mode does not reach it. SeqCoreGetObject and the midiOut and midiIn functions
 * share that object, so they work from the same device lists.
 */
#include <cstring>
#include <memory>
#include <string>

#include "platform/base/SettingsKey.h"
#include "platform/seqdriver/ISeqCore.h"
#include "platform/seqdriver/MidiDevices.h"
#include "platform/seqdriver/SeqCore.h"

namespace
{
// The driver mode the application keeps in "Core": in the kernel-streaming mode (2000) the
// device list holds no software synth, so the built-in synth is offered in every other mode.
constexpr int kKernelStreamingMode = 2000;

CSeqCore& TheCore()
{
    // Initialisation of a local static runs once even when threads race here. The object lives
    // until process exit, and callers must not delete it.
    static const std::unique_ptr<CSeqCore> pCore =
        std::make_unique<CSeqCore>(SeqCoreOptionsFromSettings());
    return *pCore;
}

void CopyName(const std::string& strName, char (&szPname)[MAXPNAMELEN])
{
    std::strncpy(szPname, strName.c_str(), MAXPNAMELEN - 1);
    // strncpy writes no terminator when the name fills the space.
    szPname[MAXPNAMELEN - 1] = '\0';
}
}

CSeqCoreOptions SeqCoreOptionsFromSettings()
{
    CSeqCoreOptions options;
    const CRegKey key(nullptr, 0, -1);
    options.bSynth = key.GetInt("Core", 0) != kKernelStreamingMode;
    return options;
}

ISeqCore* SeqCoreGetObject()
{
    return &TheCore();
}

UINT midiOutGetNumDevs()
{
    return static_cast<UINT>(TheCore().GetOutputDeviceCount());
}

MMRESULT midiOutGetDevCaps(UINT_PTR uDeviceID, MIDIOUTCAPS* pCaps, UINT cbCaps)
{
    if (!pCaps || cbCaps < sizeof(MIDIOUTCAPS))
        return MMSYSERR_INVALPARAM;
    std::string strName;
    WORD wTechnology = 0;
    // The range is tested before the cast: an ID of 0xFFFFFFFF would otherwise turn into -1.
    if (uDeviceID > 0xFFFF || !TheCore().GetOutputDevice(static_cast<int>(uDeviceID), strName,
                                                         wTechnology))
        return MMSYSERR_BADDEVICEID;
    *pCaps = MIDIOUTCAPS();
    CopyName(strName, pCaps->szPname);
    const CMidiDeviceIds ids = TheCore().GetOutputDeviceIds(static_cast<int>(uDeviceID));
    pCaps->wMid = ids.wMid;
    pCaps->wPid = ids.wPid;
    pCaps->wTechnology = wTechnology;
    pCaps->wChannelMask = 0xFFFF;
    // For other technologies the voice and note counts keep the zero set above.
    if (wTechnology == MOD_SWSYNTH)
        pCaps->wVoices = pCaps->wNotes = 256;
    return MMSYSERR_NOERROR;
}

UINT midiInGetNumDevs()
{
    return static_cast<UINT>(TheCore().GetInputDeviceCount());
}

MMRESULT midiInGetDevCaps(UINT_PTR uDeviceID, MIDIINCAPS* pCaps, UINT cbCaps)
{
    if (!pCaps || cbCaps < sizeof(MIDIINCAPS))
        return MMSYSERR_INVALPARAM;
    std::string strName;
    if (uDeviceID > 0xFFFF || !TheCore().GetInputDevice(static_cast<int>(uDeviceID), strName))
        return MMSYSERR_BADDEVICEID;
    *pCaps = MIDIINCAPS();
    CopyName(strName, pCaps->szPname);
    const CMidiDeviceIds ids = TheCore().GetInputDeviceIds(static_cast<int>(uDeviceID));
    pCaps->wMid = ids.wMid;
    pCaps->wPid = ids.wPid;
    return MMSYSERR_NOERROR;
}
