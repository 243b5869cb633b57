#pragma once
// The stream chunks in the compact record form, which earlier releases read: a u32 header of a
// 24-bit tick time at the legacy timebase and a code byte, then a few bytes by code. Every
// stream is still written in them (45 for plain streams, else 49 followed by the note
// attributes of 71) so older releases can open our files; current files are loaded from the
// clip stream chunk instead, and these are read only from older files, with the chunks only
// older releases wrote (2, 18, 22, 35, 48).
// Streams sharing an event buffer carry one link id, numbered per save in order of first use,
// so linked clips are written once and joined again on load.
// Thread: the thread loading or saving the song; one load or save at a time.
#include <map>
#include <set>

#include "platform/base/Types.h"

class CEvent;
class CFile;
class CSeq;
class CStream;
class CTrack;

constexpr int kIdTrackEvents2 = 2;
constexpr int kIdTrackEvents18 = 18;
constexpr int kIdEventKindCodes = 22;
constexpr int kIdStreamEventsOldest = 35;
constexpr int kIdStreamEvents = 45;
constexpr int kIdStreamEventsSecond = 48;
constexpr int kIdStreamClipFields = 49;
constexpr int kIdNoteAttributes = 71;

// What one save keeps across streams: the link id of each event buffer, and which buffers the
// compact chunks and the clip stream chunk have written already.
class CStreamSaveLinks
{
public:
    // The id of the stream's event buffer: 1 for the first buffer asked about, and so on.
    DWORD GetLinkId(const CStream* pStream);
    // Whether the buffer's events went out in a compact chunk already; marks them as written.
    bool MarkCompactWritten(const CStream* pStream);
    // The same for the clip stream chunk.
    bool MarkClipWritten(const CStream* pStream);

private:
    std::map<const void*, DWORD> m_ids;
    std::set<const void*> m_compactWritten;
    std::set<const void*> m_clipWritten;
};

// Writes one event as compact records at nTicks (whole internal ticks) and answers how many.
// With a track, a patch goes out as the bank selects and program change it stands for; RPN and
// NRPN go out as their four controllers. Shape events count as one record but are not
// written; kinds without a record count none.
int WriteCompactEvent(CFile* pFile, CSeq* pSeq, CTrack* pTrack, const CEvent& event, int nTicks,
                      int* pStatus);

// The compact chunks of one stream, chosen as older releases need them: 45 alone for a plain
// stream of the oldest kinds, otherwise 49 (only its head when a linked clip wrote the events
// already) and 71. Called for each stream in the track loop of the save.
void WriteStreamChunks(CFile* pFile, CTrack* pTrack, CStream* pStream, CStreamSaveLinks& links,
                       int* pStatus);

// Readers, in the chunk loop's form. 35, 45 and 48 share one reader; they, 49 and 71 are read
// only from older files.
void ReadStreamEventsChunk45(CFile* pFile, CSeq* pSeq, int* pStatus);
void ReadStreamClipChunk49(CFile* pFile, CSeq* pSeq, int* pStatus);
void ReadNoteAttributesChunk71(CFile* pFile, CSeq* pSeq, int* pStatus);
void ReadEventKindCodesChunk22(CFile* pFile, CSeq* pSeq, int* pStatus);
void ReadTrackEventsChunk2(CFile* pFile, CSeq* pSeq, int* pStatus);
void ReadTrackEventsChunk18(CFile* pFile, CSeq* pSeq, int* pStatus);

// The stream link dictionary of the load: the first stream read under each link id.
CStream* FindLoadedLinkStream(DWORD nLinkId);
void AddLoadedLinkStream(DWORD nLinkId, CStream* pStream);
// Run at the end of the chunk loop: empties the dictionary and resets the event kind codes.
void EndStreamChunkLoad();
