#pragma once
// The bases of the destructive audio commands. CCmdAudBase turns the selection's range into
// sample positions at the project rate; CCmdAud gathers the selected audio events onto a
// temporary engine track, each at its place in the song, and hands that track to the
// command's processing (an equaliser, a fade, a gain...). Streams the command may change are
// first given audio of their own, so clipboard and undo copies keep theirs.
// Thread: user-interface thread.
#include "editing/Command.h"
#include "editing/ForEach.h"

class CAudTrack;
class CTempoMap;

class CCmdAudBase : public CCommand
{
public:
    // Reads the range and the song's rate from the selection; always 1.
    BOOL Prepare(CSelection* pSelection, CDuperSwapper* pUndoData) override;

protected:
    LONG m_nFromSample = 0;
    LONG m_nThruSample = 0;
    CTempoMap* m_pTempoMap = nullptr;
    int m_nSampleRate = 0;
};

class CCmdAud : public CCmdAudBase, public IForEachEvent, public IForEachStream
{
public:
    // 1 when every selected audio event was processed, or there was none; 0 on failure.
    BOOL DoIt(CSelection* pWorking) override;

protected:
    // Processes the engine track (never empty) from m_nFromSample to m_nThruSample; reports its
    // own failure before answering 0.
    virtual BOOL ProcessTrack(CSelection* pWorking) = 0;
    // The temporary track of the running DoIt, null outside it.
    CAudTrack* GetEngineTrack() const { return m_pEngineTrack; }

private:
    int Visit(CSelection* pSelection, CStream* pStream) override;
    int Visit(CSelection* pSelection, CStream* pStream, int nIndex) override;

    CAudTrack* m_pEngineTrack = nullptr;
};
