#pragma once
// What a console stores with its project, as bytes: the named blocks (bags) of the song that
// hold the console's version, one record per strip, one per control and the older block of
// remote-control settings, and the view data blob kept with the project's windows (frame
// placement, show flags, meter settings). Every layout is read and written field by field,
// 32-bit little-endian, and every reader stays inside the bytes it is given: counts that claim
// more records than the block holds read the records that are there and no more.
// Thread: pure functions and values. The windows apply what these read (console/ui).
#include <cstddef>
#include <vector>

#include "platform/base/Types.h"
#include "platform/base/WindowPlacementRecord.h"

class CSeqBag;
class CSeqBagArray;

// The view kinds that wrote a project's console data: this build, the previous format, and
// the oldest (taken when a project holds no version block).
extern const GUID kConsoleViewGuid;
extern const GUID kConsoleViewGuidV2;
extern const GUID kConsoleViewGuidV1;

constexpr const char* kConsoleVersionBag = "Console View Version";
constexpr const char* kConsoleStripsBag = "Console View Strips";
constexpr const char* kConsoleControlsBag = "Console View Control Configs 10";
constexpr const char* kConsoleLegacyRemoteBag = "Console View Remote Control";

// One meter group's settings. Flags: bit 0 marks, bit 1 peak hold. Style: bit 0 peak, bit 1
// RMS, bit 2 peak lock off. Range: the floor in decibels below zero. Tap: where it listens.
struct CMeterSettings
{
    int nOn = 1;
    int nFlags = 1;
    int nStyle = 5;
    int nRange = 60;
    int nTap = 2;
    bool operator==(const CMeterSettings&) const = default;
};

// One strip's saved record (24 bytes; the oldest version stores the first four fields only).
struct SStripInfoPersist
{
    int nNumber = 0;        // track number, -1 for the aux group, bus index for a main strip
    int nKind = 0;          // strip kind
    int nKindHidden = 0;
    int nVisible = 1;
    int nMeterRange = 0;    // dB; meaningful only when bHasMeterRange
    int nMeterDivisions = 0;
    bool bHasMeterRange = false;
    bool operator==(const SStripInfoPersist&) const = default;
};

// One control's saved record (16 bytes).
struct ControlPersistRecord
{
    int nControlId = 0;
    int nStripKind = 8;     // 8: the control has no strip
    int nStripNumber = -1;
    float fDefaultValue = 0.0f;
    bool operator==(const ControlPersistRecord&) const = default;
};

// One record of the older remote-control block (120 bytes): a control's remote-control
// settings and its address. Numbers are value, minimum, maximum.
struct SLegacyRemoteRecord
{
    int nRemoteType = 0;
    int nNoteOn = 0;
    int nNoteOnWord2 = 0;
    int nNoteOnOff = 0;
    int nNoteOnOffWord2 = 0;
    int controller[3] = {};
    int rpn[3] = {};
    int nrpn[3] = {};
    int feedbackPort[3] = {};
    int channel[3] = {};
    int nStripNumber = 0;
    int nStripKind = 0;
    int nControlId = 0;
    bool operator==(const SLegacyRemoteRecord&) const = default;
};

// The console's view data, both forms. The old form (92 bytes) carries the placement, the show
// flags, the playback and record "on" flags, peaks only and a meter period.
struct CConsoleViewData
{
    WINDOWPLACEMENT placement;
    int nStripCount = 0;    // written, never read back
    int nShowMidi = 1;
    int nShowAudio = 1;
    int nShowAux = 1;
    int nShowMains = 1;
    int nStripMode = 1;
    CMeterSettings play{1, 1, 5, 60, 2};
    CMeterSettings record{1, 1, 5, 60, 3};
    CMeterSettings main{1, 1, 5, 60, 6};
    int nPeaksOnly = 0;
    int nMeterPeriodMs = 0; // old form only
};

constexpr size_t kStripRecordBytes = 24;
constexpr size_t kOldStripRecordBytes = 16;
constexpr size_t kControlRecordBytes = 16;
constexpr size_t kLegacyRemoteHeaderBytes = 20;
constexpr size_t kLegacyRemoteRecordBytes = 120;
constexpr size_t kConsoleViewDataBytes = 136;
constexpr size_t kOldConsoleViewDataBytes = 92;

// The strip record size the version stored with the project asks for: 16 for the oldest,
// 24 otherwise.
size_t StripRecordSize(REFGUID version);
// Whether saved meter ranges are applied for projects of this version.
bool AppliesSavedMeterRanges(REFGUID version);
// Whether view data of this kind is the old 92-byte form.
bool IsOldConsoleViewData(REFGUID viewGuid);
// A stored meter style as the console shows it again: RMS turns into peak.
int ConvertStoredMeterStyle(int nStyle);
// NRPN numbers of the older block that get no remote-control connection.
bool IsUnboundLegacyNrpn(int nNrpn);

std::vector<BYTE> WriteStripRecords(const std::vector<SStripInfoPersist>& records);
// nRecordSize 16 or 24; a short record at the end is not read.
std::vector<SStripInfoPersist> ReadStripRecords(const BYTE* pData, size_t cbData, size_t nRecordSize);

std::vector<BYTE> WriteControlRecords(const std::vector<ControlPersistRecord>& records);
std::vector<ControlPersistRecord> ReadControlRecords(const BYTE* pData, size_t cbData);

// The records of the older block; a count of 0 or less reads none.
std::vector<SLegacyRemoteRecord> ReadLegacyRemoteRecords(const BYTE* pData, size_t cbData);
// A block of the older form holding exactly the given records (the unused words zero).
std::vector<BYTE> WriteLegacyRemoteRecords(const std::vector<SLegacyRemoteRecord>& records);

// The current form, 136 bytes.
std::vector<BYTE> WriteConsoleViewData(const CConsoleViewData& data);
// Reads the current form (bOldForm false, exactly 136 bytes) or the old one (exactly 92
// bytes) into data, the stored meter styles converted. False, data unchanged, for any other
// size or a placement record that is not one.
bool ReadConsoleViewData(const BYTE* pData, size_t cbData, bool bOldForm, CConsoleViewData& data);

// The bag of that name in the array, or null.
const CSeqBag* FindConsoleBag(const CSeqBagArray& bags, const char* pszName);
// Replaces the data of the named bag, creating the bag when missing. False when memory fails
// (a bag that was there is then left empty).
bool WriteConsoleBag(CSeqBagArray& bags, const char* pszName, const std::vector<BYTE>& bytes);
