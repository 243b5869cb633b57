#pragma once
// The hardware-mixer protocol over MIDI (README.md in this folder writes it down): the mixer's
// description and values as the protocol carries them, and the building and reading of every
// message. Nothing here sends or receives: the system and the simulated mixer of the tests do.
// Every message is one system-exclusive message F0 7D <unit> <command> <body> F7; numbers and
// bytes travel in 7-bit pieces, so no body byte has its top bit set.
// Thread: plain values and pure functions.
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Types.h"

namespace QrvxProtocol {

constexpr BYTE kManufacturerId = 0x7D;      // non-commercial
constexpr BYTE kAnyUnit = 0x7F;             // the identity request: whichever mixer listens
constexpr DWORD kVersion = 1;

enum ECommand : BYTE
{
    kIdentityRequest = 0x01,    // host
    kIdentityReply = 0x02,      // mixer: version
    kDescribeRequest = 0x03,    // host
    kDescription = 0x04,        // mixer: description and current values
    kSet = 0x05,                // host: sequence, address, value
    kAck = 0x06,                // mixer: sequence
    kRefuse = 0x07,             // mixer: sequence, error code
    kChange = 0x08,             // mixer: address, value (its own change)
    kLevels = 0x09,             // mixer: address, linear levels (while metering is on)
    kInsert = 0x0A,             // host: sequence, address (sub: position), insert
    kRemove = 0x0B,             // host: sequence, address (sub: index), count
    kReset = 0x0C,              // host: sequence; the mixer goes back to its defaults
};

enum ETarget : BYTE
{
    kTargetSystem = 0,
    kTargetChannel = 1,
    kTargetBus = 2,
    kTargetClock = 3,
    kTargetOutput = 4,
};

enum EParam : BYTE
{
    kParamVolume = 1,
    kParamPan = 2,
    kParamMute = 3,
    kParamPhase = 4,
    kParamAttenuator = 5,
    kParamBalance = 6,
    kParamSource = 7,           // patch group index, -1 none (channels and outputs)
    kParamSendLevel = 16,       // sub: the bus index
    kParamSendMute = 17,
    kParamSendPan = 18,
    kParamSendPrePost = 19,
    kParamInsertParam = 32,     // sub: the insert's index, item: its parameter's index
    kParamClockActive = 48,
    kParamClockSpeed = 49,
    kParamClockRate = 50,       // Hz; changed by the mixer only
    kParamMetering = 64,        // system
    kParamDirty = 65,           // system: 0 clears the flag
};

// What a set or change addresses; index, sub and item are 14-bit.
struct CAddress
{
    BYTE nTarget = kTargetSystem;
    int nIndex = 0;
    int nSub = 0;
    int nItem = 0;
    BYTE nParam = 0;
    bool operator==(const CAddress&) const = default;
};

struct CInsertParam
{
    std::string strName;        // UTF-8
    float fMin = 0, fMax = 1, fNeutral = 0, fValue = 0;
    bool operator==(const CInsertParam&) const = default;
};

struct CInsert
{
    GUID clsid = {};
    std::string strDescription;     // UTF-8
    std::string strName;
    bool bFixed = false;
    std::vector<CInsertParam> params;
    bool operator==(const CInsert&) const = default;
};

struct CSend
{
    int nBus = 0;
    float fMin = 0.1f, fMax = 2.0f;
    float fLevel = 1, fPan = 0;
    int nMute = 0, nPrePost = 0;
    bool operator==(const CSend&) const = default;
};

enum EStripFeature : BYTE
{
    kHasMute = 0x1,
    kHasPhase = 0x2,
    kHasBalance = 0x4,
    kHasInserts = 0x8,
    kHasSourceSelect = 0x10,
};

// A channel or a bus.
struct CStrip
{
    std::string strName;
    GUID id = {};
    int nChannels = 1;              // 1 mono, 2 stereo
    int nMeterChannels = 0;         // 0: no level source
    BYTE nFeatures = kHasMute | kHasPhase | kHasInserts;
    float fVolumeMin = 0, fVolumeMax = 2, fVolume = 1;
    float fAttenuatorMin = 0.1f, fAttenuatorMax = 2, fAttenuator = 1;
    float fPan = 0, fBalance = 0;
    int nMute = 0, nPhase = 0;
    int nSource = -1;
    std::vector<int> sources;       // the patch groups it can take
    int nMaxInserts = 8;
    std::vector<CInsert> inserts;
    std::vector<CSend> sends;       // channels only
    bool operator==(const CStrip&) const = default;
};

struct CClock
{
    std::string strName;
    int nActive = 0;
    bool bVarispeed = false;
    float fFirst = 1, fSecond = 1, fSpeed = 1;
    DWORD dwRate = 44100;
    bool operator==(const CClock&) const = default;
};

struct COutput
{
    std::string strName;
    int nChannels = 2;
    std::vector<int> groups;        // the patch groups it can take
    int nGroup = -1;
    bool operator==(const COutput&) const = default;
};

struct CDescription
{
    DWORD dwSampleRate = 44100;
    int nDirty = 0;
    int nMetering = 0;
    std::vector<CStrip> channels;
    std::vector<CStrip> buses;
    std::vector<std::string> groups;    // patch group names
    std::vector<CClock> clocks;
    std::vector<COutput> outputs;
    bool operator==(const CDescription&) const = default;
};

// One message, whichever its command; only the fields of its command count.
struct CMessage
{
    BYTE nUnit = 0;
    BYTE nCommand = 0;
    int nSeq = 0;                   // 14-bit
    CAddress address;
    float fValue = 0;
    DWORD dwVersion = kVersion;
    DWORD dwCode = 0;               // a refusal's error (an HRESULT)
    int nCount = 0;                 // kRemove
    std::vector<float> levels;      // kLevels, at most 127
    CInsert insert;
    CDescription description;
    bool operator==(const CMessage&) const = default;
};

std::vector<BYTE> Build(const CMessage& message);
// Reads one whole message (F0 ... F7); nothing (and *pMessage untouched) for anything that is
// not a well-formed message of this protocol: another manufacturer, an unknown command, a
// body too short or too long, a count beyond its limit.
std::optional<CMessage> Read(const BYTE* pData, std::size_t nLength);

// The controller a plain MIDI mixer follows for the value at address, on MIDI channel
// (channel strip index) 1..16: volume 7, pan 10, the sends to the first two buses 91 and 93.
// Ranges map linearly onto 0..127 (pan: -1..1). Nothing for every other address.
std::optional<std::vector<BYTE>> ControllerFor(const CAddress& address, float fValue, float fMin, float fMax);

// Limits of a description a reader accepts.
constexpr int kMaxStrips = 256;
constexpr int kMaxListItems = 256;
constexpr int kMaxStringBytes = 255;

}   // namespace QrvxProtocol
