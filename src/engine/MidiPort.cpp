/*
 * Maps MIDI port numbers to open devices through an input and an output table, fills both from the
 * engine INI, and sends messages and events to the devices found. A refill follows a fixed order:
 * SysEx buffers released, table emptied, devices closed, named devices opened and appended,
 * buffers prepared again. Outputs also hand the play sequence's thru and sync settings to the
 * driver on both sides of the refill. Senders resolve a port at the moment of the call;
 * COutPortMap puts a sequence's soft synths behind the hardware ports, and negative ports branch
 * off to virtual buses.
 */
#include "engine/MidiPort.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <new>
#include <string>

#include "engine/DeferredSends.h"
#include "engine/EngineIni.h"
#include "engine/MidiInDev.h"
#include "engine/MidiOutDev.h"
#include "engine/MidiOutSoftware.h"
#include "engine/MidiThru.h"
#include "engine/PlayLinks.h"
#include "engine/SyncOutput.h"
#include "engine/SysxBank.h"
#include "engine/SysxBuffers.h"
#include "engine/VirtualBus.h"
#include "foundation/WArray.h"
#include "model/Event.h"
#include "model/IMidiOutSoftware.h"
#include "model/Seq.h"
#include "model/ShortMsg.h"
#include "model/Track.h"
#include "model/TrackEngineLink.h"
#include "model/TrackProps.h"
#include "platform/audioengine/AudChannels.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudioEngine.h"
#include "platform/base/Mci.h"
#include "platform/base/Profile.h"

namespace {

constexpr const char* kInSection = "MIDI Input Devices";
constexpr const char* kOutSection = "MIDI Output Devices";
constexpr const char* kMaxInPort = "MaxInPort";
constexpr const char* kMaxOutPort = "MaxOutPort";
// Stands in when the section has no maximum key: keys 0 to 15 are then tried.
constexpr int kDefaultMaxPort = 15;
constexpr int kTableGrowStep = 16;
// Input names are read up to 31 characters, as the platform's device names are kept.
constexpr DWORD kInNameSize = 32;
constexpr DWORD kOutNameSize = 256;
constexpr int kLocalControl = 122;

// m_mutex guards the two table pointers and their entries; held for one change or look-up,
// never across a device or driver call.
struct CPortTables
{
    std::mutex mutex;
    std::unique_ptr<CWArray<CMidiInDev*>> pIn;
    std::unique_ptr<CWArray<CMidiOutDev*>> pOut;
};

CPortTables& Tables()
{
    // Built on first call, so code that runs during static initialization can use the tables too.
    static CPortTables tables;
    return tables;
}

// -1 not asked yet, else the audio configuration's count of virtual buses.
std::atomic<int> g_nVirtualBuses{-1};

int AskAudioConfigForBuses()
{
    IAudConfig* pConfig = nullptr;
    // A failed call and a null configuration both count as no buses.
    if (AudGetAudioConfig(&pConfig) != S_OK || !pConfig)
        return 0;
    // A negative count must not get through, because -1 in g_nVirtualBuses means "not asked yet".
    const int nBuses = std::max(0, pConfig->GetVirtualBusCount());
    pConfig->Release();
    return nBuses;
}

template <class T>
void EmptyTable(std::unique_ptr<CWArray<T*>>& pTable)
{
    // Only the entries go; the devices stay open until CloseOpenDevices. Emptying first keeps
    // later look-ups on other threads from finding a device that is about to close.
    std::lock_guard lock(Tables().mutex);
    if (pTable)
        pTable->RemoveAll();
}

template <class T>
bool AppendToTable(std::unique_ptr<CWArray<T*>>& pTable, T* pDev)
{
    std::lock_guard lock(Tables().mutex);
    // False when the table was never created or is already deleted.
    return pTable && pTable->InsertAt(-1, pDev);
}

template <class T>
T* TableEntry(const std::unique_ptr<CWArray<T*>>& pTable, int n)
{
    // The lock ends with the look-up, so the caller uses the returned device without it.
    std::lock_guard lock(Tables().mutex);
    // The count test also keeps the modulo below from dividing by zero.
    if (!pTable || n < 0 || pTable->GetCount() == 0)
        return nullptr;
    // Port numbers wrap: with 3 entries, port 4 gives entry 1. Callers that need a strict range
    // test IsHardwareOutPort first.
    return pTable->GetAt(n % pTable->GetCount());
}

template <class T>
int TableCount(const std::unique_ptr<CWArray<T*>>& pTable)
{
    std::lock_guard lock(Tables().mutex);
    return pTable ? pTable->GetCount() : 0;
}

// The device of list named exactly pszName; an empty name names none, so that a missing key
// never picks a device whose platform name is empty.
template <class T>
T* FindDevice(CWList<T*>& list, const char* pszName)
{
    if (!pszName || !*pszName)
        return nullptr;
    // The first match wins, so of two devices with the same name the later one is not reached by
    // name.
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.GetAt(i)->GetName() == pszName)
            return list.GetAt(i);
    return nullptr;
}

template <class T>
void CloseOpenDevices(CWList<T*>& list)
{
    // Walks the whole device list, not the port table, which callers have emptied by now.
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.GetAt(i)->IsOpen())
            list.GetAt(i)->Close();
}

std::string ReadName(const char* pszSection, int nKey, DWORD nSize)
{
    // The size includes the terminator, so 32 reads at most 31 characters. The call returns the
    // length without it, and the resize cuts the padding; a missing key ends up as an empty
    // string.
    std::string strName(nSize, '\0');
    const DWORD n = GetPrivateProfileString(pszSection, std::to_string(nKey).c_str(), "",
                                            strName.data(), nSize, kEngineIniFile);
    strName.resize(n);
    return strName;
}

// Whether the section holds anything: an empty one was never written.
bool SectionWritten(const char* pszSection)
{
    char szStart[64] = {};
    // Only zero or not zero matters, so a section too long for the buffer still counts as written.
    return GetPrivateProfileSection(pszSection, szStart, sizeof(szStart), kEngineIniFile) != 0;
}

void WriteName(const char* pszSection, int nKey, const CString& strName)
{
    WritePrivateProfileString(pszSection, std::to_string(nKey).c_str(), strName, kEngineIniFile);
}

// The play sequence takes its thru settings and sync output again: the echo and sync devices
// are named by port number, which a port change may move.
void ReapplyPlaySequenceOutputs()
{
    // Without a play sequence the driver keeps the settings it has.
    CSeq* pPlay = GetEnginePlaySequence();
    if (!pPlay)
        return;
    // Apply resolves the echo port against the table as it is now, so with an empty table the
    // driver is handed handle 0.
    CMidiThru(pPlay->GetMidiThruRecord()).Apply();
    ApplySyncOutput(pPlay->GetSyncSettingsRecord());
}

void SendLocalControl(int nValue)
{
    CWList<CMidiOutDev*>& list = GetOutDevList();
    for (int i = 0; i < list.GetCount(); ++i) {
        CMidiOutDev* pDev = list.GetAt(i);
        if (!pDev->IsOpen())
            continue;
        // Local control is a channel message, so each open device gets one per channel, with the
        // channel in the low four bits of the status. Value 0 turns it off, 127 on.
        for (int nChannel = 0; nChannel < kLocalControlChannels; ++nChannel)
            pDev->SendShortMsg(PackShortMsg(kMidiController | nChannel, kLocalControl, nValue));
    }
}

void SendMciCommand(const CEvent& event)
{
    // No answer buffer and no callback window are given, and the error code is dropped.
    mciSendStringA(event.GetText(), nullptr, 0, nullptr);
}

void SendSysxBankOfPlaySequence(const CEvent& event)
{
    CSeq* pPlay = GetEnginePlaySequence();
    CSysxBank* pBank = nullptr;
    // The event holds only a key to the bank. It is looked up in the play sequence, whichever
    // sequence the event came from; an unknown key sends nothing.
    if (pPlay && pPlay->GetSysxBanks().Lookup(event.GetSysxBank(), &pBank) && pBank)
        SendSysxBank(*pBank);
}

// Rendering's view of the output ports: the hardware table, then the play sequence's soft
// synths.
class CPlayPortMap final : public IPlayPortMap
{
public:
    CMidiOutDev* GetPort(int nPort) override
    {
        // A fresh map for each call picks up the current play sequence and hardware count.
        return COutPortMap(GetEnginePlaySequence()).GetPort(nPort);
    }
    DWORD GetHardwareOutHandle(int nPort) override
    {
        // The range test is needed because the look-up wraps: with 3 outputs, port 5 would
        // otherwise answer with the handle of entry 2.
        CMidiOutDev* pDev = IsHardwareOutPort(nPort) ? GetHardwareOutPort(nPort) : nullptr;
        return pDev ? pDev->GetHandle() : 0;
    }
    bool IsSoftSynthPort(int nPort) override
    {
        return COutPortMap(GetEnginePlaySequence()).IsSoftSynthPort(nPort);
    }
    IUnknown* GetSoftSynth(int nPort) override
    {
        CSeq* pPlay = GetEnginePlaySequence();
        const COutPortMap map(pPlay);
        // This also covers a null pPlay: a map without a sequence has no soft-synth ports, so the
        // line that uses pPlay is not reached.
        if (!map.IsSoftSynthPort(nPort))
            return nullptr;
        IMidiOutSoftware* pOut = pPlay->GetSoftSynthOutput(map.GetSoftSynthIndex(nPort));
        return pOut ? pOut->GetSynth() : nullptr;
    }
};

// Its address is registered by OpenOutputPorts and withdrawn by CloseOutputPorts, so it has to
// live between the two.
CPlayPortMap g_playPortMap;

}   // namespace

// Input ports ---------------------------------------------------------------------------------

bool OpenInputPorts()
{
    {
        // The inner block ends the lock before ReadInputPorts, which takes the same non-recursive
        // mutex and would otherwise deadlock.
        std::lock_guard lock(Tables().mutex);
        Tables().pIn.reset(new (std::nothrow) CWArray<CMidiInDev*>(kTableGrowStep));
        if (!Tables().pIn)
            return false;
    }
    ReadInputPorts();
    return true;
}

void DestroyInputPorts()
{
    // Deletes the table only; closing the devices is the work of CloseInputPorts.
    std::lock_guard lock(Tables().mutex);
    Tables().pIn.reset();
}

void ReadInputPorts()
{
    // Released while the old devices are still open and in the table, and prepared again at the
    // end, once the new set is in place.
    ReleaseSysxReceive();
    EmptyTable(Tables().pIn);
    CWList<CMidiInDev*>& list = GetInDevList();
    CloseOpenDevices(list);
    const int nMax = static_cast<int>(
        GetPrivateProfileInt(kInSection, kMaxInPort, kDefaultMaxPort, kEngineIniFile));
    // Port numbers come from the order of successful opens, not from the keys: if key 1 names an
    // absent device, the device of key 2 becomes port 1.
    for (int nKey = 0; nKey <= nMax; ++nKey) {
        CMidiInDev* pDev = FindDevice(list, ReadName(kInSection, nKey, kInNameSize).c_str());
        if (pDev && pDev->Open())
            AppendToTable(Tables().pIn, pDev);
    }
    PrepareSysxReceive();
}

void WriteInputPorts()
{
    // A null key deletes the whole section, so higher keys from a longer earlier list do not
    // survive.
    WritePrivateProfileString(kInSection, nullptr, nullptr, kEngineIniFile);
    CWList<CMidiInDev*>& list = GetInDevList();
    // Counts open devices only, in device-list order: with the first and third open, they get keys
    // 0 and 1 and MaxInPort is 1.
    int k = 0;
    for (int i = 0; i < list.GetCount(); ++i) {
        if (list.GetAt(i)->IsOpen())
            WriteName(kInSection, k++, list.GetAt(i)->GetName());
    }
    // With no input open this writes -1, which still leaves the section non-empty, so choosing no
    // inputs counts as a choice in InputPortsChosen.
    WritePrivateProfileString(kInSection, kMaxInPort, std::to_string(k - 1).c_str(), kEngineIniFile);
}

void CloseInputPorts()
{
    ReleaseSysxReceive();
    EmptyTable(Tables().pIn);
    CloseOpenDevices(GetInDevList());
    PrepareSysxReceive();
}

bool AddInputPort(const char* pszName)
{
    CMidiInDev* pDev = FindDevice(GetInDevList(), pszName);
    // An unknown or empty name, or a device that fails to open, leaves the table and the SysEx
    // buffers untouched.
    if (!pDev || !pDev->Open())
        return false;
    ReleaseSysxReceive();
    AppendToTable(Tables().pIn, pDev);
    PrepareSysxReceive();
    return true;
}

bool InputPortsChosen()
{
    return SectionWritten(kInSection);
}

int GetInPortCount()
{
    return TableCount(Tables().pIn);
}

CMidiInDev* GetInPort(int n)
{
    return TableEntry(Tables().pIn, n);
}

// Output ports --------------------------------------------------------------------------------

bool OpenOutputPorts()
{
    {
        // As for the inputs, the lock must end before ReadOutputPorts takes it again.
        std::lock_guard lock(Tables().mutex);
        Tables().pOut.reset(new (std::nothrow) CWArray<CMidiOutDev*>(kTableGrowStep));
        if (!Tables().pOut)
            return false;
    }
    ReadOutputPorts();
    g_nVirtualBuses = AskAudioConfigForBuses();
    // On unless the INI says 0. It has to follow ReadOutputPorts, since SendLocalControl skips
    // devices that are not open.
    if (ReadEngineIniInt("SendLocalOff", 1) != 0)
        SendLocalControl(0);
    // Handed over last, when the table is already filled.
    SetPlayPortMap(&g_playPortMap);
    return true;
}

void CloseOutputPorts()
{
    // Off unless the INI asks for it.
    if (ReadEngineIniInt("SendLocalOn", 0) != 0)
        SendLocalControl(127);
    // Withdrawn before the table is deleted, so that rendering is no longer given a map onto it.
    SetPlayPortMap(nullptr);
    std::lock_guard lock(Tables().mutex);
    Tables().pOut.reset();
}

void ReadOutputPorts()
{
    // Must come while the old devices are still open; the matching PrepareSysxEcho follows once
    // the new ones are.
    ReleaseSysxEcho();
    EmptyTable(Tables().pOut);
    // With the table empty the driver lets go of the handles that are about to close.
    ReapplyPlaySequenceOutputs();
    CWList<CMidiOutDev*>& list = GetOutDevList();
    CloseOpenDevices(list);
    // Only a section that was never written leads to the built-in synthesizer. One that was
    // written but names no present device leaves the table empty.
    if (OutputPortsChosen()) {
        const int nMax = static_cast<int>(
            GetPrivateProfileInt(kOutSection, kMaxOutPort, kDefaultMaxPort, kEngineIniFile));
        for (int nKey = 0; nKey <= nMax; ++nKey) {
            CMidiOutDev* pDev = FindDevice(list, ReadName(kOutSection, nKey, kOutNameSize).c_str());
            if (pDev && pDev->Open())
                AppendToTable(Tables().pOut, pDev);
        }
    } else {
        // Outputs nobody chose yet: the built-in synthesizer, so that a machine without MIDI
        // hardware sounds from the first start.
        for (int i = 0; i < list.GetCount(); ++i) {
            CMidiOutDev* pDev = list.GetAt(i);
            // A synthesizer that fails to open is passed over and the next one tried; the first
            // success ends the search.
            if (pDev->IsSoftwareSynthDevice() && pDev->Open()) {
                AppendToTable(Tables().pOut, pDev);
                break;
            }
        }
    }
    PrepareSysxEcho();
    // The first application above, made while the table was empty, left the driver without
    // its echo and sync devices; give them back now that the ports are open again.
    ReapplyPlaySequenceOutputs();
}

void WriteOutputPorts()
{
    WritePrivateProfileString(kOutSection, nullptr, nullptr, kEngineIniFile);
    // Keys follow table order, so reading the section back gives the devices the same port numbers
    // if all of them open.
    const int nCount = GetHardwareOutPortCount();
    for (int i = 0; i < nCount; ++i) {
        CMidiOutDev* pDev = GetHardwareOutPort(i);
        // A device that is not open leaves a gap at its key, which ReadOutputPorts skips.
        if (pDev->IsOpen())
            WriteName(kOutSection, i, pDev->GetName());
    }
    WritePrivateProfileString(kOutSection, kMaxOutPort, std::to_string(nCount - 1).c_str(),
                              kEngineIniFile);
}

void ClearOutputPorts()
{
    ReleaseSysxEcho();
    // Emptied before the devices close, as in ReadOutputPorts.
    EmptyTable(Tables().pOut);
    CloseOpenDevices(GetOutDevList());
}

bool AddOutputPort(const char* pszName)
{
    CMidiOutDev* pDev = FindDevice(GetOutDevList(), pszName);
    if (!pDev || !pDev->Open())
        return false;
    ReleaseSysxEcho();
    AppendToTable(Tables().pOut, pDev);
    PrepareSysxEcho();
    // The new port may be the one the thru settings name: with 2 outputs, port 2 has no echo
    // device, and after this append it has one.
    ReapplyPlaySequenceOutputs();
    return true;
}

bool OutputPortsChosen()
{
    return SectionWritten(kOutSection);
}

int GetHardwareOutPortCount()
{
    return TableCount(Tables().pOut);
}

CMidiOutDev* GetHardwareOutPort(int n)
{
    return TableEntry(Tables().pOut, n);
}

int GetVirtualBusCount()
{
    int nBuses = g_nVirtualBuses.load();
    // A count of 0 is stored as well, so a configuration without buses is not asked again here.
    if (nBuses < 0) {
        nBuses = AskAudioConfigForBuses();
        g_nVirtualBuses = nBuses;
    }
    return nBuses;
}

bool HasVirtualBuses()
{
    return GetVirtualBusCount() > 0;
}

bool IsHardwareOutPort(int nPort)
{
    // A strict test without wrapping, unlike GetHardwareOutPort.
    return nPort >= 0 && nPort < GetHardwareOutPortCount();
}

// Port map ------------------------------------------------------------------------------------

COutPortMap::COutPortMap(CSeq* pSeq) : m_pSeq(pSeq), m_nHardware(GetHardwareOutPortCount())
{
}

int COutPortMap::GetPortCount() const
{
    // With 2 hardware outputs and 3 soft synths the count is 5. The hardware part was fixed at
    // construction, while the soft synths are counted on each call.
    return m_nHardware + (m_pSeq ? m_pSeq->GetSoftSynthCount() : 0);
}

bool COutPortMap::IsSoftSynthPort(int nPort) const
{
    // Without a sequence this range is empty, so a true result also guarantees that m_pSeq is not
    // null.
    return nPort >= m_nHardware && nPort < GetPortCount();
}

CMidiOutDev* COutPortMap::GetPort(int nPort) const
{
    // The cast gives null when the sequence has no output at that index or it is of another class.
    if (IsSoftSynthPort(nPort))
        return dynamic_cast<CMidiOutSoftware*>(m_pSeq->GetSoftSynthOutput(nPort - m_nHardware));
    // Ports past the last soft synth also land here and wrap: with 2 hardware outputs and 1 synth,
    // port 5 gives hardware entry 1.
    return GetHardwareOutPort(nPort);
}

CString COutPortMap::GetPortName(int nPort) const
{
    CMidiOutDev* pDev = GetPort(nPort);
    return pDev ? pDev->GetName() : CString();
}

int COutPortMap::GetSoftSynthIndex(int nPort) const
{
    // 0 is also the index of the first synth, so callers must test IsSoftSynthPort to tell the two
    // apart.
    return IsSoftSynthPort(nPort) ? nPort - m_nHardware : 0;
}

CString GetOutPortName(int nPort, CSeq* pSeq)
{
    // From here on -1 stands for "not a bus", both for ports of 0 or more and for negative ports
    // without a bus.
    const int nBus = nPort < 0 ? PortToVirtualBus(nPort) : -1;
    if (nBus >= 0) {
        if (!pSeq)
            pSeq = GetEnginePlaySequence();
        CAudDocument* pDoc = pSeq ? pSeq->GetAudDocument() : nullptr;
        if (!pDoc)
            return CString();
        return pDoc->GetVirtualBusDescription(nBus) + " (" +
               CAudChannels::GetOutputDescription(pDoc->GetVirtualBusHardwareDest(nBus)) + ")";
    }
    if (nPort >= 0) {
        // Knows hardware ports only and wraps past the last one; COutPortMap::GetPortName is the
        // one that names soft synths.
        CMidiOutDev* pDev = GetHardwareOutPort(nPort);
        if (pDev)
            return pDev->GetName();
    }
    return CString();
}

// Sending -------------------------------------------------------------------------------------

void SendShortMsgToHardwarePort(int nPort, DWORD dwMsg)
{
    if (nPort < 0)
        return;
    if (CMidiOutDev* pDev = GetHardwareOutPort(nPort))
        pDev->SendShortMsg(dwMsg);
}

void SendShortMsgToPort(int nPort, int nStatus, int nData1, int nData2)
{
    SendShortMsgToHardwarePort(nPort, PackShortMsg(nStatus, nData1, nData2));
}

BOOL SendTwoByteMsg(CMidiOutDev* pDev, DWORD dwMsg, int nData1)
{
    if (!pDev)
        return 0;
    // Data 1 sits in bits 8 to 15: 0x00403C90 with 0x3E becomes 0x00403E90. The value is cut to 8
    // bits so it cannot spill into data 2.
    return pDev->SendShortMsg((dwMsg & ~0xFF00u) | (static_cast<DWORD>(nData1 & 0xFF) << 8));
}

BOOL SendThreeByteMsg(CMidiOutDev* pDev, DWORD dwMsg, int nData1, int nData2)
{
    if (!pDev)
        return 0;
    // Data 2 sits in bits 16 to 23: 0x00403C90 with 0x3E and 0x50 becomes 0x00503E90.
    return pDev->SendShortMsg((dwMsg & 0xFF0000FFu) | (static_cast<DWORD>(nData1 & 0xFF) << 8) |
                              (static_cast<DWORD>(nData2 & 0xFF) << 16));
}

void SendEventToOutDev(CMidiOutDev* pDev, int nChannel, const CEvent& event, int nKeyOffset,
                       int nVelocityOffset)
{
    // Tested before the kind, so MCI commands and SysEx banks are dropped too without a device,
    // although they do not go through it.
    if (!pDev)
        return;
    switch (event.GetKind()) {
    case CEvent::MciCmd:
        SendMciCommand(event);
        break;
    case CEvent::SysxData:
        if (event.GetSysxBytes())
            pDev->SendSysx(event.GetSysxBytes(), static_cast<DWORD>(event.GetSysxLength()));
        break;
    case CEvent::SysxBank:
        SendSysxBankOfPlaySequence(event);
        break;
    default: {
        DWORD messages[kMaxEventShortMsgs];
        // Fills the array and returns how many entries are valid; an event without short messages
        // gives 0 and sends nothing.
        const int nCount = EventShortMsgs(event, nChannel, nKeyOffset, nVelocityOffset, messages);
        for (int i = 0; i < nCount; ++i)
            pDev->SendShortMsg(messages[i]);
        break;
    }
    }
}

int SendEventToPort(int nPort, int nChannel, const CEvent& event, int nKeyOffset, int nVelocityOffset)
{
    if (nPort >= 0) {
        SendEventToOutDev(GetHardwareOutPort(nPort), nChannel, event, nKeyOffset, nVelocityOffset);
        // 0 even when the table is empty and nothing was sent.
        return 0;
    }
    const int nBus = PortToVirtualBus(nPort);
    if (nBus == -1)
        return -1;
    switch (event.GetKind()) {
    case CEvent::MciCmd: {
        // Through the deferred queue: while playing, the command waits for the idle check
        // instead of blocking the caller.
        ScheduleDeferredEvent(0, event);
        ITrackEngineLink* pLink = GetTrackEngineLink();
        // No link counts as not playing. The call runs everything in the queue, not just the
        // command added above.
        if (!pLink || !pLink->IsPlaying())
            RunAllDeferred();
        return 0;
    }
    case CEvent::Control: {
        const int nNumber = event.GetControlNum();
        // Controllers 91 and 94 keep the event's own channel: with nChannel 5, controller 7 goes
        // to channel 5 but 91 to the event's channel.
        const int nBusChannel =
            nNumber == 91 || nNumber == 94 || nChannel == -1 ? event.GetChannel() : nChannel;
        CAudChannels::OnController(nBus, nBusChannel, nNumber, event.GetControlValue());
        return 0;
    }
    default:
        // Tells the caller which kind was not sent.
        return event.GetKind();
    }
}

void SendEventToTrackOutput(CTrack* pTrack, const CEvent& event, int nKeyOffset, int nVelocityOffset)
{
    if (!pTrack)
        return;
    CTrackProps& props = pTrack->GetProps();
    if (props.GetPort() < 0) {
        // Other kinds are dropped here, including controllers, which SendEventToPort would pass to
        // the bus.
        if (event.GetKind() == CEvent::MciCmd)
            SendEventToPort(props.GetPort(), props.GetChannel(), event, nKeyOffset, nVelocityOffset);
        return;
    }
    // Built from the track's own sequence, not the play sequence, so soft-synth port numbers refer
    // to the synths of the song that holds the track.
    const COutPortMap map(pTrack->GetSeq());
    SendEventToOutDev(map.GetPort(props.GetPort()), props.GetChannel(), event, nKeyOffset,
                      nVelocityOffset);
}
