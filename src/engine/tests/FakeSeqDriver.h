/*
 * Each override passes its name and LONG arguments to the private Record, which appends them to
 * calls and answers dwResult, so a test can compare calls with the sequence it expects. The two
 * opens drop that answer and return dwOpenResult, so opening can fail while later work succeeds,
 * or the reverse. Buffer contents are not recorded, only handles, numbers and lengths.
 */
#pragma once
// A sequencer driver for the device tests: CRecordingSeqCore, a CNullSeqCore that also records
// the device operations it is asked for, each as its name and arguments, and answers with
// results the test sets.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/seqdriver/tests/NullSeqCore.h"

struct CDriverCall
{
    std::string strName;
    std::vector<LONG> args;
    bool operator==(const CDriverCall&) const = default;
};

class CRecordingSeqCore final : public CNullSeqCore
{
public:
    // Open handles are kHandleBase + device index.
    static constexpr DWORD kHandleBase = 0x100;

    // Opening device 2 yields handle 0x102. After a failed open, a later call recorded with 0xBAD
    // shows that the caller used a handle it never got.
    DWORD OpenOutput(DWORD* phDevice, WORD wDeviceIndex) override
    {
        Record("OpenOutput", {wDeviceIndex});
        // A failing driver still scribbles over the handle.
        *phDevice = dwOpenResult == 0 ? kHandleBase + wDeviceIndex : 0xBAD;
        return dwOpenResult;
    }
    DWORD CloseOutput(DWORD hDevice) override { return Record("CloseOutput", {LONG(hDevice)}); }
    // Recorded arguments are signed, so a DWORD with its top bit set appears negative; expected
    // entries need the same LONG conversion.
    DWORD SendShortMsg(DWORD hDevice, DWORD dwMessage) override
    {
        return Record("SendShortMsg", {LONG(hDevice), LONG(dwMessage)});
    }
    DWORD DeviceCommand(DWORD hDevice) override { return Record("DeviceCommand", {LONG(hDevice)}); }
    DWORD CachePatches(DWORD hDevice, LONG nBank, WORD* pPatches, LONG nMode) override
    {
        // The hook runs before the call is recorded, so it finds calls without this entry. It gets
        // the caller's own array, the one chance to look at the patches, as the record leaves them
        // out.
        if (onCachePatches)
            onCachePatches(pPatches);
        return Record("CachePatches", {LONG(hDevice), nBank, nMode});
    }
    DWORD CacheDrumPatches(DWORD hDevice, LONG nPatch, WORD*, LONG nMode) override
    {
        return Record("CacheDrumPatches", {LONG(hDevice), nPatch, nMode});
    }
    DWORD OpenInput(DWORD* phDevice, DWORD dwDeviceIndex) override
    {
        // Input 1 and output 1 both get handle 0x101, so only the recorded name tells their calls
        // apart.
        Record("OpenInput", {LONG(dwDeviceIndex)});
        *phDevice = dwOpenResult == 0 ? kHandleBase + dwDeviceIndex : 0xBAD;
        return dwOpenResult;
    }
    DWORD CloseInput(DWORD hDevice) override { return Record("CloseInput", {LONG(hDevice)}); }
    DWORD StartInput(DWORD hDevice) override { return Record("StartInput", {LONG(hDevice)}); }
    DWORD StopInput(DWORD hDevice) override { return Record("StopInput", {LONG(hDevice)}); }
    DWORD SetTrackFlags(LONG nTrack, LONG nSet, LONG nClear) override
    {
        return Record("SetTrackFlags", {nTrack, nSet, nClear});
    }
    DWORD SetTrackVolume(LONG nTrack, LONG nValue) override
    {
        return Record("SetTrackVolume", {nTrack, nValue});
    }
    DWORD SetTrackKeyOffset(LONG nTrack, LONG nOffset) override
    {
        return Record("SetTrackKeyOffset", {nTrack, nOffset});
    }
    DWORD SetTrackPan(LONG nTrack, LONG nValue) override
    {
        return Record("SetTrackPan", {nTrack, nValue});
    }
    DWORD SetTrackVelocityOffset(LONG nTrack, LONG nOffset) override
    {
        return Record("SetTrackVelocityOffset", {nTrack, nOffset});
    }
    DWORD SendSysx(DWORD hDevice, const BYTE*, DWORD dwLength) override
    {
        return Record("SendSysx", {LONG(hDevice), LONG(dwLength)});
    }

    // Shared by OpenOutput and OpenInput; a nonzero value makes both hand out 0xBAD.
    DWORD dwOpenResult = SEQ_OK;
    DWORD dwResult = SEQ_OK;   // what every other recorded operation answers
    std::function<void(WORD*)> onCachePatches;
    std::vector<CDriverCall> calls;

private:
    DWORD Record(const char* pszName, std::vector<LONG> args)
    {
        calls.push_back({pszName, std::move(args)});
        return dwResult;
    }
};
