#pragma once
// The one record in which a song keeps every timed item of a clip: MIDI channel messages
// (notes with durations, aftertouch, controllers, patch changes with bank, pitch wheel), RPN and
// NRPN changes, system-exclusive bank references and raw system-exclusive data, texts, lyrics,
// MCI commands, audio clips, notation marks (expression texts, hairpins, chord symbols) and
// envelope nodes. Events live by value, contiguously, in a stream's event buffer, which moves
// them as raw bytes: a record owns its payload and a moved record takes it along.
//
// Layout: a kind word (bits 0-7 the kind; channel kinds carry the MIDI channel in the low
// nibble; bits 8-31 are carried, never read), a signed 64-bit time in uticks from the start of
// the stream that holds the event, an 8-byte data area whose bytes mean what the kind says, and
// the pointer of an owned payload for the kinds whose data does not fit (texts, audio, chord,
// system-exclusive data, envelope node). The payload pointer has its own field so that the
// data area keeps the same bytes on every platform; files write the fields one by one.
//
// Thread: a value type. Events inside a song are changed only on the user-interface thread
// under the edit guard that pauses playback; the engine's threads read them without locks.
// Ownership: an event never shares its payload; copying copies it deeply, destroying frees it.
#include <cstring>

#include "foundation/XTime.h"
#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CAudEvent;
class CShapeEvent;
struct ITimeConvert;

// The chord symbol of a chord event: a name and a fretboard grid of count strings, each a
// {finger, fret} pair (finger -1 not played, 0 open, 1-4 the finger). Owned by its event.
struct CChordData
{
    struct Fingering
    {
        signed char nFinger;
        signed char nFret;
    };

    // Name "C", no grid.
    CChordData();
    ~CChordData();
    CChordData(const CChordData&) = delete;
    CChordData& operator=(const CChordData&) = delete;

    // A new chord with other's name and a copy of its grid; null when memory fails.
    static CChordData* CopyConstruct(const CChordData& other);

    CString strName;
    int nCount = 0;
    Fingering* pGrid = nullptr;   // nCount pairs, owned; null when nCount is 0
};

class CEvent
{
public:
    // The kind byte. Channel kinds (0x60-0x7F, 0x90-0xEF) add the channel 0-15.
    enum Type : int
    {
        None = 0,          // no event: fresh slots, an empty half of a split
        Text = 1,
        Lyric = 2,
        MciCmd = 3,
        Audio = 4,         // payload: an audio-engine event; data byte 7 its velocity
        Expression = 5,
        Hairpin = 6,       // byte 0 direction (1 crescendo), bytes 2-5 duration in ticks
        Chord = 7,         // payload: CChordData
        SysxData = 8,      // payload: the message bytes with their length
        Kind9 = 9,         // bytes 0-1 a 16-bit value, carried and stored only
        Shape = 10,        // payload: an envelope node whose time is the event's time
        Rpn = 0x60,        // byte 0/1 number high/low 7 bits, byte 2 value high 7 bits and a
        Nrpn = 0x70,       //   flag in bit 7, byte 3 value low 7 bits
        Note = 0x90,       // byte 0 key, byte 1 velocity (bit 7 of each: spelling), bytes 2-5
                           //   duration in ticks, bytes 6-7 the attribute word
        KeyAft = 0xA0,     // byte 0 key, byte 1 pressure
        Control = 0xB0,    // byte 0 number, byte 1 value
        Patch = 0xC0,      // byte 0 patch (255 none), byte 1 bank-select method 0-3, bytes 2-3
                           //   bank (0xFFFF none)
        ChanAft = 0xD0,    // byte 0 pressure
        Wheel = 0xE0,      // byte 0 low 7 bits, byte 1 high 7 bits
        SysxBank = 0xF0,   // bytes 0-1 the number of a system-exclusive bank of the song
    };

    // Kind none with a zero data area and time 0.
    CEvent() : m_dwKind(0), m_nTime(0), m_data{}, m_pPayload(nullptr) {}
    // As Assign into an empty record.
    CEvent(const CEvent& other);
    ~CEvent()
    {
        if (HasPayload())
            FreePayload();
    }
    CEvent& operator=(const CEvent& other) { return Assign(other); }

    // Frees this record's payload, then copies other deeply (payload kinds) or as it stands.
    // Inline for records without payloads, which a file load copies by the million.
    CEvent& Assign(const CEvent& other)
    {
        if (HasPayload() || other.HasPayload())
            return AssignPayloadKinds(other);
        m_dwKind = other.m_dwKind;
        m_nTime = other.m_nTime;
        std::memcpy(m_data, other.m_data, sizeof(m_data));
        m_pPayload = nullptr;
        return *this;
    }

    // Initialisers. Each replaces the kind byte and keeps bits 8-31 of the kind word; all but
    // SetKind first clear data bytes 2-5 and put the event at time 0 (InitShape: the node's
    // time). None frees an old payload: they are for fresh records or records whose payload was
    // freed.
    // The kind's defaults at nTicks (signed ticks): note key 60, velocity 64, duration 960;
    // controller 1; patch 0 with no bank; hairpin crescendo of 960 ticks; chord "C"; audio an
    // empty engine event; shape a node on the playing song's time base (none while nothing
    // plays); text kinds and system-exclusive data no payload.
    void SetKind(int nKind, int nTicks);
    // Bank reference and kind 9 store the 16-bit value, channel aftertouch the pressure, wheel
    // the 14-bit value; other kinds get their defaults.
    void InitValueEvent(int nKind, int nValue);
    // Controller, RPN, NRPN: number a, value b. Key aftertouch: key a, pressure b. Patch: bank
    // a, patch b, method 0. Other kinds get their defaults. The channel is set afterwards.
    void InitChannelEvent(int nKind, int a, int b);
    // Text kinds: the text; chord: a new chord named pszText. Other kinds get their defaults.
    void InitTextEvent(int nKind, const char* pszText);
    // System-exclusive data: a copy of the bytes. Other kinds get their defaults.
    void InitSysxData(int nKind, const BYTE* pBytes, int nLength);
    // An audio event holding a clone of pAudEvent (the caller keeps its own).
    void InitAudio(const CAudEvent* pAudEvent);
    // A shape event at the node's time holding a clone of pNode.
    void InitShape(const CShapeEvent* pNode);
    // Converts in place. Between channel kinds only the kind byte changes (the channel and the
    // data area stay; a patch's method above 3 becomes 0). Any other change keeps the time to
    // whole ticks and gives the new kind its defaults; a new shape gets an empty node on
    // pTimeBase for the caller to fill.
    void ChangeKind(int nKind, ITimeConvert* pTimeBase);

    // Kind tests. The kind tests run for every event a file load or a play pass touches, so
    // the hot ones are inline.
    // Whether a kind byte carries a channel in its low nibble.
    static constexpr bool IsChannelKindByte(int nByte)
    {
        return (nByte >= 0x90 && nByte <= 0xEF) || (nByte >= 0x60 && nByte <= 0x7F);
    }
    bool IsChannelEvent() const { return IsChannelKindByte(static_cast<int>(m_dwKind & 0xFF)); }
    // The kind byte, without the channel for channel kinds.
    int GetKind() const
    {
        const int nByte = static_cast<int>(m_dwKind & 0xFF);
        return IsChannelKindByte(nByte) ? (nByte & 0xF0) : nByte;
    }
    int GetChannel() const { return m_dwKind & 0x0F; }
    // Channel kinds only: on any other kind the low nibble is part of the kind.
    void SetChannel(int nChannel);
    // True for the kinds that go through CopyFrom and FreePayload: all but none, kind 9, RPN,
    // NRPN and the channel and bank kinds (a hairpin counts, though it owns nothing).
    bool HasPayload() const
    {
        const int nByte = static_cast<int>(m_dwKind & 0xFF);
        return nByte != None && nByte != Kind9 && !(nByte >= 0x60 && nByte <= 0x7F) && !(nByte >= 0x90 && nByte <= 0xF0);
    }
    // False only for a shape whose node time is in seconds form.
    bool HasMusicalTime() const;
    // Audio, and a shape whose node has a positive effective duration.
    bool IsSplittable() const;

    // Plain fields. Setters of one kind's fields leave other kinds alone where stated.
    int GetKey() const { return m_data[0] & 0x7F; }
    // Keeps the spelling bit.
    void SetKey(int nKey) { m_data[0] = static_cast<BYTE>((m_data[0] & 0x80) | (nKey & 0x7F)); }
    // Audio: data byte 7; other kinds: byte 1, 7 bits.
    int GetVelocity() const;
    void SetVelocity(int nVelocity);
    // The 2-bit spelling choice: bit 1 in the key byte, bit 0 in the velocity byte.
    int GetEnharmonic() const { return ((m_data[0] >> 7) << 1) | (m_data[1] >> 7); }
    void SetEnharmonic(int nEnharmonic);
    // Data bytes 2-5 in ticks, read for any kind; set only for notes and hairpins.
    int GetDuration() const { return GetInt32(m_data + 2); }
    void SetDuration(int nTicks)
    {
        const int nKind = GetKind();
        if (nKind == Note || nKind == Hairpin)
            SetInt32(m_data + 2, nTicks);
    }
    // Channel aftertouch: byte 0; other kinds: byte 1, 7 bits (its bit 7 kept when set).
    int GetPressure() const;
    void SetPressure(int nPressure);
    // Controller: byte 0; RPN/NRPN: the 14-bit number; other kinds 0 (setters: unchanged).
    int GetControlNum() const;
    void SetControlNum(int nNumber);
    // Controller: byte 1; RPN/NRPN: the 14-bit value, with the flag of byte 2 bit 7 in *pFlag
    // (may be null); other kinds 0 (setters: unchanged).
    int GetControlValue(BOOL* pFlag = nullptr) const;
    void SetControlValue(int nValue, BOOL bFlag);
    // The 14-bit wheel value, 0-16383 (views show it less 8192).
    int GetWheelValue() const;
    void SetWheelValue(int nValue);
    // Bytes 0-1 unsigned: a bank reference's bank, kind 9's value.
    int GetSysxBank() const;
    int IsCrescendo() const { return m_data[0]; }
    void SetCrescendo(BOOL bCrescendo);
    // Patch fields.
    int GetPatch() const { return m_data[0]; }
    void SetPatch(int nPatch) { m_data[0] = static_cast<BYTE>(nPatch); }
    int GetBankSelMethod() const { return m_data[1]; }
    void SetBankSelMethod(int nMethod) { m_data[1] = static_cast<BYTE>(nMethod); }
    int GetBank() const;
    void SetBank(int nBank);
    // The note attribute word, kept only for the work file: a 4-bit value, a flag (stored
    // inverted) and a 6-bit value.
    int GetNoteValue4() const;
    void SetNoteValue4(int nValue);
    BOOL GetNoteFlag() const;
    void SetNoteFlag(BOOL bFlag);
    int GetNoteValue6() const;
    void SetNoteValue6(int nValue);

    // Payload. Null for the kinds without one and for an empty one.
    void* GetPayload() const { return m_pPayload; }
    // Inline: savers and play passes ask every event.
    CAudEvent* GetAudEvent() const { return GetKind() == Audio ? static_cast<CAudEvent*>(m_pPayload) : nullptr; }
    CShapeEvent* GetShapeEvent() const { return GetKind() == Shape ? static_cast<CShapeEvent*>(m_pPayload) : nullptr; }
    CChordData* GetChordData() const;
    // Copies kind word, time and data area; then the payload deeply by kind (an empty text
    // gives none). Does not free this record's old payload: callers free it first.
    void CopyFrom(const CEvent& other);
    // Frees a text, system-exclusive data, audio, chord or shape payload; others untouched.
    void FreePayload();
    // Chord: its name; text kinds: the text, "" when none. Never null.
    const char* GetText() const;
    // Chord: renames it; text kinds: replaces the text (an empty text leaves none; a failed
    // allocation too). Other kinds are left alone, as by the payload setters below, which act
    // only on their own kind.
    void SetText(const char* pszText);
    // Replaces the data with a copy of nLength bytes; none when pBytes is null or nLength is 0
    // or less, or when memory fails. The whole length is kept.
    void SetSysxData(const BYTE* pBytes, int nLength);
    int GetSysxLength() const;
    // Null when there are none.
    const BYTE* GetSysxBytes() const;
    // Replaces the audio event by a clone of pAudEvent.
    void SetAudEvent(const CAudEvent* pAudEvent);
    // Replaces the node by a clone of pNode.
    void SetShape(const CShapeEvent* pNode);

    // The chord grid. SetChordStringCount returns 0, the old grid kept, when memory fails; a
    // new grid has every finger and fret -1. Index arguments are unchecked: 0 <= i < count.
    int GetChordStringCount() const;
    BOOL SetChordStringCount(int nCount);
    int GetChordFinger(int i) const;
    void SetChordFinger(int i, int nFinger);
    int GetChordFret(int i) const;
    void SetChordFret(int i, int nFret);

    // Time. A shape's time is its node's time, which may be in seconds form; every other
    // event's time is the plain utick field. The plain paths are inline: a file load and a play
    // pass read and set every event's time.
    LONGLONG GetTimeUTicks() const { return GetShapeEvent() ? GetNodeTimeUTicks() : m_nTime; }
    // As GetTimeUTicks, but a shape's node time is read as a span from nOriginUTicks.
    LONGLONG GetTimeUTicksFrom(LONGLONG nOriginUTicks) const
    {
        return GetShapeEvent() ? GetNodeTimeUTicksFrom(nOriginUTicks) : m_nTime;
    }
    // Rounded half up.
    int GetTickTime() const { return RoundUTicksToTicks(GetTimeUTicks()); }
    // On pConverter: a shape's node time in its own form, else the field in tick form.
    CXTime GetTime(ITimeConvert* pConverter) const;
    // A shape's node takes the uticks in tick form too.
    void SetTimeUTicks(LONGLONG nUTicks)
    {
        m_nTime = nUTicks;
        if (GetShapeEvent())
            SetNodeTimeUTicks(nUTicks);
    }
    // The field takes the time's uticks; an audio event's engine event restarts at offset 0; a
    // shape's node takes the value itself, form kept.
    void SetTime(const CXTime& time);
    void SetTimeFromTickValue(int nTicks) { SetTimeUTicks(CXTime::TicksToUTicks(nTicks)); }
    // Places the event at a sample position of the song whose converter is pConverter: an
    // audio event's engine event restarts at offset and anchor 0; every kind but a shape is
    // stored in tick form.
    void SetTimeTicks(ITimeConvert* pConverter, LONGLONG nSamples);
    // A shape binds its node's time and duration to pConverter; other kinds do nothing.
    // Streams call it for every event they take in.
    void SetShapeTimeBase(ITimeConvert* pConverter);

    // Duration. Note and hairpin: the ticks; audio: the engine event's samples, or with
    // bStretched its stretched length in uticks when it stretches; shape: the node's effective
    // duration; other kinds 0 ticks. The result is bound to pConverter.
    void ComputeDuration(CXTime& duration, BOOL bStretched) const;
    CXTime GetDurationTime(ITimeConvert* pConverter, BOOL bStretched) const;
    // Note and hairpin: the ticks rounded; shape: the node's duration; others: nothing.
    void SetDurationTime(const CXTime& duration);

    // Splits at splitTime: this record keeps the part from the split on, first receives the
    // part before it; an empty part is kind none. Only audio and shape events are cut; any
    // other kind is copied whole into first and stays whole. first must hold no payload.
    void SplitAt(CEvent& first, const CXTime& splitTime);

    // Envelope node time forms and event extents.
    // Puts a shape's node times into formReference's form (spans from pOrigin, null: time
    // zero). 0; E_FAIL, unchanged, for any other kind when formReference is in seconds form.
    HRESULT MatchShapeTimeForm(const CXTime& formReference, const CXTime* pOrigin);
    // Whether the event has no extent of its own: notes and hairpins of duration 0, nodes of
    // no effective duration, and every kind without a duration; never audio.
    bool HasNoLength() const;

private:
    friend void ZeroFillEvents(CEvent* pFirst, int nCount);

    CEvent& AssignPayloadKinds(const CEvent& other);
    LONGLONG GetNodeTimeUTicks() const;
    LONGLONG GetNodeTimeUTicksFrom(LONGLONG nOriginUTicks) const;
    void SetNodeTimeUTicks(LONGLONG nUTicks);
    void SetKindByte(int nKind);
    void ClearDuration();
    void SetDefaults(int nKind);
    void CopyPayload(const CEvent& other);
    static void SetInt32(BYTE* p, int nValue) { std::memcpy(p, &nValue, 4); }
    static int GetInt32(const BYTE* p)
    {
        int nValue;
        std::memcpy(&nValue, p, 4);
        return nValue;
    }
    char* GetTextBlock() const { return static_cast<char*>(m_pPayload); }
    // Exchanges the two records as raw bytes, payloads included.
    void SwapRecords(CEvent& other);
    void SplitAudio(CEvent& first, const CXTime& splitTime);
    void SplitShape(CEvent& first, const CXTime& splitTime);

    DWORD m_dwKind;
    LONGLONG m_nTime;
    BYTE m_data[8];
    void* m_pPayload;   // owned; see Type
};

// Zero-fills nCount records: each becomes kind none at time 0, owning nothing. For raw slots
// only: a payload of a live record would be lost.
void ZeroFillEvents(CEvent* pFirst, int nCount);

// How an event's kind is shown (event list, piano roll): the name's string id and the entry
// of the application colour table for its text.
struct CEventDisplayInfo
{
    UINT nNameId;
    int nColorEntry;
};

constexpr int kEventDisplayRows = 18;
// The row of a kind byte (channel ignored); kinds without a row of their own, none and kind 9
// among them, show as row 1, key aftertouch.
int GetEventDisplayRow(int nKindByte);
// nRow in 0..kEventDisplayRows - 1.
const CEventDisplayInfo& GetEventDisplayInfo(int nRow);
