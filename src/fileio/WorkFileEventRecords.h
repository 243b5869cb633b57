#pragma once
// The records the work-file chunks share: time values kept as their raw 64 bits, the time and
// identity of a container, envelope nodes, events in their current form (an 8-byte time, a
// code byte and fields by kind), wide strings, and the mapping of the audio engine's last
// error into the work-file status.
// Record readers answer S_OK or E_FAIL (a short read, a form this program does not know);
// writers write through the file, whose failures are raised as file exceptions.
// Thread: the thread loading or saving the song. Nothing here owns the file.
#include "foundation/XTime.h"
#include "platform/base/Types.h"

class CBaseSeqCont;
class CEvent;
class CFile;
class CShapeEvent;
class CStream;
struct ITimeConvert;

// The newest form of the records below; a stored form above it is refused.
constexpr DWORD kRecordFormCurrent = 1;

// 16 bytes in the in-memory layout of the identifier (u32, u16, u16, 8 bytes). The reader
// sets status kWfReadError on a short read.
void WriteGuid(CFile* pFile, const GUID& id);
bool ReadGuid(CFile* pFile, GUID& id, int* pStatus);

// Reads the u32 form; E_FAIL on a short read or a form above nMaximum.
HRESULT ReadRecordForm(CFile* pFile, DWORD& nForm, DWORD nMaximum);

// Whether stored bits can be a time of a song: any tick-form value, or seconds that are finite
// and within about a year of time zero (far beyond any song, and well inside what
// converts to ticks at any tempo).
bool IsReadableTimeValue(ULONGLONG nValue);

// u32 form 1, then the value's 64 bits as stored (tick form with its tag, or the seconds'
// double). The reader keeps the value's converter and takes the bits as they stand.
void WriteTimeValueRecord(const CXTime& time, CFile* pFile);
HRESULT ReadTimeValueRecord(CXTime& time, CFile* pFile);

// Start (relative to the parent), offset, length, the 16-byte id, the detached flag and the
// name as a short string. The reader gives the container each of them, the name through its
// set-name operation.
void WriteContainerRecord(const CBaseSeqCont& container, CFile* pFile);
HRESULT ReadContainerRecord(CBaseSeqCont& container, CFile* pFile);

// The node's time and duration, start and end values, shape and its carried 32-bit field.
void WriteShapeNodeRecord(const CShapeEvent& node, CFile* pFile);
HRESULT ReadShapeNodeRecord(CShapeEvent& node, CFile* pFile);

// The 8-byte time and the code byte that open an event record.
void WriteEventRecordHead(CFile* pFile, const CXTime& time, BYTE nCode);
// One event in the current record form at the given time (absolute, as the caller chooses).
// Kinds without a record write nothing. After an audio record the engine's last error is
// mapped into *pStatus.
void WriteEventRecord(CFile* pFile, CStream* pStream, const CEvent& event, const CXTime& time,
                      int* pStatus);

// u32 count of UTF-16 code units, then the units; an empty or null text is the count 0 alone.
void WriteWideString(CFile* pFile, const char* pszText);

// The absolute times of a stream's events, for a save that walks them all: the stream's start
// and clip window are taken once, not at every event. The stream must not change meanwhile.
class CStreamEventTimes
{
public:
    explicit CStreamEventTimes(CStream* pStream);
    // The event at nIndex, time set to its absolute time (as CStream::GetEventAbsTime does).
    const CEvent& At(int nIndex, CXTime& time);
    // Whether time lies in the stream's clip window (as CStream::IsTimeInClip answers).
    bool IsInClip(const CXTime& time) const;

private:
    CStream* m_pStream;
    const CXTime m_start;
    CXTime m_abs;               // scratch on the start's converter
    CXTime m_eventTime;         // scratch on the stream's converter
    const bool m_bTickStart;    // the start in tick form: an event's ticks only add to it
    const LONGLONG m_nStartUTicks;
    LONGLONG m_nClipStart;      // the window in uticks
    LONGLONG m_nClipEnd;
};

// Whether every event is of a kind earlier releases can read from the oldest stream chunk:
// text, lyric, MCI command, audio, expression, hairpin, chord, RPN, NRPN, the six channel
// kinds, and references to banks below 256.
bool HasOnlyOldestKinds(CStream* pStream);

// The audio engine's last error into the status: cancelled and unreadable audio read
// errors, refusals general errors, memory out of memory; missing audio and an incompatible
// format raise the load's warning flags. Any other value leaves the status alone.
void MapAudioEngineError(int* pStatus);
