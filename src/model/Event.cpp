/*
 * Implements an event record made of a kind byte, a time in uTicks, a few data bytes and one
 * untyped payload pointer. The kind decides how the data bytes are read and which allocator owns
 * the payload, so the kind must be right before a field is written and must not change until the
 * old payload is freed. The Init functions and SetKind overwrite the pointer without freeing it,
 * while the payload setters free first and then store their own copy. Copying an event duplicates
 * its payload, and splitting an audio or shape event hands the earlier part to a second event. The
 * tables at the end turn a kind into a display row.
 */
#include "model/Event.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "model/ShapeEvent.h"
#include "model/ITimeEngineLink.h"
#include "model/TimeServer.h"
#include "model/resources.h"
#include "platform/audioengine/AudEvent.h"

namespace {

constexpr int kDefaultLengthTicks = 960;

// A system-exclusive payload: the length as a 32-bit number, then the bytes. Messages read
// from files carry 16- and 32-bit lengths, so no length is cut.
constexpr std::size_t kSysxHeader = sizeof(int);

// These kinds own a zero-terminated malloc block. Chord is left out because its text lives inside
// CChordData; adding a kind here also changes how its payload is copied and freed.
bool IsTextKind(int nKind)
{
    return nKind == CEvent::Text || nKind == CEvent::Lyric || nKind == CEvent::MciCmd
        || nKind == CEvent::Expression;
}

bool IsRpnKind(int nKind)
{
    return nKind == CEvent::Rpn || nKind == CEvent::Nrpn;
}

// Null and empty text both become a null payload, which GetText reads back as "". The block comes
// from malloc because FreePayload releases text with std::free.
char* CopyText(const char* pszText)
{
    if (!pszText || !*pszText)
        return nullptr;
    const std::size_t nBytes = std::strlen(pszText) + 1;
    char* pCopy = static_cast<char*>(std::malloc(nBytes));
    if (pCopy)
        std::memcpy(pCopy, pszText, nBytes);
    return pCopy;
}

// With a four-byte int, a message of 3 bytes gives a block of 7: the length 3, then the bytes. An
// empty message has no block at all.
BYTE* MakeSysxBlock(const BYTE* pBytes, int nLength)
{
    if (!pBytes || nLength <= 0)
        return nullptr;
    BYTE* pBlock = static_cast<BYTE*>(std::malloc(kSysxHeader + static_cast<std::size_t>(nLength)));
    if (pBlock) {
        std::memcpy(pBlock, &nLength, kSysxHeader);
        std::memcpy(pBlock + kSysxHeader, pBytes, static_cast<std::size_t>(nLength));
    }
    return pBlock;
}

// A null block counts as length 0, so an event whose allocation failed reads as an empty message.
int SysxBlockLength(const void* pBlock)
{
    int nLength = 0;
    if (pBlock)
        std::memcpy(&nLength, pBlock, kSysxHeader);
    return nLength;
}

CAudEvent* CloneAudEvent(const CAudEvent* pSource)
{
    return pSource ? CAudEvent::CreateClone(pSource) : nullptr;
}

CShapeEvent* CloneShape(const CShapeEvent* pNode)
{
    return pNode ? pNode->Clone() : nullptr;
}

bool IsPositive(const CXTime& t)
{
    return !t.IsZero() && !t.IsNegative();
}

}   // namespace

CChordData::CChordData() : strName("C") {}

CChordData::~CChordData()
{
    delete[] pGrid;
}

// Gives a complete copy or null. nCount is set only once the grid exists, so a copy never claims
// fingerings it does not hold.
CChordData* CChordData::CopyConstruct(const CChordData& other)
{
    CChordData* pCopy = new (std::nothrow) CChordData;
    if (!pCopy)
        return nullptr;
    pCopy->strName = other.strName;
    if (other.nCount > 0 && other.pGrid) {
        pCopy->pGrid = new (std::nothrow) Fingering[other.nCount];
        if (!pCopy->pGrid) {
            delete pCopy;
            return nullptr;
        }
        std::memcpy(pCopy->pGrid, other.pGrid, sizeof(Fingering) * static_cast<std::size_t>(other.nCount));
        pCopy->nCount = other.nCount;
    }
    return pCopy;
}

CEvent::CEvent(const CEvent& other) : CEvent()
{
    Assign(other);
}

// The self check comes first because freeing the payload would destroy the source as well. The old
// payload is freed while m_dwKind still names its kind, since FreePayload picks the way to release
// it from there.
CEvent& CEvent::AssignPayloadKinds(const CEvent& other)
{
    if (&other == this)
        return *this;
    if (HasPayload())
        FreePayload();
    if (other.HasPayload()) {
        CopyFrom(other);
    } else {
        m_dwKind = other.m_dwKind;
        m_nTime = other.m_nTime;
        std::memcpy(m_data, other.m_data, sizeof(m_data));
        m_pPayload = nullptr;
    }
    return *this;
}

// Overwrites the records without freeing payloads, so any payload they own must already be
// released or moved elsewhere.
void ZeroFillEvents(CEvent* pFirst, int nCount)
{
    if (nCount > 0)
        std::memset(static_cast<void*>(pFirst), 0, sizeof(CEvent) * static_cast<std::size_t>(nCount));
}

// Replaces the low 8 bits, channel nibble included, and keeps the upper 24. Passing a channel kind
// without a channel therefore selects channel 0. The payload pointer is not touched.
void CEvent::SetKindByte(int nKind)
{
    m_dwKind = (m_dwKind & ~0xFFu) | (static_cast<DWORD>(nKind) & 0xFFu);
}

// The duration is a 32-bit number in m_data[2] to m_data[5]. Bank numbers and RPN values use the
// first two of these bytes, so clearing it resets them too.
void CEvent::ClearDuration()
{
    std::memset(m_data + 2, 0, 4);
}


void CEvent::SetKind(int nKind, int nTicks)
{
    SetKindByte(nKind);
    m_nTime = CXTime::TicksToUTicks(nTicks);
    // The old payload is the caller's to free first; a pointer kept past that would be read as
    // the new kind's payload.
    m_pPayload = nullptr;
    // Has to come after the pointer is cleared, because the defaults of Audio, Chord and Shape
    // create a new payload.
    SetDefaults(GetKind());
}

// Writes only the bytes the kind needs and leaves the others as they were; an unlisted kind
// changes nothing. A payload created here replaces the pointer without a free.
void CEvent::SetDefaults(int nKind)
{
    switch (nKind) {
    case Note:
        m_data[0] = 60;
        m_data[1] = 64;
        SetInt32(m_data + 2, kDefaultLengthTicks);
        SetNoteValue4(0);
        SetNoteValue6(0);
        break;
    case KeyAft:
        m_data[0] = 60;
        m_data[1] = 0;
        break;
    case Control:
        m_data[0] = 1;
        m_data[1] = 0;
        break;
    case Rpn:
    case Nrpn:
        std::memset(m_data, 0, 4);
        break;
    case Patch:
        m_data[0] = 0;
        m_data[1] = 0;
        SetBank(0xFFFF);
        break;
    case ChanAft:
        m_data[0] = 0;
        break;
    case Wheel:
    case SysxBank:
    case Kind9:
        m_data[0] = 0;
        m_data[1] = 0;
        break;
    case Text:
    case Lyric:
    case MciCmd:
    case Expression:
    case SysxData:
        std::memset(m_data, 0, 4);
        break;
    case Audio:
        std::memset(m_data, 0, 4);
        m_pPayload = CAudEvent::Create();
        break;
    case Hairpin:
        m_data[0] = 1;
        SetInt32(m_data + 2, kDefaultLengthTicks);
        break;
    case Chord:
        std::memset(m_data, 0, 4);
        m_pPayload = new (std::nothrow) CChordData;
        break;
    case Shape: {
        std::memset(m_data, 0, 4);
        // A node needs a time converter, taken here from the playing time server. Without an
        // engine link or a playing server the event is still of kind Shape but has no node, so
        // callers must test GetShapeEvent().
        ITimeEngineLink* pLink = GetTimeEngineLink();
        ITimeServer* pPlaying = pLink ? pLink->GetPlayingTimeServer() : nullptr;
        m_pPayload = pPlaying ? CShapeEvent::Create(pPlaying) : nullptr;
        break;
    }
    default:
        break;
    }
}

// Sets up a record from a single number, at time 0 and without freeing an old payload. Kinds not
// listed ignore nValue and take their defaults.
void CEvent::InitValueEvent(int nKind, int nValue)
{
    ClearDuration();
    m_nTime = 0;
    switch (nKind) {
    case SysxBank:
    case Kind9:
        SetKindByte(nKind);
        m_pPayload = nullptr;
        m_data[0] = static_cast<BYTE>(nValue & 0xFF);
        m_data[1] = static_cast<BYTE>((nValue >> 8) & 0xFF);
        break;
    case ChanAft:
    case Wheel:
        // The kind goes in before the value because SetPressure chooses its data byte by kind.
        SetKindByte(nKind);
        m_pPayload = nullptr;
        if (nKind == ChanAft)
            SetPressure(nValue);
        else
            SetWheelValue(nValue);
        break;
    default:
        SetKind(nKind, 0);
        break;
    }
}

// The meaning of a and b follows the kind: controller number and value, key and pressure, or bank
// and patch. The kind byte is stored first because SetControlNum and SetControlValue do nothing
// for other kinds.
void CEvent::InitChannelEvent(int nKind, int a, int b)
{
    ClearDuration();
    m_nTime = 0;
    switch (nKind) {
    case Rpn:
    case Nrpn:
    case Control:
        SetKindByte(nKind);
        m_pPayload = nullptr;
        SetControlNum(a);
        SetControlValue(b, FALSE);
        break;
    case KeyAft:
        SetKindByte(nKind);
        m_pPayload = nullptr;
        m_data[0] = static_cast<BYTE>(a);
        // SetPressure preserves the top bit of this byte, so a bit left from earlier use has to be
        // cleared here.
        m_data[1] &= 0x7F;
        SetPressure(b);
        break;
    case Patch:
        SetKindByte(nKind);
        m_pPayload = nullptr;
        SetBankSelMethod(0);
        SetBank(a);
        SetPatch(b);
        break;
    default:
        SetKind(nKind, 0);
        break;
    }
}

void CEvent::InitTextEvent(int nKind, const char* pszText)
{
    ClearDuration();
    m_nTime = 0;
    if (IsTextKind(nKind) || nKind == Chord) {
        SetKindByte(nKind);
        std::memset(m_data, 0, 4);
        // A chord needs its data object before SetText, which only renames an existing one. For
        // the text kinds the pointer must be null, because SetText frees whatever is there.
        m_pPayload = nKind == Chord ? new (std::nothrow) CChordData : nullptr;
        SetText(pszText);
    } else {
        SetKind(nKind, 0);
    }
}

void CEvent::InitSysxData(int nKind, const BYTE* pBytes, int nLength)
{
    ClearDuration();
    m_nTime = 0;
    if (nKind == SysxData) {
        SetKindByte(nKind);
        std::memset(m_data, 0, 4);
        // SetSysxData frees the current payload first, so a stale pointer must not be left in
        // place.
        m_pPayload = nullptr;
        SetSysxData(pBytes, nLength);
    } else {
        SetKind(nKind, 0);
    }
}

// The event owns a clone and the caller keeps pAudEvent. A null argument gives an audio event
// without a payload.
void CEvent::InitAudio(const CAudEvent* pAudEvent)
{
    ClearDuration();
    m_nTime = 0;
    SetKindByte(Audio);
    std::memset(m_data, 0, 4);
    m_pPayload = CloneAudEvent(pAudEvent);
}

void CEvent::InitShape(const CShapeEvent* pNode)
{
    ClearDuration();
    SetKindByte(Shape);
    std::memset(m_data, 0, 4);
    // The record's own time is taken from the node's start so that the two agree; without a node
    // it is 0.
    m_nTime = pNode ? pNode->m_start.GetTicks() : 0;
    m_pPayload = CloneShape(pNode);
}

// Between channel kinds the time, channel and data bytes stay and are simply read under the new
// kind. Any other change goes through SetKind and its defaults, except that Shape creates its node
// on pTimeBase.
void CEvent::ChangeKind(int nKind, ITimeConvert* pTimeBase)
{
    if (GetKind() == nKind)
        return;
    if (nKind == Shape) {
        if (HasPayload())
            FreePayload();
        SetKindByte(Shape);
        std::memset(m_data, 0, 4);
        m_pPayload = CShapeEvent::Create(pTimeBase);
        return;
    }
    if (IsChannelEvent()) {
        if (CEvent::IsChannelKindByte(nKind)) {
            SetKindByte(nKind | GetChannel());
            // The data bytes were written for the previous kind, so the method read from them can
            // be out of range for a patch.
            if (nKind == Patch && GetBankSelMethod() > 3)
                SetBankSelMethod(0);
        } else {
            SetKind(nKind, GetTickTime());
        }
        return;
    }
    // Read before SetKind overwrites the time. It travels as whole ticks, so a fraction of a tick
    // is not carried over.
    const int nTicks = GetTickTime();
    if (HasPayload())
        FreePayload();
    SetKind(nKind, nTicks);
}

void CEvent::SetChannel(int nChannel)
{
    // Only channel kinds: on any other kind the nibble is part of the kind, and changing it
    // would reinterpret the payload.
    if (IsChannelEvent())
        m_dwKind = (m_dwKind & ~0x0Fu) | (static_cast<DWORD>(nChannel) & 0x0Fu);
}

// Events without a node keep their time in uTicks and so count as musical; a node may start at an
// absolute time instead.
bool CEvent::HasMusicalTime() const
{
    const CShapeEvent* pNode = GetShapeEvent();
    return !pNode || pNode->m_start.IsTickForm();
}

// Audio qualifies whatever its length, while a node must be longer than zero. SplitAt also accepts
// other events and then just copies them.
bool CEvent::IsSplittable() const
{
    if (GetKind() == Audio)
        return true;
    const CShapeEvent* pNode = GetShapeEvent();
    return pNode && IsPositive(pNode->GetEffectiveDuration());
}

// Audio uses all 8 bits of m_data[7]. Other kinds have 7 bits in m_data[1], whose top bit belongs
// to the enharmonic value.
int CEvent::GetVelocity() const
{
    return GetKind() == Audio ? m_data[7] : (m_data[1] & 0x7F);
}

void CEvent::SetVelocity(int nVelocity)
{
    if (GetKind() == Audio)
        m_data[7] = static_cast<BYTE>(nVelocity);
    else
        m_data[1] = static_cast<BYTE>((m_data[1] & 0x80) | (nVelocity & 0x7F));
}

// Stores a two-bit value in the spare top bits of the key and velocity bytes. A value of 2 sets
// only the bit in m_data[0], 1 only the bit in m_data[1], and 3 sets both.
void CEvent::SetEnharmonic(int nEnharmonic)
{
    m_data[0] = static_cast<BYTE>((m_data[0] & 0x7F) | ((nEnharmonic & 2) << 6));
    m_data[1] = static_cast<BYTE>((m_data[1] & 0x7F) | ((nEnharmonic & 1) << 7));
}

int CEvent::GetPressure() const
{
    return GetKind() == ChanAft ? m_data[0] : (m_data[1] & 0x7F);
}

void CEvent::SetPressure(int nPressure)
{
    if (GetKind() == ChanAft)
        m_data[0] = static_cast<BYTE>(nPressure);
    else
        m_data[1] = static_cast<BYTE>((m_data[1] & 0x80) | (nPressure & 0x7F));
}

int CEvent::GetControlNum() const
{
    const int nKind = GetKind();
    if (nKind == Control)
        return m_data[0];
    if (IsRpnKind(nKind))
        return m_data[0] * 128 + m_data[1];
    return 0;
}

// RPN and NRPN numbers are split into 7-bit halves, high half first: 300 is stored as 2 and 44,
// and GetControlNum returns 2 * 128 + 44.
void CEvent::SetControlNum(int nNumber)
{
    const int nKind = GetKind();
    if (nKind == Control) {
        m_data[0] = static_cast<BYTE>(nNumber);
    } else if (IsRpnKind(nKind)) {
        m_data[0] = static_cast<BYTE>((nNumber >> 7) & 0x7F);
        m_data[1] = static_cast<BYTE>(nNumber & 0x7F);
    }
}

// pFlag is written only for RPN and NRPN events, so the caller should give the variable a value
// beforehand.
int CEvent::GetControlValue(BOOL* pFlag) const
{
    const int nKind = GetKind();
    if (nKind == Control)
        return m_data[1];
    if (IsRpnKind(nKind)) {
        if (pFlag)
            *pFlag = m_data[2] >> 7;
        return (m_data[2] & 0x7F) * 128 + m_data[3];
    }
    return 0;
}

// For RPN and NRPN the flag shares m_data[2] with the high 7 bits, and writing the value clears it
// unless bFlag is set. The value 1000 with the flag is stored as 0x87 and 104. A plain controller
// ignores bFlag.
void CEvent::SetControlValue(int nValue, BOOL bFlag)
{
    const int nKind = GetKind();
    if (nKind == Control) {
        m_data[1] = static_cast<BYTE>(nValue);
    } else if (IsRpnKind(nKind)) {
        m_data[2] = static_cast<BYTE>((nValue >> 7) & 0x7F);
        m_data[3] = static_cast<BYTE>(nValue & 0x7F);
        if (bFlag)
            m_data[2] |= 0x80;
    }
}

// The low 7 bits come first here, the reverse of the RPN order. The MIDI centre position 8192 is
// stored as 0 and 64.
int CEvent::GetWheelValue() const
{
    return m_data[0] + m_data[1] * 128;
}

void CEvent::SetWheelValue(int nValue)
{
    m_data[0] = static_cast<BYTE>(nValue & 0x7F);
    m_data[1] = static_cast<BYTE>((nValue >> 7) & 0x7F);
}

// Unlike the wheel, this uses full 8-bit bytes: 0x0102 is stored as 0x02, then 0x01.
int CEvent::GetSysxBank() const
{
    return m_data[0] | (m_data[1] << 8);
}

void CEvent::SetCrescendo(BOOL bCrescendo)
{
    m_data[0] = bCrescendo ? 1 : 0;
}

int CEvent::GetBank() const
{
    return m_data[2] | (m_data[3] << 8);
}

void CEvent::SetBank(int nBank)
{
    m_data[2] = static_cast<BYTE>(nBank & 0xFF);
    m_data[3] = static_cast<BYTE>((nBank >> 8) & 0xFF);
}

namespace {

// The masks apply to a 16-bit word made of m_data[6] as the low byte and m_data[7] as the high
// byte. Audio events keep their velocity in m_data[7], so the note setters must not be used on
// them.
constexpr WORD kNoteValue4Mask = 0x000F;
constexpr WORD kNoteFlagClear = 0x0010;   // set when the flag is false
constexpr WORD kNoteValue6Mask = 0x07E0;
constexpr int kNoteValue6Shift = 5;

}   // namespace

int CEvent::GetNoteValue4() const
{
    return m_data[6] & kNoteValue4Mask;
}

void CEvent::SetNoteValue4(int nValue)
{
    m_data[6] = static_cast<BYTE>((m_data[6] & ~kNoteValue4Mask) | (nValue & kNoteValue4Mask));
}

BOOL CEvent::GetNoteFlag() const
{
    return (m_data[6] & kNoteFlagClear) ? FALSE : TRUE;
}

// The bit is stored inverted, so a zero-filled note reads as having the flag set.
void CEvent::SetNoteFlag(BOOL bFlag)
{
    if (bFlag)
        m_data[6] = static_cast<BYTE>(m_data[6] & ~kNoteFlagClear);
    else
        m_data[6] = static_cast<BYTE>(m_data[6] | kNoteFlagClear);
}

int CEvent::GetNoteValue6() const
{
    const WORD wAttr = static_cast<WORD>(m_data[6] | (m_data[7] << 8));
    return (wAttr & kNoteValue6Mask) >> kNoteValue6Shift;
}

// The six bits straddle both bytes, three in each, so the word is rebuilt and written back whole.
// The value 37 shifted by 5 is 0x04A0, giving 0xA0 in m_data[6] and 0x04 in m_data[7], with the
// neighbouring bits kept.
void CEvent::SetNoteValue6(int nValue)
{
    WORD wAttr = static_cast<WORD>(m_data[6] | (m_data[7] << 8));
    wAttr = static_cast<WORD>((wAttr & ~kNoteValue6Mask) | ((nValue << kNoteValue6Shift) & kNoteValue6Mask));
    m_data[6] = LOBYTE(wAttr);
    m_data[7] = HIBYTE(wAttr);
}

CChordData* CEvent::GetChordData() const
{
    return GetKind() == Chord ? static_cast<CChordData*>(m_pPayload) : nullptr;
}

// Overwrites this record without freeing its payload; AssignPayloadKinds does that beforehand. The
// pointer is cleared first so that the source's payload is never shared.
void CEvent::CopyFrom(const CEvent& other)
{
    m_dwKind = other.m_dwKind;
    m_nTime = other.m_nTime;
    std::memcpy(m_data, other.m_data, sizeof(m_data));
    m_pPayload = nullptr;
    CopyPayload(other);
}

// Reads the kind from this record, so m_dwKind must already be copied. The kinds handled here must
// match those in FreePayload. If a copy fails, the event keeps its kind with a null payload.
void CEvent::CopyPayload(const CEvent& other)
{
    const int nKind = GetKind();
    if (IsTextKind(nKind)) {
        m_pPayload = CopyText(other.GetTextBlock());
    } else if (nKind == Audio) {
        m_pPayload = CloneAudEvent(other.GetAudEvent());
    } else if (nKind == Chord) {
        const CChordData* pChord = other.GetChordData();
        m_pPayload = pChord ? CChordData::CopyConstruct(*pChord) : nullptr;
    } else if (nKind == SysxData) {
        m_pPayload = MakeSysxBlock(other.GetSysxBytes(), other.GetSysxLength());
    } else if (nKind == Shape) {
        m_pPayload = CloneShape(other.GetShapeEvent());
    }
}

// Each kind is released the way it was allocated: malloc blocks with free, chords with delete,
// audio and nodes through their own functions. It must run before the kind changes. Kinds that own
// nothing leave the pointer alone.
void CEvent::FreePayload()
{
    const int nKind = GetKind();
    if (IsTextKind(nKind) || nKind == SysxData) {
        std::free(m_pPayload);
    } else if (nKind == Audio) {
        CAudEvent::Destroy(static_cast<CAudEvent*>(m_pPayload));
    } else if (nKind == Chord) {
        delete static_cast<CChordData*>(m_pPayload);
    } else if (nKind == Shape) {
        DeleteShapeEvent(static_cast<CShapeEvent*>(m_pPayload));
    } else {
        return;
    }
    m_pPayload = nullptr;
}

// Never returns null. The event owns the text, so the pointer is good only until the text is
// replaced or the payload freed.
const char* CEvent::GetText() const
{
    const int nKind = GetKind();
    if (nKind == Chord) {
        const CChordData* pChord = GetChordData();
        return pChord ? pChord->strName.c_str() : "";
    }
    if (IsTextKind(nKind) && m_pPayload)
        return GetTextBlock();
    return "";
}

// For the text kinds pszText must lie outside this event, because the old block is freed before
// the copy is made. Kinds without text ignore the call.
void CEvent::SetText(const char* pszText)
{
    const int nKind = GetKind();
    if (nKind == Chord) {
        if (CChordData* pChord = GetChordData())
            pChord->strName = pszText;
    } else if (IsTextKind(nKind)) {
        FreePayload();
        m_pPayload = CopyText(pszText);
    }
}

void CEvent::SetSysxData(const BYTE* pBytes, int nLength)
{
    if (GetKind() != SysxData)
        return;
    FreePayload();
    m_pPayload = MakeSysxBlock(pBytes, nLength);
}

int CEvent::GetSysxLength() const
{
    return GetKind() == SysxData ? SysxBlockLength(m_pPayload) : 0;
}

const BYTE* CEvent::GetSysxBytes() const
{
    if (GetKind() != SysxData || !m_pPayload)
        return nullptr;
    return static_cast<const BYTE*>(m_pPayload) + kSysxHeader;
}

void CEvent::SetAudEvent(const CAudEvent* pAudEvent)
{
    if (GetKind() != Audio)
        return;
    FreePayload();
    m_pPayload = CloneAudEvent(pAudEvent);
}

void CEvent::SetShape(const CShapeEvent* pNode)
{
    if (GetKind() != Shape)
        return;
    FreePayload();
    m_pPayload = CloneShape(pNode);
}

int CEvent::GetChordStringCount() const
{
    const CChordData* pChord = GetChordData();
    return pChord ? pChord->nCount : 0;
}

// Starts a new grid with every finger and fret at -1; earlier fingerings are not carried over. A
// count of zero or less removes the grid.
BOOL CEvent::SetChordStringCount(int nCount)
{
    CChordData* pChord = GetChordData();
    if (!pChord)
        return FALSE;
    CChordData::Fingering* pGrid = nullptr;
    if (nCount > 0) {
        // Allocated before the old grid is deleted, so a failure returns FALSE and leaves the
        // chord as it was.
        pGrid = new (std::nothrow) CChordData::Fingering[nCount];
        if (!pGrid)
            return FALSE;
        for (int i = 0; i < nCount; ++i)
            pGrid[i] = {-1, -1};
    }
    delete[] pChord->pGrid;
    pChord->pGrid = pGrid;
    pChord->nCount = nCount > 0 ? nCount : 0;
    return TRUE;
}

// This and the next three accessors do no checking: the event must be a chord with data, and i
// must lie from 0 to GetChordStringCount() - 1.
int CEvent::GetChordFinger(int i) const
{
    return GetChordData()->pGrid[i].nFinger;
}

void CEvent::SetChordFinger(int i, int nFinger)
{
    GetChordData()->pGrid[i].nFinger = static_cast<signed char>(nFinger);
}

int CEvent::GetChordFret(int i) const
{
    return GetChordData()->pGrid[i].nFret;
}

void CEvent::SetChordFret(int i, int nFret)
{
    GetChordData()->pGrid[i].nFret = static_cast<signed char>(nFret);
}

LONGLONG CEvent::GetNodeTimeUTicks() const
{
    return GetShapeEvent()->m_start.GetTicks();
}

// A start in tick form ignores the origin; an absolute one is converted to ticks relative to it.
// The event must have a node.
LONGLONG CEvent::GetNodeTimeUTicksFrom(LONGLONG nOriginUTicks) const
{
    const CXTime& start = GetShapeEvent()->m_start;
    if (start.IsTickForm())
        return start.GetTicks();
    CXTime origin(start.GetConverter(), 0);
    origin.SetUTicks(nOriginUTicks);
    return start.GetTicks(&origin);
}

// For a node its own start is used rather than m_nTime, so the result can be absolute as well as
// musical.
CXTime CEvent::GetTime(ITimeConvert* pConverter) const
{
    CXTime time(pConverter, 0);
    if (const CShapeEvent* pNode = GetShapeEvent())
        time.Assign(pNode->m_start);
    else
        time.SetUTicks(m_nTime);
    return time;
}

// Moves only the node's start. SetTime is the call that changes m_nTime along with it.
void CEvent::SetNodeTimeUTicks(LONGLONG nUTicks)
{
    GetShapeEvent()->m_start.SetUTicks(nUTicks);
}

// m_nTime is stored in ticks form even when the time given is absolute; the node itself keeps the
// time as given.
void CEvent::SetTime(const CXTime& time)
{
    m_nTime = time.GetTicks();
    if (CAudEvent* pAudEvent = GetAudEvent()) {
        pAudEvent->SetStartOffset(0);
    } else if (CShapeEvent* pNode = GetShapeEvent()) {
        pNode->m_start.Assign(time);
    }
}

// The position is given in samples, despite the name. Nodes keep it in that form, while every
// other kind is converted to musical time before it is stored.
void CEvent::SetTimeTicks(ITimeConvert* pConverter, LONGLONG nSamples)
{
    CXTime time(pConverter, 0);
    time.SetSamples(nSamples, 0);
    if (CAudEvent* pAudEvent = GetAudEvent()) {
        pAudEvent->SetStartOffset(0);
        pAudEvent->SetAnchorPoint(0);
    }
    if (GetKind() != Shape)
        time.ConvertToMusical();
    SetTime(time);
}

void CEvent::SetShapeTimeBase(ITimeConvert* pConverter)
{
    if (CShapeEvent* pNode = GetShapeEvent()) {
        pNode->m_start.SetConverter(pConverter);
        pNode->m_duration.SetConverter(pConverter);
    }
}

// Notes and hairpins count ticks and audio counts samples. For stretched audio the samples are
// scaled to uTicks and the fraction is dropped: 1001 samples at 0.5 uTicks each give 500. Kinds
// without a length give 0.
void CEvent::ComputeDuration(CXTime& duration, BOOL bStretched) const
{
    const int nKind = GetKind();
    if (nKind == Note || nKind == Hairpin) {
        duration.SetUTicks(CXTime::TicksToUTicks(GetDuration()));
        return;
    }
    if (nKind == Audio) {
        const CAudEvent* pAudEvent = GetAudEvent();
        const LONGLONG nSamples = pAudEvent ? pAudEvent->GetDuration() : 0;
        if (bStretched && pAudEvent && pAudEvent->GetStretchable())
            duration.SetUTicks(static_cast<LONGLONG>(pAudEvent->GetUTicksPerSample() * nSamples));
        else
            duration.SetSamples(nSamples, 0);
        return;
    }
    if (const CShapeEvent* pNode = GetShapeEvent()) {
        duration.Assign(pNode->GetEffectiveDuration());
        return;
    }
    duration.SetUTicks(0);
}

CXTime CEvent::GetDurationTime(ITimeConvert* pConverter, BOOL bStretched) const
{
    CXTime duration(pConverter, 0);
    ComputeDuration(duration, bStretched);
    return duration;
}

// Note and hairpin lengths are rounded to whole ticks. Audio is not changed here, since its length
// comes from its own data.
void CEvent::SetDurationTime(const CXTime& duration)
{
    const int nKind = GetKind();
    if (nKind == Note || nKind == Hairpin)
        SetDuration(RoundUTicksToTicks(duration.GetTicks()));
    else if (CShapeEvent* pNode = GetShapeEvent())
        pNode->SetDuration(duration);
}

// Leaves the part before splitTime in first and the rest in this event. first is reset at the
// start, so a split at or before the beginning leaves it empty. An event that cannot be divided is
// copied whole into first and stays unchanged.
void CEvent::SplitAt(CEvent& first, const CXTime& splitTime)
{
    first.Assign(CEvent());
    const int nKind = GetKind();
    if (nKind == Audio)
        SplitAudio(first, splitTime);
    else if (nKind == Shape && GetShapeEvent())
        SplitShape(first, splitTime);
    else
        first.Assign(*this);
}

// Exchanges the raw bytes, so payloads change owner without being cloned or freed. The buffer is
// plain storage and never a CEvent, so no destructor runs on it.
void CEvent::SwapRecords(CEvent& other)
{
    alignas(CEvent) unsigned char temp[sizeof(CEvent)];
    std::memcpy(temp, static_cast<void*>(this), sizeof(CEvent));
    std::memcpy(static_cast<void*>(this), static_cast<void*>(&other), sizeof(CEvent));
    std::memcpy(static_cast<void*>(&other), temp, sizeof(CEvent));
}

void CEvent::SplitAudio(CEvent& first, const CXTime& splitTime)
{
    CAudEvent* pAudEvent = GetAudEvent();
    const LONGLONG nStart = GetTime(splitTime.GetConverter()).GetSamples(nullptr, 0);
    // Without audio data the length is 0 and the end equals the start, so one of the two early
    // returns below is taken and pAudEvent is not used after them.
    const LONGLONG nDuration = pAudEvent ? pAudEvent->GetDuration() : 0;
    const LONGLONG nEnd = nStart + nDuration;
    const LONGLONG nSplit = splitTime.GetSamples(nullptr, 0);
    if (nSplit <= nStart)
        return;
    if (nSplit >= nEnd) {
        SwapRecords(first);
        return;
    }
    // With a start of 1000, a length of 500 and a split at 1200 the offset is 200: first drops the
    // last 300 samples, and this event drops its first 200 and moves to 1200. The copy has to be
    // made before either part is trimmed.
    const LONGLONG nOffset = nSplit - nStart;
    first.Assign(*this);
    if (CAudEvent* pFirstAud = first.GetAudEvent())
        pFirstAud->Delete(nOffset, nDuration - nOffset);
    pAudEvent->Delete(0, nOffset);
    SetTime(splitTime);
}

// Cuts a node so that both parts meet at the value the curve has at splitTime. Positions are
// compared in reference time, so musical and absolute times can be mixed. A node from 0 to 100
// split at 40 gives lengths of 40 and 60.
void CEvent::SplitShape(CEvent& first, const CXTime& splitTime)
{
    CShapeEvent* pNode = GetShapeEvent();
    const CXTime start(pNode->m_start);
    const CXTime end(pNode->GetEndTime());
    const LONGLONG nStart = start.GetRefTime();
    const LONGLONG nEnd = end.GetRefTime();
    const LONGLONG nSplit = splitTime.GetRefTime();
    // A node of no length cannot be divided, so both events end up holding it. Testing this first
    // keeps it out of the before and after cases.
    if (nEnd == nStart) {
        first.Assign(*this);
        return;
    }
    if (nSplit <= nStart)
        return;
    if (nSplit >= nEnd) {
        SwapRecords(first);
        return;
    }
    double dValue = 0.0;
    first.Assign(*this);
    // If no value can be read, this event stays unchanged and first keeps its full copy.
    if (FAILED(pNode->GetValueAt(&dValue, splitTime)))
        return;
    if (CShapeEvent* pFirstNode = first.GetShapeEvent()) {
        pFirstNode->m_dEndValue = dValue;
        pFirstNode->SetDuration(CXTime::Subtract(splitTime, start));
    }
    pNode->m_dStartValue = dValue;
    pNode->SetDuration(CXTime::Subtract(end, splitTime));
    // splitTime may be in another form than the node, so the new start is converted back to the
    // form the node had.
    CXTime newStart(start);
    newStart.Assign(splitTime);
    if (start.IsTickForm())
        newStart.ConvertToMusical();
    else
        newStart.ConvertToAbsolute();
    SetTime(newStart);
}

namespace {

struct CKindRow
{
    int nKind;
    int nRow;
};

// nRow is an index into kDisplayRows, so both tables must stay in step: a new kind needs an entry
// in each and a matching kEventDisplayRows.
constexpr CKindRow kKindRows[] = {
    {CEvent::Note, 0},      {CEvent::KeyAft, 1},     {CEvent::Control, 2},    {CEvent::Patch, 3},
    {CEvent::ChanAft, 4},   {CEvent::Wheel, 5},      {CEvent::SysxBank, 6},   {CEvent::Text, 7},
    {CEvent::Lyric, 8},     {CEvent::MciCmd, 9},     {CEvent::Audio, 10},     {CEvent::Expression, 11},
    {CEvent::Hairpin, 12},  {CEvent::Chord, 13},     {CEvent::SysxData, 14},  {CEvent::Rpn, 15},
    {CEvent::Nrpn, 16},     {CEvent::Shape, 17},
};

constexpr CEventDisplayInfo kDisplayRows[kEventDisplayRows] = {
    {IDS_EVENT_NOTE, 7},      {IDS_EVENT_KEYAFT, 8},     {IDS_EVENT_CONTROL, 9},
    {IDS_EVENT_PATCH, 10},    {IDS_EVENT_CHANAFT, 11},   {IDS_EVENT_WHEEL, 12},
    {IDS_EVENT_SYSXBANK, 13}, {IDS_EVENT_TEXT, 14},      {IDS_EVENT_LYRIC, 14},
    {IDS_EVENT_MCICMD, 14},   {IDS_EVENT_AUDIO, 14},     {IDS_EVENT_EXPRESSION, 14},
    {IDS_EVENT_HAIRPIN, 14},  {IDS_EVENT_CHORD, 14},     {IDS_EVENT_SYSXDATA, 13},
    {IDS_EVENT_RPN, 9},       {IDS_EVENT_NRPN, 9},       {IDS_EVENT_SHAPE, 9},
};

}   // namespace

// Drops the channel from channel kinds before the search, so 0x93 is looked up as 0x90. Other
// kinds are compared by their full byte, and a kind missing from the table gets row 1.
int GetEventDisplayRow(int nKindByte)
{
    const int nByte = nKindByte & 0xFF;
    const int nKind = CEvent::IsChannelKindByte(nByte) ? (nByte & 0xF0) : nByte;
    for (const CKindRow& row : kKindRows) {
        if (row.nKind == nKind)
            return row.nRow;
    }
    return 1;
}

// nRow is not checked and must be below kEventDisplayRows; the rows from GetEventDisplayRow meet
// this.
const CEventDisplayInfo& GetEventDisplayInfo(int nRow)
{
    return kDisplayRows[nRow];
}
