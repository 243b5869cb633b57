#pragma once
// The file statistics a project keeps in its named block "FILESTATS": when it was created, how
// long it has been edited and how many revisions were saved. Editing time comes from a
// monotonic clock per project, started when the project is opened, so that neither the
// machine's uptime nor another project's activity counts.
// Layout (16 bytes, little-endian): size 16, creation time in seconds since 1970 (UTC),
// editing seconds, revision count (1 when the block is made).
// Thread: user-interface thread.
#include <chrono>
#include <ctime>

#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CSeq;

constexpr const char* kFileStatsBlock = "FILESTATS";

// The editing time of one project not yet added to its block.
class CEditingClock
{
public:
    CEditingClock() : m_mark(std::chrono::steady_clock::now()) {}
    // The whole seconds since the last call (or construction); the fraction stays for later.
    DWORD TakeSeconds();

private:
    std::chrono::steady_clock::time_point m_mark;
};

// Adds the clock's seconds to the block and, with bCountRevision, one revision; without a block
// it makes one (created now, no editing time, revision 1).
void UpdateFileStats(CSeq* pSeq, CEditingClock& clock, BOOL bCountRevision, std::time_t now);
// FALSE without a whole block; any out pointer may be null.
BOOL GetFileStats(CSeq* pSeq, DWORD* pCreated, DWORD* pSeconds, DWORD* pRevisions);
// A copy saved under a new path starts new statistics.
void RemoveFileStats(CSeq* pSeq);

// The statistics as the user sees them: created, editing time, revision, the song's event
// count, the audio format and the version that saved it; empty without a whole block.
CString FormatFileStats(CSeq* pSeq);
// Shows FormatFileStats in a plain box; nothing without a whole block.
void ShowFileStats(CSeq* pSeq);
