#pragma once
// Retrograde: reverses the order in time of the selected MIDI events within the selection's
// range. Each event is mirrored so that its end lands where its mirrored start would be;
// audio clips and envelopes are left alone, and every touched clip keeps its visible extent.
// Thread: user-interface thread.
#include <map>

#include "editing/Command.h"
#include "editing/ForEach.h"
#include "foundation/XTime.h"

class CCmdRetrograde final : public CCommand, public IForEachEvent, public IForEachStream
{
public:
    static constexpr UINT kCommandId = 32869;

    CString GetScriptKeyword() override { return "EditRetrograde40"; }
    UINT GetCommandId() override { return kCommandId; }
    // A stream pass saving each clip's window, the event pass, a stream pass sorting and
    // putting the windows back; 1 only when all three ran to their end.
    BOOL DoIt(CSelection* pWorking) override;
    int Visit(CSelection* pSelection, CStream* pStream, int nIndex) override;
    int Visit(CSelection* pSelection, CStream* pStream) override;

private:
    struct CWindow
    {
        CXTime start;    // absolute start plus trim offset
        CXTime length;
    };

    CXTime m_from;
    CXTime m_thru;
    bool m_bRestoring = false;                // which stream pass runs
    std::map<CStream*, CWindow> m_windows;    // during DoIt
};
