/*
 * Turns incoming MIDI messages into values of an automation parameter. A message is checked and
 * scaled under m_lock, then GiveToParam passes the 0..1 result to the parameter once the lock is
 * released. Setters that touch what the manager files a connection by go through Refiled, which
 * takes the connection out, makes the change and puts it back. The remote sync class also sends
 * parameter changes to its port, and it ignores input for a short time after each send, so an echo
 * from the device in that time is not taken as a new value.
 */
#include "automation/MidiInConnection.h"

#include <algorithm>
#include <new>
#include <utility>

#include "automation/MidiInConnectionMgr.h"
#include "engine/MidiPort.h"
#include "model/Event.h"
#include "platform/base/Clock.h"

// Both Create functions end here. Once the pointer checks have passed, *ppConnection stays null
// until everything has succeeded.
template <class TConnection>
HRESULT CMidiInConnection::Make(TConnection** ppConnection, IUnknown* pDoc, CMidiInConnectionMgr* pMgr,
                                IUnknown* pOuter)
{
    if (!ppConnection || !pDoc)
        return E_POINTER;
    *ppConnection = nullptr;
    if (!pMgr)
        return E_UNEXPECTED;
    TConnection* pConnection = new (std::nothrow) TConnection;
    if (!pConnection)
        return E_OUTOFMEMORY;
    // Attach destroys the object when it fails, so this path must not release it; the later
    // failure path has to.
    HRESULT hr = Attach(pConnection, pDoc, pOuter);
    if (FAILED(hr))
        return hr;
    {
        // Make does not call Register: the caller gets a connection that has a manager but is not
        // yet filed with it.
        Guard lock(pConnection->m_lock);
        pConnection->m_record.bRegistered = 0;
        pConnection->m_record.nInputMode = kAbsolute;
        pConnection->m_record.bAllChannels = 0;
        pConnection->m_pMgr = pMgr;
    }
    hr = pMgr->Activate();
    if (FAILED(hr)) {
        pConnection->SetOuter(nullptr);
        pConnection->Release();
        return hr;
    }
    *ppConnection = pConnection;
    return S_OK;
}

HRESULT CMidiInConnection::Create(CMidiInConnection** ppConnection, IUnknown* pDoc, CMidiInConnectionMgr* pMgr,
                                  IUnknown* pOuter)
{
    return Make(ppConnection, pDoc, pMgr, pOuter);
}

// Runs the change while the connection is out of the manager, so that it is not left filed under
// an old message. A connection that was not registered is just changed. A failed Unregister stops
// before the change; a failed Register replaces the change's own result, with the change already
// made.
template <class Change>
HRESULT CMidiInConnection::Refiled(Change change)
{
    const bool bWasRegistered = IsRegistered();
    if (bWasRegistered) {
        const HRESULT hr = Unregister();
        if (FAILED(hr))
            return hr;
    }
    // Filed again also when the change failed: the message then is the one it was.
    const HRESULT hr = change();
    if (bWasRegistered) {
        const HRESULT hrRegister = Register();
        if (FAILED(hrRegister))
            return hrRegister;
    }
    return hr;
}

HRESULT CMidiInConnection::SetMsgType(WORD nType)
{
    // The base class must be named in the call: a plain SetMsgType would be dispatched back to
    // this override and recurse without end. The same goes for the setters below.
    return Refiled([&] { return CBaseMidiConnection::SetMsgType(nType); });
}

HRESULT CMidiInConnection::SetControllerNum(WORD nNumber)
{
    return Refiled([&] { return CBaseMidiConnection::SetControllerNum(nNumber); });
}

HRESULT CMidiInConnection::SetNoteKey(WORD nKey)
{
    return Refiled([&] { return CBaseMidiConnection::SetNoteKey(nKey); });
}

HRESULT CMidiInConnection::SetRpnNum(WORD nNumber)
{
    return Refiled([&] { return CBaseMidiConnection::SetRpnNum(nNumber); });
}

HRESULT CMidiInConnection::SetNrpnNum(WORD nNumber)
{
    return Refiled([&] { return CBaseMidiConnection::SetNrpnNum(nNumber); });
}

HRESULT CMidiInConnection::SetChannel(WORD nChannel)
{
    return Refiled([&] { return CBaseMidiConnection::SetChannel(nChannel); });
}

HRESULT CMidiInConnection::SetPort(WORD nPort)
{
    return Refiled([&] { return CBaseMidiConnection::SetPort(nPort); });
}

HRESULT CMidiInConnection::SetSysxPrefix(const BYTE* pBytes, int nLength)
{
    return Refiled([&] { return CBaseMidiConnection::SetSysxPrefix(pBytes, nLength); });
}

HRESULT CMidiInConnection::Load(CFile* pFile, int* pStatus)
{
    // The manager files a connection by its message; one loaded over it must leave first.
    if (IsRegistered()) {
        const HRESULT hr = Unregister();
        if (FAILED(hr))
            return hr;
    }
    // Unlike Refiled, nothing here registers the connection again; that is left to the caller.
    return CBaseMidiConnection::Load(pFile, pStatus);
}

// S_FALSE means already registered, E_FAIL that there is no manager. The manager is called after
// the lock is released, as it may call back into the connection. The flag is not set here but
// through MarkRegistered.
HRESULT CMidiInConnection::Register()
{
    CMidiInConnectionMgr* pMgr = nullptr;
    {
        Guard lock(m_lock);
        if (m_record.bRegistered)
            return S_FALSE;
        pMgr = m_pMgr;
    }
    return pMgr ? pMgr->AddConnection(this) : E_FAIL;
}

HRESULT CMidiInConnection::Unregister()
{
    CMidiInConnectionMgr* pMgr = nullptr;
    {
        Guard lock(m_lock);
        if (!m_record.bRegistered)
            return S_FALSE;
        pMgr = m_pMgr;
    }
    return pMgr ? pMgr->RemoveConnection(this) : E_FAIL;
}

BOOL CMidiInConnection::IsRegistered()
{
    Guard lock(m_lock);
    return m_record.bRegistered ? TRUE : FALSE;
}

void CMidiInConnection::MarkRegistered(BOOL bRegistered)
{
    Guard lock(m_lock);
    m_record.bRegistered = bRegistered ? 1 : 0;
}

// Clears the flag without calling RemoveConnection. Afterwards Unregister gives S_FALSE, Register
// gives E_FAIL and CloneAsInput gives null.
void CMidiInConnection::DetachManager()
{
    Guard lock(m_lock);
    m_record.bRegistered = 0;
    m_pMgr = nullptr;
}

LONG CMidiInConnection::GetNotifySelf()
{
    Guard lock(m_lock);
    return m_bNotifySelf;
}

// Returns the previous setting, so a caller can restore it. With 0 GiveToParam names this
// connection as the sender of a value, otherwise it passes null.
LONG CMidiInConnection::SetNotifySelf(LONG bNotifySelf)
{
    Guard lock(m_lock);
    return std::exchange(m_bNotifySelf, bNotifySelf);
}

// The channel scope is refiled like a part of the message. The lock is taken inside the change,
// because Refiled calls the manager before and after it.
HRESULT CMidiInConnection::SetAllChannels(BOOL bAllChannels)
{
    return Refiled([&] {
        Guard lock(m_lock);
        m_record.bAllChannels = bAllChannels ? 1 : 0;
        return S_OK;
    });
}

BOOL CMidiInConnection::IsAllChannels()
{
    Guard lock(m_lock);
    return m_record.bAllChannels ? TRUE : FALSE;
}

void CMidiInConnection::SetInputMode(LONG nMode)
{
    Guard lock(m_lock);
    m_record.nInputMode = nMode;
}

void CMidiInConnection::SetBuiltIn(BOOL bBuiltIn)
{
    Guard lock(m_lock);
    m_record.bBuiltIn = bBuiltIn ? 1 : 0;
}

BOOL CMidiInConnection::IsBuiltIn()
{
    Guard lock(m_lock);
    return m_record.bBuiltIn ? TRUE : FALSE;
}

void CMidiInConnection::SetAux(double dAux)
{
    Guard lock(m_lock);
    m_record.dAux = dAux;
}

double CMidiInConnection::GetAux()
{
    Guard lock(m_lock);
    return m_record.dAux;
}

// Keeps one step per data value: FindEntry stops at the first match, so a second entry for the
// same nData would have no effect and the old one is overwritten instead. FALSE means out of
// memory, with the table unchanged.
BOOL CMidiInConnection::AddStepEntry(WORD nData, float fStep)
{
    Guard lock(m_lock);
    for (CMidiConnectionRecord::CTableEntry& entry : m_record.steps) {
        if (entry.nData == nData) {
            entry.fValue = fStep;
            return TRUE;
        }
    }
    try {
        m_record.steps.push_back({nData, fStep});
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    return TRUE;
}

void CMidiInConnection::ClearStepTable()
{
    Guard lock(m_lock);
    m_record.steps.clear();
}

// True for all but the three system-exclusive kinds, so the note kinds count as continuous here,
// and so does an unknown kind.
bool CMidiInConnection::IsContinuousKind()
{
    Guard lock(m_lock);
    const LONG nType = m_record.nMsgType;
    return nType != kSysxByte && nType != kSysxMsbFirst && nType != kSysxLsbFirst;
}

// *pValue is untouched when there is no match.
bool CMidiInConnection::FindEntry(const std::vector<CMidiConnectionRecord::CTableEntry>& table, int nData,
                                  float* pValue)
{
    // The tables hold a handful of entries (a surface's encoder speeds): a walk beats a search.
    for (const CMidiConnectionRecord::CTableEntry& entry : table) {
        if (entry.nData == nData) {
            *pValue = entry.fValue;
            return true;
        }
    }
    return false;
}

// Opens one edit per touch: while m_bTouched is set, a further call gives S_FALSE without a second
// BeginEdit. The flag is set only on success, so a failed begin can be tried again and is not
// followed by a stray EndEdit.
HRESULT CMidiInConnection::BeginTouch()
{
    Guard lock(m_lock);
    if (m_bTouched)
        return S_FALSE;
    IAutomationParam* pParam = nullptr;
    if (GetParam(&pParam) != S_OK)
        return E_FAIL;
    const HRESULT hr = pParam->BeginEdit();
    pParam->Release();
    if (SUCCEEDED(hr))
        m_bTouched = 1;
    return hr;
}

HRESULT CMidiInConnection::EndTouch()
{
    Guard lock(m_lock);
    if (!m_bTouched)
        return S_FALSE;
    IAutomationParam* pParam = nullptr;
    if (GetParam(&pParam) != S_OK)
        return E_FAIL;
    const HRESULT hr = pParam->EndEdit();
    pParam->Release();
    // After a failed EndEdit the touch stays open, so a later call tries again.
    if (SUCCEEDED(hr))
        m_bTouched = 0;
    return hr;
}

// Clamps the value, keeps it as the last value and passes it to the parameter. Without a parameter
// nothing changes, the last value included.
void CMidiInConnection::GiveToParam(double dValue)
{
    IAutomationParamLinks* pLinks = nullptr;
    IParamConnection* pSender = nullptr;
    const double a = std::clamp(dValue, 0.0, 1.0);
    {
        Guard lock(m_lock);
        IAutomationParam* pParam = nullptr;
        if (GetParam(&pParam) != S_OK)
            return;
        // Stored here and not left to OnNotify, because toggles and relative modes work from the
        // last value and the next message may follow at once.
        m_record.dLastValue = a;
        pSender = m_bNotifySelf ? nullptr : this;
        // The links pointer carries its own reference, so it outlives the release of pParam and
        // can be used outside the lock. SetValueFrom may lead to notifications, which take
        // connection locks themselves.
        pParam->QueryInterface(IID_IAutomationParamLinks, reinterpret_cast<void**>(&pLinks));
        pParam->Release();
    }
    if (pLinks) {
        pLinks->SetValueFrom(pSender, a);
        pLinks->Release();
    }
}

// A message that yields no value also gives S_OK, so the result does not tell whether the
// parameter was set.
HRESULT CMidiInConnection::OnShortMessage(CEvent& event)
{
    double a = 0.0;
    {
        Guard lock(m_lock);
        if (!ShortMessageValueLocked(event, &a))
            return S_OK;
    }
    GiveToParam(a);
    return S_OK;
}

// The caller holds m_lock. Only the kind of event is compared, not its number, key or channel, so
// the dispatcher must already have picked the right connection. On false *pValue is untouched.
bool CMidiInConnection::ShortMessageValueLocked(CEvent& event, double* pValue)
{
    if (m_record.bSuspended)
        return false;
    const LONG nType = m_record.nMsgType;
    const double dLast = m_record.dLastValue;
    const int nKind = event.GetKind();
    double a = 0.0;
    switch (nType) {
    case kController:
    case kRpn:
    case kNrpn: {
        const int nWanted = nType == kController ? CEvent::Control : nType == kRpn ? CEvent::Rpn : CEvent::Nrpn;
        if (nKind != nWanted)
            return false;
        const int d = event.GetControlValue();
        float fEntry = 0.0f;
        switch (m_record.nInputMode) {
        case kAbsolute:
            // Controllers carry 7 bits and RPN and NRPN data 14, hence the two divisors:
            // controller value 64 gives 64 / 127, about 0.504.
            a = d / (nType == kController ? 127.0 : 16383.0);
            break;
        case kToggle:
            // Only the trigger value flips the switch. With a trigger of 127, a button that sends
            // 127 on press and 0 on release flips once per press.
            if (d != m_record.nTriggerValue)
                return false;
            a = dLast >= 0.5 ? 0.0 : 1.0;
            break;
        case kRelativeSteps:
            // Here d is a code to look up, not an amount. From a last value of 0.50 an entry of
            // 0.02 gives 0.52; a code without an entry gives the last value again.
            a = FindEntry(m_record.steps, d, &fEntry) ? std::clamp(dLast + fEntry, 0.0, 1.0) : dLast;
            break;
        case kRelativeFactors:
            // The entry scales the last value: 0.50 with a factor of 1.1 gives 0.55, while from 0
            // no finite factor moves it.
            a = FindEntry(m_record.factors, d, &fEntry) ? std::clamp(dLast * fEntry, 0.0, 1.0) : dLast;
            break;
        default:
            return false;
        }
        break;
    }
    case kPitchWheel:
        if (nKind != CEvent::Wheel)
            return false;
        a = event.GetWheelValue() / 16383.0;
        break;
    case kNoteToggle:
        // A note-on with velocity 0 is MIDI's other form of note-off, so the release does not flip
        // the switch back.
        if (nKind != CEvent::Note || event.GetVelocity() == 0)
            return false;
        a = dLast >= 0.5 ? 0.0 : 1.0;
        break;
    case kNoteMomentary:
        if (nKind != CEvent::Note)
            return false;
        a = event.GetVelocity() != 0 ? 1.0 : 0.0;
        break;
    case kChannelAftertouch:
        if (nKind != CEvent::ChanAft)
            return false;
        a = event.GetPressure() / 127.0;
        break;
    default:
        return false;
    }
    const double dInset = m_record.dInset;
    // Reverses the margin that ApplyInset adds on output. With an inset of 0.1 the range 0.1..0.9
    // is stretched to 0..1: 0.3 becomes 0.2 / 0.8 = 0.25, and 0.05 is clamped to 0. The inset must
    // stay below 0.5, where the divisor reaches 0.
    if (dInset != 0.0)
        a = std::clamp((a - dInset) / (1.0 - 2.0 * dInset), 0.0, 1.0);
    *pValue = a;
    return true;
}

// The result tells whether the message belongs to this connection, so a match gives TRUE even
// while suspended, when no value is set.
BOOL CMidiInConnection::OnSysxMessage(CEvent& event)
{
    double h = 0.0;
    {
        Guard lock(m_lock);
        const LONG nType = m_record.nMsgType;
        const size_t nValueBytes = nType == kSysxByte ? 1 : nType == kSysxMsbFirst || nType == kSysxLsbFirst ? 2 : 0;
        if (nValueBytes == 0)
            return FALSE;
        const std::vector<BYTE>& prefix = m_record.sysxPrefix;
        const BYTE* pData = event.GetSysxBytes();
        // A negative length becomes 0 before the cast, which would otherwise make it a huge size.
        const size_t nLength = static_cast<size_t>(std::max(event.GetSysxLength(), 0));
        // The suffix is not compared: devices put checksums there.
        if (!pData || nLength != prefix.size() + nValueBytes + m_record.sysxSuffix.size() ||
            !std::equal(prefix.begin(), prefix.end(), pData))
            return FALSE;
        if (m_record.bSuspended)
            return TRUE;
        // The two-byte forms hold 7 bits per byte, combined as (high * 128 + low) / 16383. With
        // the high byte first, 0x40 0x00 gives 8192 / 16383, about 0.5.
        const BYTE* pValue = pData + prefix.size();
        if (nType == kSysxByte)
            h = pValue[0] / 127.0;
        else if (nType == kSysxMsbFirst)
            h = pValue[0] * 128 / 16383.0 + pValue[1] / 16383.0;
        else
            h = pValue[0] / 16383.0 + pValue[1] * 128 / 16383.0;
    }
    // MapInputValue does not clamp its result; GiveToParam does.
    GiveToParam(MapInputValue(h));
    return TRUE;
}

// Compares key and channel itself, unlike the short-message path. Just the momentary kind reacts,
// so a toggle keeps its state when the key is released.
HRESULT CMidiInConnection::OnNoteOff(int nKey, int nChannel)
{
    {
        Guard lock(m_lock);
        if (m_record.bSuspended || m_record.nMsgType != kNoteMomentary || (m_record.nNoteKey & 0xFF) != nKey ||
            m_record.nChannel != nChannel)
            return S_OK;
    }
    GiveToParam(0.0);
    return S_OK;
}

// Sends nothing: a change made elsewhere moves the last value, so that the next toggle or relative
// step starts from where the parameter now is.
HRESULT CMidiInConnection::OnNotify(double dValue)
{
    Guard lock(m_lock);
    m_record.dLastValue = dValue;
    return S_OK;
}

HRESULT CMidiInConnection::CopyInputTo(CMidiInConnection* pTarget)
{
    if (!pTarget)
        return E_POINTER;
    // The copy runs inside the target's Refiled, so a registered target is filed again under the
    // message it has just received.
    return pTarget->Refiled([&] {
        HRESULT hr = CopyTo(pTarget);
        if (FAILED(hr))
            return hr;
        // Copying through a local means this part never holds both locks at once, so two
        // connections copied into each other cannot deadlock here.
        CMidiConnectionRecord own;
        {
            Guard lock(m_lock);
            own = m_record;
        }
        Guard lock(pTarget->m_lock);
        pTarget->m_record.nInputMode = own.nInputMode;
        pTarget->m_record.bAllChannels = own.bAllChannels;
        pTarget->m_record.bBuiltIn = own.bBuiltIn;
        pTarget->m_record.dAux = own.dAux;
        // Emptied first, so that running out of memory leaves a table empty and not filled with
        // the target's old entries.
        pTarget->m_record.steps.clear();
        pTarget->m_record.factors.clear();
        try {
            pTarget->m_record.steps = own.steps;
            pTarget->m_record.factors = own.factors;
        } catch (const std::bad_alloc&) {
            return E_FAIL;
        }
        return hr;
    });
}

// The clone shares this connection's manager and is not registered here; the caller owns the
// reference. Without a manager Create fails and the result is null.
CMidiInConnection* CMidiInConnection::CloneAsInput(IUnknown* pDoc)
{
    CMidiInConnectionMgr* pMgr = nullptr;
    {
        Guard lock(m_lock);
        pMgr = m_pMgr;
    }
    CMidiInConnection* pClone = nullptr;
    if (FAILED(Create(&pClone, pDoc, pMgr)))
        return nullptr;
    if (FAILED(CopyInputTo(pClone))) {
        pClone->Release();
        return nullptr;
    }
    return pClone;
}

HRESULT CRemoteSyncMidiConnection::Create(CRemoteSyncMidiConnection** ppConnection, IUnknown* pDoc,
                                          CMidiInConnectionMgr* pMgr, IUnknown* pOuter)
{
    return Make(ppConnection, pDoc, pMgr, pOuter);
}

HRESULT CRemoteSyncMidiConnection::Initialize()
{
    const HRESULT hr = CMidiInConnection::Initialize();
    if (FAILED(hr))
        return hr;
    double dValue = 0.0;
    GetValue(&dValue);
    Guard lock(m_lock);
    // Milliseconds. As the stamp is set here too, input is ignored for the first half second of
    // the connection's life.
    m_dwHoldOff = 500;
    m_record.dLastValue = dValue;
    m_dwSendStamp = GetTickCount();
    return S_OK;
}

bool CRemoteSyncMidiConnection::HoldOffOver()
{
    Guard lock(m_lock);
    // Unsigned subtraction stays right when the tick count wraps: a stamp of 0xFFFFFF00 and a
    // count of 0x00000100 differ by 0x200, that is 512 ms, which is past 500. Messages that arrive
    // earlier are dropped, not queued.
    return GetTickCount() - m_dwSendStamp >= m_dwHoldOff;
}

HRESULT CRemoteSyncMidiConnection::OnShortMessage(CEvent& event)
{
    return HoldOffOver() ? CMidiInConnection::OnShortMessage(event) : S_OK;
}

BOOL CRemoteSyncMidiConnection::OnSysxMessage(CEvent& event)
{
    // During the hold-off the message is reported as not belonging here, whereas a suspended
    // connection still claims its own.
    return HoldOffOver() ? CMidiInConnection::OnSysxMessage(event) : FALSE;
}

HRESULT CRemoteSyncMidiConnection::OnNoteOff(int nKey, int nChannel)
{
    return HoldOffOver() ? CMidiInConnection::OnNoteOff(nKey, nChannel) : S_OK;
}

HRESULT CRemoteSyncMidiConnection::OnNotify(double dValue)
{
    CEvent event;
    int nPort = 0;
    int nChannel = 0;
    {
        Guard lock(m_lock);
        if (m_record.bSuspended)
            return S_OK;
        // Stamped ahead of the send, so a reply that arrives at once already falls into the
        // hold-off.
        m_dwSendStamp = GetTickCount();
        // The inset goes only into the event: with 0.1, a value of 0 enters the output curve as
        // 0.1, while dLastValue keeps the plain 0. A kind that cannot be sent leaves the last
        // value as it was.
        const HRESULT hr = BuildEvent(ApplyInset(dValue, m_record.dInset), &event, nullptr);
        if (FAILED(hr))
            return hr;
        m_record.dLastValue = dValue;
        nPort = m_record.nPort;
        nChannel = m_record.nChannel;
    }
    // Sent outside the lock: the port may block while input waits for this connection.
    SendEventToPort(nPort, nChannel, event, 0, 0);
    return S_OK;
}

HRESULT CRemoteSyncMidiConnection::OnReset()
{
    {
        Guard lock(m_lock);
        // OnNotify returns before its own stamp while suspended, so this one starts the hold-off
        // in that case too.
        m_dwSendStamp = GetTickCount();
    }
    double dValue = 0.0;
    GetValue(&dValue);
    return OnNotify(dValue);
}
