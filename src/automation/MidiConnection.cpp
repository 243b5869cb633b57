/*
 * Turns parameter values into MIDI messages and keeps the settings that say which message,
 * channel, port and curve to use. A value passes through the curve to 0..1, is scaled to 7 or 14
 * bits and becomes an event. That event goes straight to a port when the parameter notifies, or
 * into a queue or file sink when a track's automation is rendered. The settings live in one record
 * guarded by m_lock, which is copied out before files are written or ports are called. The
 * parameter's own identity is read and set through the inherited getters and setters, the latter
 * between EnableEdit calls.
 */
#include "automation/MidiConnection.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "automation/ParamConnectionEnvelope.h"
#include "engine/MidiEventQueue.h"
#include "engine/MidiPort.h"
#include "fileio/MidiFileWriter.h"
#include "fileio/WorkFileStatus.h"
#include "foundation/SaturatingCast.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/TimeServer.h"
#include "model/TrackEngineLink.h"
#include "model/Track.h"
#include "platform/base/CException.h"
#include "platform/base/CFile.h"
#include "platform/base/MediaParams.h"

namespace {

// Parameter ids a MIDI connection knows; the parameter number holds the channel in its top 8
// bits and the message number in its low 24.
constexpr GUID kRpnParam = ParamConnectionIds::EngineId(0xB7BDD95D);
constexpr GUID kNrpnParam = ParamConnectionIds::EngineId(0xB7BDD95C);
constexpr GUID kPitchWheelParam = {0x6E8D8B0F, 0x627B, 0x4CA0, {0x81, 0xDE, 0xF6, 0x71, 0x2F, 0x34, 0x5D, 0x54}};
constexpr GUID kChannelAftertouchParam = {0xB05FF56C, 0xC049, 0x4665, {0x8A, 0xDC, 0x57, 0x0B, 0xA3, 0x47, 0xD4, 0x9F}};

// The message kind a parameter id names, or -1.
int MsgTypeOfParam(REFGUID paramId)
{
    if (paramId == ParamConnectionIds::kMidiControllerParam)
        return CBaseMidiConnection::kController;
    if (paramId == kRpnParam)
        return CBaseMidiConnection::kRpn;
    if (paramId == kNrpnParam)
        return CBaseMidiConnection::kNrpn;
    if (paramId == kPitchWheelParam)
        return CBaseMidiConnection::kPitchWheel;
    if (paramId == kChannelAftertouchParam)
        return CBaseMidiConnection::kChannelAftertouch;
    return -1;
}

// These kinds are scaled to 0..16383 instead of 0..127, and Emit uses a finer change threshold for
// them.
bool IsFourteenBit(LONG nType)
{
    return nType == CBaseMidiConnection::kRpn || nType == CBaseMidiConnection::kNrpn ||
           nType == CBaseMidiConnection::kSysxMsbFirst || nType == CBaseMidiConnection::kSysxLsbFirst ||
           nType == CBaseMidiConnection::kPitchWheel;
}

// m (0..1) on a MIDI range of 0..nMax, rounded.
int MidiValue(double m, int nMax)
{
    // Adding 0.5 rounds to the nearest step: m = 0.5 gives 64 on a range of 127 and 8192, the
    // wheel's centre, on 16383.
    return std::clamp(SaturatingCast<int>(m * nMax + 0.5), 0, nMax);
}

// A MIDI channel (0..15) from the channel a track plays on, -1 taking the connection's.
int ChannelRule(int nTrackChannel, int nOwnChannel)
{
    // Track channel 12 wins over an own channel of 3, and -1 yields 3. A result outside 0..15,
    // such as 16, becomes 0.
    const int nChannel = nTrackChannel == -1 ? nOwnChannel : nTrackChannel;
    return nChannel >= 0 && nChannel <= 15 ? nChannel : 0;
}

}   // namespace

HRESULT CBaseMidiConnection::Initialize()
{
    Guard lock(m_lock);
    // Prefix and suffix start as one zero byte each, not empty, and BuildEvent puts them around
    // the value as they are.
    m_record.sysxPrefix = {0};
    m_record.sysxSuffix = {0};
    return S_OK;
}

HRESULT CBaseMidiConnection::SetMsgType(WORD nType) { return SetField(&CMidiConnectionRecord::nMsgType, LONG{nType}); }
HRESULT CBaseMidiConnection::SetControllerNum(WORD nNumber) { return SetField(&CMidiConnectionRecord::nControllerNum, nNumber); }
// BuildEvent cuts the key to 8 bits and the channel to 4 when it uses them.
HRESULT CBaseMidiConnection::SetNoteKey(WORD nKey) { return SetField(&CMidiConnectionRecord::nNoteKey, nKey); }
HRESULT CBaseMidiConnection::SetRpnNum(WORD nNumber) { return SetField(&CMidiConnectionRecord::nRpnNum, nNumber); }
HRESULT CBaseMidiConnection::SetNrpnNum(WORD nNumber) { return SetField(&CMidiConnectionRecord::nNrpnNum, nNumber); }
HRESULT CBaseMidiConnection::SetChannel(WORD nChannel) { return SetField(&CMidiConnectionRecord::nChannel, nChannel); }
HRESULT CBaseMidiConnection::SetPort(WORD nPort) { return SetField(&CMidiConnectionRecord::nPort, nPort); }
HRESULT CBaseMidiConnection::SetTriggerValue(LONG nValue) { return SetField(&CMidiConnectionRecord::nTriggerValue, nValue); }
HRESULT CBaseMidiConnection::SetLastValue(double dValue) { return SetField(&CMidiConnectionRecord::dLastValue, dValue); }

// The copy holds the message settings; the parameter's name, target and value in it are brought up
// to date only by FillParamFields, in Save and CopyTo.
CMidiConnectionRecord CBaseMidiConnection::GetMessageRecord()
{
    Guard lock(m_lock);
    return m_record;
}

HRESULT CBaseMidiConnection::GetChannel(WORD* pChannel)
{
    if (!pChannel)
        return E_POINTER;
    Guard lock(m_lock);
    *pChannel = m_record.nChannel;
    return S_OK;
}

HRESULT CBaseMidiConnection::GetLastValue(double* pValue)
{
    if (!pValue)
        return E_POINTER;
    Guard lock(m_lock);
    *pValue = m_record.dLastValue;
    return S_OK;
}

LONG CBaseMidiConnection::GetRemoteMark()
{
    Guard lock(m_lock);
    return m_bRemoteMark;
}

void CBaseMidiConnection::SetRemoteMark(LONG bMark)
{
    Guard lock(m_lock);
    m_bRemoteMark = bMark;
}

void CBaseMidiConnection::SetSuspended(BOOL bSuspended)
{
    Guard lock(m_lock);
    m_record.bSuspended = bSuspended ? 1 : 0;
}

BOOL CBaseMidiConnection::IsSuspended()
{
    Guard lock(m_lock);
    return m_record.bSuspended ? TRUE : FALSE;
}

void CBaseMidiConnection::SetInset(double dInset)
{
    SetField(&CMidiConnectionRecord::dInset, dInset);
}

HRESULT CBaseMidiConnection::StoreBytes(std::vector<BYTE> CMidiConnectionRecord::*pField, const BYTE* pBytes,
                                        int nLength)
{
    // A null pointer is accepted when the length is zero or negative, and the field then becomes
    // empty.
    if (nLength > 0 && !pBytes)
        return E_POINTER;
    try {
        // The copy is made before the lock is taken and then swapped in. A failed allocation thus
        // leaves the old bytes in place, and they are freed after the lock is released.
        std::vector<BYTE> bytes(pBytes, pBytes + std::max(nLength, 0));
        Guard lock(m_lock);
        (m_record.*pField).swap(bytes);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT CBaseMidiConnection::SetSysxPrefix(const BYTE* pBytes, int nLength)
{
    return StoreBytes(&CMidiConnectionRecord::sysxPrefix, pBytes, nLength);
}

HRESULT CBaseMidiConnection::SetSysxSuffix(const BYTE* pBytes, int nLength)
{
    return StoreBytes(&CMidiConnectionRecord::sysxSuffix, pBytes, nLength);
}

std::vector<BYTE> CBaseMidiConnection::GetSysxPrefix()
{
    Guard lock(m_lock);
    return m_record.sysxPrefix;
}

std::vector<BYTE> CBaseMidiConnection::GetSysxSuffix()
{
    Guard lock(m_lock);
    return m_record.sysxSuffix;
}

CBaseMidiConnection::CCurve CBaseMidiConnection::GetCurve()
{
    // The curve and its range are read under one lock, so a mapping cannot mix an old floor with a
    // new ceiling.
    Guard lock(m_lock);
    return {m_record.nCurve, m_record.nDbFloor, m_record.nDbCeiling};
}

// Maps a parameter value to the 0..1 position that is scaled to MIDI; MapInputValue goes the other
// way. On the decibel curve only the width of the range counts: gain 1.0 always lands on 1. With
// floor -60 and ceiling 0, a value of 0.1 is -20 dB and gives (-20 + 60) / 60 = 0.667.
double CBaseMidiConnection::MapOutputValue(double x)
{
    const auto [nCurve, nFloor, nCeiling] = GetCurve();
    double m = 0.0;
    switch (nCurve) {
    case kDecibelCurve:
        // A floor not below the ceiling has no range to map onto.
        if (nFloor < nCeiling)
            m = (20.0 * std::log10(x) - (static_cast<double>(nFloor) - nCeiling)) /
                (static_cast<double>(nCeiling) - nFloor);
        break;
    case kLinearCurve:
        m = x;
        break;
    case kFaderTaper:
        // The three segments meet at the joints: 0.79487 maps to 0.77, 0.79567 to 0.83 and 1.0 to
        // 1.0. The middle one is very steep, so 0.0008 of input covers 0.06 of output. Changing
        // one constant opens a jump unless its neighbours and MapInputValue change too.
        if (x >= 0.79567)
            m = (x - 0.79567) * 0.831987471247492 + 0.83;
        else if (x >= 0.79487)
            m = (x - 0.79487) * 74.99999999999778 + 0.77;
        else
            m = x * 0.9687118648332432;
        break;
    default:
        break;
    }
    // A value of 0 gives minus infinity on the decibel curve, which the clamp turns into 0. A
    // negative one gives NaN, which the clamp would not catch.
    return std::isnan(m) ? 0.0 : std::clamp(m, 0.0, 1.0);
}

double CBaseMidiConnection::MapInputValue(double m)
{
    const auto [nCurve, nFloor, nCeiling] = GetCurve();
    const double dRange = static_cast<double>(nCeiling) - nFloor;
    switch (nCurve) {
    case kDecibelCurve:
        // With a range of 60 dB, m = 0.667 gives about 0.1 and m = 1 gives 1.0. The bottom is
        // 0.001, not 0, so silence does not survive a round trip.
        return std::pow(10.0, (dRange * m - dRange) * 0.05);
    case kLinearCurve:
        return m;
    case kFaderTaper:
        // The same joints as in MapOutputValue, seen from the output side: m = 0.8 falls in the
        // steep segment and gives 0.79527.
        if (m >= 0.83)
            return (m - 0.83) * 1.201941176470588 + 0.79567;
        if (m >= 0.77)
            return (m - 0.77) * 0.013333333333333728 + 0.79487;
        return m * 1.0322987012987013;
    default:
        return 0.0;
    }
}

double CBaseMidiConnection::ApplyInset(double x, double dInset)
{
    // An inset of 0.1 squeezes 0..1 into 0.1..0.9 and keeps 0.5 in place. An inset of 1 turns the
    // range round, giving 1 - x. With no inset the value passes unclamped.
    return dInset != 0.0 ? std::clamp(dInset + x * (1.0 - 2.0 * dInset), 0.0, 1.0) : x;
}

HRESULT CBaseMidiConnection::BuildEvent(double x, CEvent* pEvent, double* pMapped)
{
    if (!pEvent)
        return E_POINTER;
    const double m = MapOutputValue(x);
    if (pMapped)
        *pMapped = m;
    // OnNotify and Emit already hold this lock when they call here, so it must be one that the
    // same thread can take again.
    Guard lock(m_lock);
    const LONG nType = m_record.nMsgType;
    // The range test relies on the order of the message kinds in the enumeration. A refused kind
    // leaves the event untouched, though pMapped has already been written.
    if (nType < kController || nType > kChannelAftertouch || nType == kNoteToggle)
        return E_NOTIMPL;
    const int v = MidiValue(m, IsFourteenBit(nType) ? 16383 : 127);
    const int nChannel = m_record.nChannel;
    // The caller's event may hold a payload from earlier use, which has to go before the kind
    // changes.
    pEvent->FreePayload();
    switch (nType) {
    case kController:
        pEvent->InitChannelEvent(CEvent::Control, m_record.nControllerNum, v);
        break;
    case kRpn:
        pEvent->InitChannelEvent(CEvent::Rpn, m_record.nRpnNum, v);
        break;
    case kNrpn:
        pEvent->InitChannelEvent(CEvent::Nrpn, m_record.nNrpnNum, v);
        break;
    case kPitchWheel:
        pEvent->InitValueEvent(CEvent::Wheel, v);
        break;
    case kChannelAftertouch:
        pEvent->InitValueEvent(CEvent::ChanAft, v);
        break;
    case kNoteMomentary:
        pEvent->SetKind(CEvent::Note, 0);
        pEvent->SetKey(m_record.nNoteKey & 0xFF);
        pEvent->SetVelocity(v);
        break;
    default: {
        // What remains here are the three system-exclusive kinds. A 14-bit value goes out as two
        // 7-bit bytes: 300 becomes 2 and 44 with the high part first, 44 and 2 otherwise. Such a
        // message has no channel, so this case returns before SetChannel.
        std::vector<BYTE> bytes = m_record.sysxPrefix;
        if (nType == kSysxByte) {
            bytes.push_back(static_cast<BYTE>(v));
        } else if (nType == kSysxMsbFirst) {
            bytes.push_back(static_cast<BYTE>(v >> 7));
            bytes.push_back(static_cast<BYTE>(v & 0x7F));
        } else {
            bytes.push_back(static_cast<BYTE>(v & 0x7F));
            bytes.push_back(static_cast<BYTE>(v >> 7));
        }
        bytes.insert(bytes.end(), m_record.sysxSuffix.begin(), m_record.sysxSuffix.end());
        pEvent->InitSysxData(CEvent::SysxData, bytes.data(), static_cast<int>(bytes.size()));
        return S_OK;
    }
    }
    pEvent->SetChannel(nChannel & 0x0F);
    return S_OK;
}

HRESULT FillParamInfo(IParamConnection* pConnection, bool bTwoState, MP_PARAMINFO* pInfo)
{
    if (!pInfo)
        return E_INVALIDARG;
    double dValue = 0.0;
    pConnection->GetValue(&dValue);
    LPWSTR pszName = nullptr;
    pConnection->GetName(&pszName);
    const std::u16string name = TakeTaskText(pszName);
    *pInfo = MP_PARAMINFO{};
    pInfo->mpType = bTwoState ? MPT_BOOL : MPT_FLOAT;
    pInfo->szUnitText[0] = bTwoState ? u'%' : u'#';
    pInfo->mpdMinValue = 0.0f;
    pInfo->mpdMaxValue = 1.0f;
    // The neutral value reported is the parameter's value at the time of the call, not a fixed
    // default.
    pInfo->mpdNeutralValue = static_cast<float>(dValue);
    std::copy_n(name.begin(), std::min<size_t>(name.size(), 32), pInfo->szLabel);
    return S_OK;
}

HRESULT CBaseMidiConnection::GetParamInfo(MP_PARAMINFO* pInfo)
{
    LONG nType;
    {
        // The lock covers just this read, so FillParamInfo calls the parameter's getters without
        // it.
        Guard lock(m_lock);
        nType = m_record.nMsgType;
    }
    return FillParamInfo(this, nType == kNoteToggle || nType == kNoteMomentary, pInfo);
}

// Completes a record with the parameter's side of the connection, which m_record does not keep
// current. Only the result of GetValue is returned; a failure of another getter goes unreported.
HRESULT CBaseMidiConnection::FillParamFields(CMidiConnectionRecord& record)
{
    LPWSTR pszName = nullptr;
    LPWSTR pszLabel = nullptr;
    int nIndex = 0;
    int nNumber = 0;
    GetName(&pszName);
    record.name = TakeTaskText(pszName);
    GetKind(&record.kind);
    GetTarget(&record.targetType, &nIndex, &record.targetInstance);
    record.nTargetIndex = nIndex;
    GetClass(&record.category, &record.classId);
    GetParamId(&record.paramId, &nNumber);
    record.nParamNumber = nNumber;
    GetLabel(&pszLabel);
    record.label = TakeTaskText(pszLabel);
    return GetValue(&record.dValue);
}

HRESULT CBaseMidiConnection::Save(CFile* pFile, int* pStatus)
{
    // The record is copied first so that no lock is held during file output. A write error reaches
    // the caller through pStatus, while the return value tells how GetValue went, so both have to
    // be checked.
    CMidiConnectionRecord record;
    {
        Guard lock(m_lock);
        record = m_record;
    }
    const HRESULT hr = FillParamFields(record);
    try {
        record.Save(pFile, GetRecordClass());
    } catch (CException* pError) {
        pError->Delete();
        if (pStatus)
            *pStatus = kWfWriteError;
    }
    return hr;
}

HRESULT CBaseMidiConnection::Load(CFile* pFile, int* pStatus)
{
    // Reading into a local record means that a failed read leaves the connection as it was.
    CMidiConnectionRecord record;
    if (FAILED(record.Load(pFile, GetRecordClass(), pStatus)))
        return E_FAIL;
    {
        Guard lock(m_lock);
        m_record = record;
    }
    // The identity setters run between the two EnableEdit calls, each only if the one before
    // succeeded. Editing is closed again even after a failure, but the message settings replaced
    // above then stay replaced.
    HRESULT hr = EnableEdit(TRUE);
    if (FAILED(hr))
        return hr;
    hr = SetName(record.name.c_str());
    if (SUCCEEDED(hr))
        hr = SetKind(&record.kind);
    if (SUCCEEDED(hr))
        hr = SetTarget(&record.targetType, record.nTargetIndex, &record.targetInstance);
    if (SUCCEEDED(hr))
        hr = SetClass(&record.category, &record.classId);
    if (SUCCEEDED(hr))
        hr = SetParamId(&record.paramId, record.nParamNumber);
    if (SUCCEEDED(hr))
        hr = SetLabel(record.label.c_str());
    EnableEdit(FALSE);
    return SUCCEEDED(hr) ? SetValue(record.dValue) : hr;
}

// Copies the settings and the parameter's identity to another connection. The source's lock is
// released before the target's is taken, so two connections copying to each other cannot block one
// another.
HRESULT CBaseMidiConnection::CopyTo(CBaseMidiConnection* pTarget)
{
    if (!pTarget)
        return E_POINTER;
    CMidiConnectionRecord record;
    {
        Guard lock(m_lock);
        record = m_record;
    }
    FillParamFields(record);
    // Both objects are held until the end, so neither can go away while the target's setters run.
    AddRef();
    pTarget->AddRef();
    {
        Guard lock(pTarget->m_lock);
        // Only the message and curve fields: each class copies its own.
        const CMidiConnectionRecord own = pTarget->m_record;
        // The whole record is taken over, then the fields that belong to the target are put back.
        // A new record field is therefore copied unless it is restored here.
        pTarget->m_record = record;
        pTarget->m_record.nReserved = own.nReserved;
        pTarget->m_record.bPunchedIn = own.bPunchedIn;
        pTarget->m_record.nTimeOffset = own.nTimeOffset;
        pTarget->m_record.bBuiltIn = own.bBuiltIn;
        // Whether the target is filed with an input manager is the target's own state.
        pTarget->m_record.bRegistered = own.bRegistered;
    }
    HRESULT hr = pTarget->EnableEdit(TRUE);
    if (SUCCEEDED(hr)) {
        hr = pTarget->SetName(record.name.c_str());
        if (SUCCEEDED(hr))
            hr = pTarget->SetValue(record.dValue);
        // The target gets the track connection kind, whatever kind the source has.
        if (SUCCEEDED(hr))
            hr = pTarget->SetKind(&kTrackMidiConnectionKind);
        if (SUCCEEDED(hr))
            hr = pTarget->SetTarget(&record.targetType, record.nTargetIndex, &record.targetInstance);
        if (SUCCEEDED(hr))
            hr = pTarget->SetClass(&record.category, &record.classId);
        if (SUCCEEDED(hr))
            hr = pTarget->SetParamId(&record.paramId, record.nParamNumber);
        if (SUCCEEDED(hr))
            hr = pTarget->SetLabel(record.label.c_str());
        pTarget->EnableEdit(FALSE);
    }
    pTarget->Release();
    Release();
    return hr;
}

// Sets channel and message from the parameter number. For the controller parameter, 0x02000007
// means channel 2, controller 7. With an unknown parameter id the channel is still set, the
// message kind stays and the result is S_OK.
HRESULT CBaseMidiConnection::SetFromParamType()
{
    GUID paramId;
    int nNumber = 0;
    if (FAILED(GetParamId(&paramId, &nNumber)))
        return E_UNEXPECTED;
    const WORD nChannel = static_cast<WORD>((static_cast<DWORD>(nNumber) >> 24) & 0xFF);
    const WORD nMessage = static_cast<WORD>(nNumber & 0xFFFFFF);
    Guard lock(m_lock);
    m_record.nChannel = nChannel;
    const int nType = MsgTypeOfParam(paramId);
    if (nType < 0)
        return S_OK;
    m_record.nMsgType = nType;
    if (nType == kController)
        m_record.nControllerNum = nMessage;
    else if (nType == kRpn)
        m_record.nRpnNum = nMessage;
    else if (nType == kNrpn)
        m_record.nNrpnNum = nMessage;
    return S_OK;
}

// Tells whether the record still says what SetFromParamType would write, splitting the number the
// same way. Pitch wheel and channel aftertouch have no message number, so kind and channel decide
// for them. An unknown parameter id gives 0.
int CBaseMidiConnection::MatchesParamType()
{
    GUID paramId;
    int nNumber = 0;
    if (FAILED(GetParamId(&paramId, &nNumber)))
        return 0;
    const DWORD nChannel = (static_cast<DWORD>(nNumber) >> 24) & 0xFF;
    const DWORD nMessage = static_cast<DWORD>(nNumber) & 0xFFFFFF;
    const int nType = MsgTypeOfParam(paramId);
    Guard lock(m_lock);
    if (nType < 0 || m_record.nChannel != nChannel || m_record.nMsgType != nType)
        return 0;
    switch (nType) {
    case kController:
        return m_record.nControllerNum == nMessage ? 1 : 0;
    case kRpn:
        return m_record.nRpnNum == nMessage ? 1 : 0;
    case kNrpn:
        return m_record.nNrpnNum == nMessage ? 1 : 0;
    default:
        return 1;
    }
}

HRESULT CMidiOutConnection::Initialize()
{
    const HRESULT hr = CBaseMidiConnection::Initialize();
    if (FAILED(hr))
        return hr;
    // The last value starts from the parameter, before the first notification arrives.
    double dValue = 0.0;
    GetValue(&dValue);
    return SetLastValue(dValue);
}

// Builds the message and picks up port and channel under the lock, then sends after releasing it,
// so a slow port does not hold up other users of the record. If the event cannot be built, nothing
// is sent and the last value stays.
HRESULT CMidiOutConnection::OnNotify(double dValue)
{
    CEvent event;
    double m = 0.0;
    int nPort = 0;
    int nChannel = 0;
    {
        Guard lock(m_lock);
        if (m_record.bSuspended)
            return S_OK;
        const HRESULT hr = BuildEvent(dValue, &event, &m);
        if (FAILED(hr))
            return hr;
        // What is remembered is the position after the curve, not the parameter value passed in.
        m_record.dLastValue = m;
        nPort = m_record.nPort;
        nChannel = m_record.nChannel;
    }
    SendEventToPort(nPort, nChannel, event, 0, 0);
    return S_OK;
}

HRESULT CMidiOutConnection::OnReset()
{
    double dValue = 0.0;
    GetValue(&dValue);
    return OnNotify(dValue);
}

HRESULT CTrackMidiOutConnection::Create(CTrackMidiOutConnection** ppConnection, IUnknown* pDoc, IUnknown* pOuter)
{
    if (!ppConnection || !pDoc)
        return E_POINTER;
    *ppConnection = nullptr;
    CTrackMidiOutConnection* pConnection = new (std::nothrow) CTrackMidiOutConnection;
    if (!pConnection)
        return E_OUTOFMEMORY;
    const HRESULT hr = Attach(pConnection, pDoc, pOuter);
    if (SUCCEEDED(hr))
        *ppConnection = pConnection;
    return hr;
}

HRESULT CBaseMidiConnection::Attach(CBaseMidiConnection* pConnection, IUnknown* pDoc, IUnknown* pOuter)
{
    // This reference is taken before the outer object is set, so it counts on the connection
    // itself. On success it becomes the caller's.
    pConnection->AddRef();
    pConnection->SetOuter(pOuter);
    HRESULT hr = pConnection->AttachToHost(nullptr, pDoc);
    if (SUCCEEDED(hr))
        hr = pConnection->Initialize();
    if (FAILED(hr)) {
        // The failure destroys the object itself, not the outer one.
        pConnection->SetOuter(nullptr);
        pConnection->Release();
    }
    return hr;
}

void CTrackMidiOutConnection::SetTrack(CTrack* pTrack)
{
    // The class inherits two locks, so each use names its base. This one guards the record, the
    // track, the surface flag and the punch ticks; the decimator's guards the render target.
    Guard lock(CMidiOutConnection::m_lock);
    m_pTrack = pTrack;
}

void CTrackMidiOutConnection::SetSurface(BOOL bSurface)
{
    Guard lock(CMidiOutConnection::m_lock);
    // A surface output ignores OnNotify but can still be rendered through RenderTo.
    m_bSurface = bSurface;
}

void CTrackMidiOutConnection::SetBuiltIn(BOOL bBuiltIn)
{
    Guard lock(CMidiOutConnection::m_lock);
    m_record.bBuiltIn = bBuiltIn ? 1 : 0;
}

BOOL CTrackMidiOutConnection::IsBuiltIn()
{
    Guard lock(CMidiOutConnection::m_lock);
    return m_record.bBuiltIn ? TRUE : FALSE;
}

void CTrackMidiOutConnection::SetTimeOffset(LONG nTicks)
{
    Guard lock(CMidiOutConnection::m_lock);
    m_record.nTimeOffset = nTicks;
}

void CTrackMidiOutConnection::SetTargetQueue(CMidiEventQueue* pQueue)
{
    std::lock_guard lock(CEnvelopeSegmentDecimator::m_lock);
    m_pTargetQueue = pQueue;
}

HRESULT CTrackMidiOutConnection::RenderTo(CMidiEventQueue* pQueue, ISmfEventSink* pSink, LONG nShift, LONG nFrom,
                                          LONG nTo)
{
    {
        // Suspension is tested first, so a suspended connection gives S_FALSE even when there is
        // neither queue nor sink.
        Guard lock(CMidiOutConnection::m_lock);
        if (m_record.bSuspended)
            return S_FALSE;
    }
    if (!pQueue && !pSink)
        return E_FAIL;
    TakeEditedEnvelopes(this);
    // Held through the whole Render call: Emit reads the queue, sink and shift set here, and
    // SetTargetQueue must not change the queue in the middle.
    std::lock_guard lock(CEnvelopeSegmentDecimator::m_lock);
    m_pTargetQueue = pQueue;
    m_pTargetSink = pSink;
    m_nRenderShift = nShift;
    return Render(nFrom, nTo);
}

LONG CTrackMidiOutConnection::GetPunchInTick()
{
    Guard lock(CMidiOutConnection::m_lock);
    return m_nPunchInTick;
}

LONG CTrackMidiOutConnection::GetPunchOutTick()
{
    Guard lock(CMidiOutConnection::m_lock);
    return m_nPunchOutTick;
}

int CTrackMidiOutConnection::OutputChannel()
{
    Guard lock(CMidiOutConnection::m_lock);
    // The track's play channel goes first; without a track, or when it reports -1, the record's
    // channel is used.
    return ChannelRule(m_pTrack ? m_pTrack->GetPlayChannel() : -1, m_record.nChannel);
}

HRESULT CTrackMidiOutConnection::OnNotify(double dValue)
{
    CEvent event;
    double m = 0.0;
    CSeq* pSeq = nullptr;
    int nPort = 0;
    {
        Guard lock(CMidiOutConnection::m_lock);
        // Without a track there is no sequence to find a port for, so the value is dropped and
        // still reported as handled.
        if (m_record.bSuspended || m_bSurface || !m_pTrack)
            return S_OK;
        const HRESULT hr = BuildEvent(dValue, &event, &m);
        if (FAILED(hr))
            return hr;
        m_record.dLastValue = m;
        pSeq = m_pTrack->GetSeq();
        nPort = m_record.nPort;
    }
    // A live value is sent only while the track's sequence is the one the engine plays. Port
    // lookup and sending happen after the lock is released.
    if (pSeq && pSeq == GetEnginePlaySequence()) {
        COutPortMap ports(pSeq);
        SendEventToOutDev(ports.GetPort(nPort), OutputChannel(), event, 0, 0);
    }
    return S_OK;
}

HRESULT CTrackMidiOutConnection::OnTransportStop()
{
    Guard lock(CMidiOutConnection::m_lock);
    // With both ticks at -1 the punch range is empty, so Emit finds no tick inside it.
    m_nPunchInTick = -1;
    m_nPunchOutTick = -1;
    return S_OK;
}

HRESULT CTrackMidiOutConnection::OnPunchIn(LONGLONG nTime, DWORD)
{
    const LONG nTick = PlayTickOf(nTime);
    Guard lock(CMidiOutConnection::m_lock);
    // While punched in, the flag silences Emit at every tick. After punch-out the two ticks take
    // over: in at 480 and out at 960 mutes 480 to 959, and 960 plays again.
    m_nPunchInTick = nTick;
    m_record.bPunchedIn = 1;
    return S_OK;
}

HRESULT CTrackMidiOutConnection::OnPunchOut(LONGLONG nTime, DWORD)
{
    const LONG nTick = PlayTickOf(nTime);
    {
        Guard lock(CMidiOutConnection::m_lock);
        m_nPunchOutTick = nTick;
        m_record.bPunchedIn = 0;
    }
    // The output catches up with what was recorded.
    double dValue = 0.0;
    if (SUCCEEDED(GetCurrentValue(&dValue)))
        OnNotify(dValue);
    return S_OK;
}

HRESULT CTrackMidiOutConnection::OnAddEnvelope(int nCount, MP_ENVELOPE_SEGMENT* pSegments, DWORD, DWORD, DWORD,
                                               DWORD)
{
    {
        Guard lock(CMidiOutConnection::m_lock);
        // Segments that arrive during suspension are dropped, not kept for later, and the caller
        // gets S_OK.
        if (m_record.bSuspended)
            return S_OK;
    }
    return AddSegments(nCount, pSegments);
}

HRESULT CTrackMidiOutConnection::OnFlushEnvelope(LONGLONG nFrom, LONGLONG nTo)
{
    return Flush(nFrom, nTo);
}

HRESULT CTrackMidiOutConnection::CopyTo(CBaseMidiConnection* pTarget)
{
    // The base copy leaves these four fields at the target's values; between two track outputs
    // they are then taken from the source as well. A target of another class keeps its own.
    const HRESULT hr = CBaseMidiConnection::CopyTo(pTarget);
    auto* pTrackTarget = dynamic_cast<CTrackMidiOutConnection*>(pTarget);
    if (FAILED(hr) || !pTrackTarget)
        return hr;
    CMidiConnectionRecord own;
    {
        Guard lock(CMidiOutConnection::m_lock);
        own = m_record;
    }
    Guard lock(pTrackTarget->CMidiOutConnection::m_lock);
    pTrackTarget->m_record.nReserved = own.nReserved;
    pTrackTarget->m_record.bPunchedIn = own.bPunchedIn;
    pTrackTarget->m_record.nTimeOffset = own.nTimeOffset;
    pTrackTarget->m_record.bBuiltIn = own.bBuiltIn;
    return hr;
}

CTrackMidiOutConnection* CTrackMidiOutConnection::CloneAsTrackOutput(IUnknown* pDoc)
{
    // The caller receives the clone's one reference. The track and the surface flag lie outside
    // the record and are not copied, so the caller has to set them.
    CTrackMidiOutConnection* pClone = nullptr;
    if (FAILED(Create(&pClone, pDoc)))
        return nullptr;
    if (FAILED(CopyTo(pClone))) {
        pClone->Release();
        return nullptr;
    }
    return pClone;
}

void CTrackMidiOutConnection::Emit(double dValue, LONG nTick, BOOL bForce)
{
    CEvent event;
    CMidiEventQueue* pQueue = m_pTargetQueue;
    {
        Guard lock(CMidiOutConnection::m_lock);
        // Automation is being recorded there: nothing plays, the value is only remembered.
        const bool bInPunch = m_nPunchInTick <= nTick && nTick < m_nPunchOutTick;
        if (m_record.bPunchedIn || bInPunch) {
            m_dEmittedValue = dValue;
            return;
        }
        const double v = ApplyInset(dValue, m_record.dInset);
        // The thresholds are about one MIDI step. The comparison is with the last value emitted,
        // so slow changes add up: on a 7-bit kind after 0.500, 0.505 is dropped and 0.510 goes
        // out. bForce skips the test.
        const double dThreshold = IsFourteenBit(m_record.nMsgType) ? 1.0 / 16384 : 1.0 / 128;
        if (!bForce && std::fabs(v - m_dEmittedValue) < dThreshold)
            return;
        // The value counts as emitted even when there is no target or no event can be built.
        m_dEmittedValue = v;
        if ((!pQueue && !m_pTargetSink) || FAILED(BuildEvent(v, &event, nullptr)))
            return;
        // Tick 960 with a time offset of -10 and a render shift of 1920 is written at 2870.
        event.SetTimeFromTickValue(nTick + m_record.nTimeOffset + m_nRenderShift);
        // This replaces the record's channel, set by BuildEvent, with the one the track plays on.
        // System-exclusive events have none and are left alone.
        if (event.IsChannelEvent())
            event.SetChannel(ChannelRule(m_pTrack ? m_pTrack->GetPlayChannel() : -1, m_record.nChannel));
        // Queue and sink can both receive the event, but only the queue is told the port.
        if (pQueue)
            pQueue->AppendEvent(event, m_record.nPort);
        if (m_pTargetSink)
            m_pTargetSink->AddEvent(event);
    }
}
