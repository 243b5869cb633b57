#pragma once
// The engine's record of an audio event inside a work file: the event's regions, placement
// and loop settings, with the velocity the sequence keeps beside it. Failures are reported
// through the engine's last error (AUD_ERR_WRITE, AUD_ERR_READ), which the file code maps
// into its status.
// Thread: the thread loading or saving the file.
#include "platform/base/Types.h"

class CAudEvent;
class CFile;

class CAudArchive
{
public:
    // Writes one record at the file's position. FALSE for a null event or a failed write.
    static BOOL Write(CFile& file, const CAudEvent* pEvent, BYTE nVelocity);
    // Reads one record into a new event the caller destroys, and its velocity. Null, with
    // *pnVelocity unchanged, when the record is short or not one of ours.
    static CAudEvent* Read(CFile& file, BYTE* pnVelocity);
};
