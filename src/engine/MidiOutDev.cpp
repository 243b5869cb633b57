#include "engine/MidiOutDev.h"

#include <algorithm>
#include <cstring>

#include "engine/MidiDriver.h"
#include "platform/seqdriver/ISeqCore.h"

namespace {

constexpr int kPatchCount = 128;
// The drum channel's bit (channel 10) in a patch's channel mask.
constexpr WORD kDrumChannelBit = 1u << 9;

// The capabilities of output nDeviceId (-1: the mapper); false, caps zeroed, when the
// platform has none.
bool QueryOutCaps(int nDeviceId, MIDIOUTCAPS& caps)
{
    caps = MIDIOUTCAPS();
    const UINT_PTR uId = nDeviceId == -1 ? MIDI_MAPPER : static_cast<UINT_PTR>(nDeviceId);
    if (GetMidiDriver().pfnOutGetDevCaps(uId, &caps, sizeof(caps)) == MMSYSERR_NOERROR)
        return true;
    caps = MIDIOUTCAPS();
    return false;
}

CString NameOf(const char (&szPname)[MAXPNAMELEN])
{
    return CString(szPname, static_cast<int>(strnlen(szPname, MAXPNAMELEN)));
}

}   // namespace

CMidiOutDev::CMidiOutDev(int nDeviceId, const char* pszName)
    : m_nDeviceId(nDeviceId), m_strName(pszName)
{
}

CMidiOutDev::~CMidiOutDev() = default;

CMidiOutHardware::CMidiOutHardware(int nDeviceId) : CMidiOutDev(nDeviceId, nullptr)
{
    MIDIOUTCAPS caps;
    QueryOutCaps(nDeviceId, caps);
    m_strName = NameOf(caps.szPname);
    // The mapper hands each message to some other device, so what its capabilities say about
    // patch caching and FM synthesis does not hold for what it plays on.
    if (nDeviceId != -1) {
        m_bPatchCache = (caps.dwSupport & MIDICAPS_CACHE) != 0;
        m_bFm = caps.wTechnology == MOD_FMSYNTH;
        m_bSoftwareSynthDevice = caps.wTechnology == MOD_SWSYNTH;
    }
    m_nFmVoices = m_bFm ? caps.wVoices + caps.wNotes : 0;
    GetOutDevList().InsertAt(-1, this);
}

CMidiOutHardware::~CMidiOutHardware()
{
    Close();
    GetOutDevList().Remove(this);
}

BOOL CMidiOutHardware::Open()
{
    // The handle is taken only from a driver that reports success, so that a failed open
    // leaves the device closed.
    DWORD hDevice = 0;
    if (!MidiDriverOk(MidiDriverCore().OpenOutput(&hDevice, static_cast<WORD>(m_nDeviceId))))
        return 0;
    m_hDevice = hDevice;
    return 1;
}

void CMidiOutHardware::Close()
{
    if (!m_hDevice)
        return;
    MidiDriverCore().CloseOutput(m_hDevice);
    m_hDevice = 0;
}

BOOL CMidiOutHardware::SendShortMsg(DWORD dwMsg)
{
    return MidiDriverOk(MidiDriverCore().SendShortMsg(m_hDevice, dwMsg));
}

DWORD CMidiOutHardware::SendSysx(const BYTE* pData, DWORD dwLength)
{
    return MidiDriverCore().SendSysx(m_hDevice, pData, dwLength);
}

BOOL CMidiOutHardware::DeviceCommand()
{
    return MidiDriverOk(MidiDriverCore().DeviceCommand(m_hDevice));
}

BOOL CMidiOutHardware::CachePatches(int nBank, WORD* pPatches, int nFlags)
{
    if (nFlags != kCacheBestFit)
        return MidiDriverOk(MidiDriverCore().CachePatches(m_hDevice, nBank, pPatches, nFlags));
    if (!pPatches)
        return 0;
    WORD before[kPatchCount];
    std::memcpy(before, pPatches, sizeof(before));
    // A driver that failed has cached nothing, whatever it left in the array.
    if (!MidiDriverOk(MidiDriverCore().CachePatches(m_hDevice, nBank, pPatches, nFlags)))
        return 0;
    return std::equal(before, before + kPatchCount, pPatches, [](WORD a, WORD b) {
        return ((a ^ b) & ~kDrumChannelBit) == 0;
    });
}

BOOL CMidiOutHardware::CacheDrumPatches(int nPatch, WORD* pKeys, int nFlags)
{
    return MidiDriverOk(MidiDriverCore().CacheDrumPatches(m_hDevice, nPatch, pKeys, nFlags));
}

DWORD CMidiOutHardware::SetTrackState1(WORD wTrack, BYTE bSetFlags, BYTE bClearFlags)
{
    return MidiDriverCore().SetTrackFlags(wTrack, bSetFlags, bClearFlags);
}

DWORD CMidiOutHardware::SetTrackState4(WORD wTrack, int nVolume)
{
    return MidiDriverCore().SetTrackVolume(wTrack, nVolume);
}

DWORD CMidiOutHardware::SetTrackState5(WORD wTrack, int nKeyOffset)
{
    return MidiDriverCore().SetTrackKeyOffset(wTrack, nKeyOffset);
}

DWORD CMidiOutHardware::SetTrackState2(WORD wTrack, int nPan)
{
    return MidiDriverCore().SetTrackPan(wTrack, nPan);
}

DWORD CMidiOutHardware::SetTrackState3(WORD wTrack, int nVelocityOffset)
{
    return MidiDriverCore().SetTrackVelocityOffset(wTrack, nVelocityOffset);
}

CWList<CMidiOutDev*>& GetOutDevList()
{
    static CWList<CMidiOutDev*> list;
    return list;
}

void EnumerateMidiOutDevices()
{
    const CMidiDriver& driver = GetMidiDriver();
    MIDIOUTCAPS caps;
    if (QueryOutCaps(-1, caps))
        new CMidiOutHardware(-1);
    const int nCount = static_cast<int>(driver.pfnOutGetNumDevs());
    for (int i = 0; i < nCount; ++i) {
        if (driver.nMode == kKernelStreamingDriverMode && QueryOutCaps(i, caps) &&
            caps.wTechnology == MOD_SWSYNTH)
            continue;
        new CMidiOutHardware(i);
    }
}

void DeleteAllMidiOutDevices()
{
    CWList<CMidiOutDev*>& list = GetOutDevList();
    while (!list.IsEmpty())
        delete list.GetAt(0);
}
