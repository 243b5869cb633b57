#pragma once
// Widget recording: while the transport plays and a panel's record mode is on, each press of a
// widget is a take that collects the events the widget's actions send until it is released.
// When playback stops the takes become one undoable "Recording" command, which replaces the
// matching events of each take's span by the recorded ones. The "Snapshot" command writes the
// current value of every widget into its track at the now time.
// Thread: user-interface thread only.
// Ownership: a take list owns its takes and their events; the commands only refer to theirs,
// which the caller keeps alive while the command executes.
#include <climits>
#include <memory>
#include <vector>

#include "editing/Command.h"
#include "model/Event.h"

class CAction;
class CPanel;
class CSeq;

// One event a widget sent while a take was open: the action that sent it and the 0-based
// index of the track it went to.
struct CTakeNode
{
    CAction* pAction = nullptr;
    int nTrack = 0;
    std::unique_ptr<CEvent> pEvent;
};

// One press of a widget: its events in sending order and its span in ticks.
struct CWidgetTake
{
    std::vector<CTakeNode> nodes;
    int nFrom = INT_MAX;
    int nTo = INT_MAX;
};

class CWidgetTakes
{
public:
    CWidgetTakes();
    ~CWidgetTakes();
    CWidgetTakes(const CWidgetTakes&) = delete;
    CWidgetTakes& operator=(const CWidgetTakes&) = delete;

    BOOL IsEmpty() const { return m_takes.empty(); }
    int GetCount() const { return static_cast<int>(m_takes.size()); }
    // Takes newest first: 0 is the newest.
    CWidgetTake& GetAt(int i) { return *m_takes[m_takes.size() - 1 - static_cast<size_t>(i)]; }
    CWidgetTake* GetNewest() { return m_takes.empty() ? nullptr : m_takes.back().get(); }
    // A new take spanning nNow, now the newest.
    CWidgetTake& Open(int nNow);
    // Drops the nodes an action sent, for an action being destroyed.
    void ForgetAction(const CAction* pAction);
    void Clear() { m_takes.clear(); }

    // Writes every take into pSeq, newest first; FALSE at the first take that meets a missing
    // track or a track without streams. Streams made on the way enter pCommand's undo data.
    BOOL Commit(CSeq* pSeq, CCommand* pCommand);

private:
    std::vector<std::unique_ptr<CWidgetTake>> m_takes;   // oldest first
};

// "Recording": the takes written into the tracks, undoable for any track.
class CCmdWidgetRecord final : public CCommand
{
public:
    explicit CCmdWidgetRecord(CWidgetTakes& takes) : m_takes(takes) {}
    CString GetName() override;
    UINT GetCommandId() override { return 0; }
    BOOL Prepare(CSelection* pSelection, CDuperSwapper* pUndoData) override;
    BOOL DoIt(CSelection* pWorking) override;

private:
    CWidgetTakes& m_takes;
};

// "Snapshot": every widget of the panel records its value into its track at the now time.
class CCmdWidgetSnapShot final : public CCommand
{
public:
    // The command id of the panel view's snapshot button.
    static constexpr UINT kCommandId = 33031;

    explicit CCmdWidgetSnapShot(CPanel* pPanel) : m_pPanel(pPanel) {}
    CString GetName() override { return "Snapshot"; }
    UINT GetCommandId() override { return kCommandId; }
    BOOL Prepare(CSelection* pSelection, CDuperSwapper* pUndoData) override;
    BOOL DoIt(CSelection* pWorking) override;

private:
    CPanel* m_pPanel;
};

// Every stream of every track of pSeq duplicated with its linked streams (a track without
// streams as a track), so that a change of any track can be undone.
BOOL DuplicateAllTrackStreams(CSeq* pSeq, CDuperSwapper* pUndoData);
