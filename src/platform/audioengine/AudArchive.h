#pragma once
// The engine's record of an audio event inside a work file: the event's regions, placement
// and loop settings, with the velocity the sequence keeps beside it. Failures are reported
// through the engine's last error (AUD_ERR_WRITE, AUD_ERR_READ), which the file code maps
// into its status.
// Thread: the thread loading or saving the file.
#include "platform/base/Types.h"

class CAudDocument;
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

    // Bundles: a project file that opens with a "RIFF" chunk of form "WAVE" for its audio.
    // Called before the bundle's work file is loaded into pDocument. This engine keeps no
    // audio of its own inside the form yet, so making it ready means checking it: FALSE for a
    // null document, a file that cannot be read, or one that does not open with a "WAVE" form
    // the file holds whole.
    static BOOL PreLoadBundle(CAudDocument* pDocument, LPCSTR pszPath);
};
