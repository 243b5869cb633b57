#pragma once
// The base of every element of a panel. A widget is a node of the panel's graph whose value is
// shown and operated by the run-time control it owns (geometry, range, colours, caption). It
// carries what all elements share: its place in the widget tree, the value clamped to the
// control's range, an optional value source (a variable or formula text), a target (a track
// or port number text), the two actions its value drives, its places in a proportional group
// ring and a radio ring, an id for cross references in stored records, and that record.
// Thread: user-interface thread only; the id counter, the nesting depth of SetValue and the now
// time it captures are program-wide cells of that thread.
// Ownership: the control and both actions; the parent cluster owns the widget.
#include <memory>
#include <string>
#include <vector>

#include "panels/Action.h"
#include "panels/Dependent.h"

class CChunkReader;
class CCommand;
class CEvent;
class CFile;
class CSeq;
class CTrack;
class CWCluster;
class CWidgetCtl;
struct CWidgetRecord;

class CWidget : public CDependent
{
public:
    enum ETargetMode : int
    {
        kTargetTrack = 0,
        kTargetPort = 1
    };
    // Tracks a widget can target: numbers 1..2048, indexes 0..2047.
    static constexpr int kMaxTrackNumber = 2048;

    // Enters pPanel's widget set and joins pParent (may be null, for a root).
    CWidget(CPanel* pPanel, CWCluster* pParent);
    ~CWidget() override;

    CPanel* GetPanel() const { return GetOwner(); }

    // The node protocol (see SetValue for the steps).
    int SetValue(int nValue, BOOL bNotify, CDependent* pSource, BOOL bForce) override;
    int GetKind() override { return kWidget; }
    // Pulls a pending value from the value source.
    int BeginUpdate() override;
    int EndUpdate(int nNowTicks) override;

    // Tree-wide operations a cluster passes down to its children.
    virtual int Validate() { return 1; }
    // A copy of the same control kind under pParent (the own parent when null); null when
    // none can be made.
    virtual CWidget* Clone(CWCluster* pParent);
    virtual void DeselectDescendants() {}
    virtual int GetChildCount() const { return 0; }
    virtual void SetRect(int nLeft, int nTop, int nWidth, int nHeight);
    // This widget when it is a or b; a cluster answers the first of its subtree in list order.
    virtual CWidget* FindFirstOf(CWidget* pA, CWidget* pB);
    // Effective visibility = bParentVisible and the control's shown flag.
    virtual void SetVisible(BOOL bParentVisible);
    // The control's rectangle; 1. A cluster answers the union of its children's.
    virtual int GetRect(RECT& rect) const;
    // Where the control may have painted: its rectangle, and for a cluster whose value shows
    // or hides it, the 5 pixels right of and below it where a hidden frame's edge may lie.
    RECT GetPaintedRect() const;
    virtual CWidget* HitTest(int x, int y);
    virtual CWCluster* FindClusterAt(int, int, BOOL) { return nullptr; }
    virtual int IsValueDrivenCluster() { return 0; }
    // Recomputes and returns the control's enabled flag from the target.
    virtual int Invalidate();
    // Never finds id 0.
    virtual CWidget* FindById(DWORD nId);
    // Adds the id to the copy list while a copy runs.
    virtual void RegisterForCopy();
    // Resolves the ring ids kept from the record and the control's bitmap keys.
    virtual void ResolveAfterRead();

    std::string GetCaption() const;
    CWidgetCtl* GetControl() const { return m_control.get(); }
    // Takes ownership; the previous control is deleted.
    void SetControl(CWidgetCtl* pControl);
    CWCluster* GetParent() const { return m_pParent; }
    // Leaves the old parent's child list and joins the new one's at the back.
    void SetParent(CWCluster* pParent);
    BOOL IsEffectivelyVisible() const { return m_bEffectiveVisible; }

    DWORD GetId();
    void SetId(DWORD nId) { m_nId = nId; }
    // Takes an id read from a stored body; ids handed out later stay above it. FALSE, the id
    // unchanged, for 0.
    BOOL TakeStoredId(DWORD nId);

    // Value source.
    void SetValueSource(const char* pszText);
    const char* GetValueSourceText() const
    {
        return m_strSource.empty() ? nullptr : m_strSource.c_str();
    }
    CDependent* GetValueSourceNode() const { return m_pSourceNode; }
    // The source when it is a variable, or the variable a formula source assigns.
    CVariable* GetSourceVariable() const;

    // Target.
    void SetTrackText(const char* pszText);
    void SetPortText(const char* pszText);
    void SetTrackNumber(int nNumber);
    void SetTrackIndex(int nIndex);
    void SetPortNumber(int nNumber);
    std::string GetTrackText() const { return m_strTrack; }
    std::string GetPortText() const { return m_strPort; }
    int GetTargetMode() const { return m_nTargetMode; }
    // 0-based track index in 0..2047; -1 in port mode or without a track node.
    int GetTrackIndex() const;
    // 1..2048; -1 in port mode or without a track node.
    int GetTrackNumber() const;
    // The port node's value in port mode; the target track's output port in track mode; -1
    // when there is neither.
    int GetPort() const;
    CDependent* GetTrackNode() const
    {
        return m_nTargetMode == kTargetTrack ? m_pTrackNode : nullptr;
    }
    CDependent* GetPortNode() const { return m_nTargetMode == kTargetPort ? m_pPortNode : nullptr; }
    // The target track in the panel's sequence, null when there is none.
    CTrack* GetTargetTrack() const;

    CAction& GetAction1() { return m_action1; }
    CAction& GetAction2() { return m_action2; }
    // The action the value drives now: action 2 at the control's smaller range end (unless it
    // is "same as above"), else action 1.
    CAction& GetCurrentAction();

    // Following: shows the most recent event between nFrom and nTo on the target track that
    // either action sends (clusters pass it to their children). Not while the user holds the
    // widget or a member of its proportional group.
    virtual void UpdateFromDocument(int nTo, int nFrom);
    // The target track's volume (controller 7) or pan (10) as a controller value, for a
    // widget whose action 1 sends that controller; 1 when it lies in 0..127.
    int GetTrackControllerValue(int& nValue);
    // Widget recording: an event pAction sent to track nTrack while the panel records goes
    // into the open take, which then owns it (1); otherwise 0 and the caller keeps it.
    int RecordEvent(CAction* pAction, int nTrack, std::unique_ptr<CEvent>& pEvent);
    // The snapshot: writes the widget's value into its track of pSeq at nTime (at time 0 a
    // volume or pan controller sets the track property instead). pCommand, when given, is the
    // command whose undo data receives the streams made on the way.
    virtual void RecordValue(CSeq* pSeq, int nTime, CCommand* pCommand);

    // Proportional group: the ring moves its members in proportion over their group ranges.
    void JoinGroup(CWidget* pWidget, BOOL bAlign);
    void LeaveGroup(CWidget* pWidget, BOOL bAdjust);
    void GroupMove(int nValue, BOOL bForce, BOOL bSkipSelf);
    BOOL IsInGroup(const CWidget* pWidget) const;
    int GroupSize() const;
    CWidget* GetGroupNext() const { return m_pGroupNext; }
    int GetGroupLow() const { return m_nGroupLow; }
    int GetGroupHigh() const { return m_nGroupHigh; }
    void SetGroupRange(int nLow, int nHigh);
    int GetGroupMin() const;
    int GetGroupMax() const;
    int ClampToGroup(int nValue) const;
    // After this widget's group low (bLows) or high changed: the ring takes its ends from it
    // again.
    void RepinGroup(BOOL bLows) { Repin(bLows ? kLowEnds : kHighEnds); }

    // Radio group: setting one member returns the others to their rest values.
    void JoinRadio(CWidget* pWidget);
    void LeaveRadio(CWidget* pWidget);
    void RadioReset();
    int RadioSize() const;
    CWidget* GetRadioNext() const { return m_pRadioNext; }
    int GetRadioRest() const { return m_nRadioRest; }
    void SetRadioRest(int nValue) { m_nRadioRest = nValue; }

    // The other's control (cloned), target, actions, value, group ends, rest value and value
    // source; this widget joins the other's rings right after it.
    void CopyFrom(CWidget* pOther);
    void FillRecord(CWidgetRecord& record);
    void ApplyRecord(const CWidgetRecord& record);
    // The widget's chunk: a header tagged with its control kind's type GUID, the record and
    // nine counted strings (caption, value source, action 1's three texts, action 2's, the
    // target); a cluster adds its children. FALSE when the file fails; the file is then put
    // back where the chunk began.
    virtual BOOL Write(CFile& file);
    // Reads the chunk's body after its header; FALSE for a short or damaged body.
    virtual BOOL Read(CChunkReader& reader);

protected:
    // The value clamped to the control's range (unchanged without a control).
    int ClampToControl(int nValue) const;

private:
    // Compiles a text into a node the widget links; null for a blank (unless bRequired) or
    // failing text.
    CDependent* CompileText(const char* pszText, BOOL bRequired);
    void DropNode(CDependent*& pNode);
    void SetTargetText(const char* pszText, ETargetMode mode);
    // A widget whose action 1 sends controller 7 or 10 to a track sets the track's volume or
    // pan from its value, as the console's fader and pan knob do: when the level moved, the
    // host hears of it and the project is marked modified.
    void SetTrackLevelFromValue();
    void InvalidateRoot();
    // A cluster's rectangle is repainted by the window after its value changed.
    void InvalidateClusterControl();
    // The group ring and the radio ring, walked through one of the two next pointers.
    using RingLink = CWidget* CWidget::*;
    static bool RingContains(const CWidget* pStart, const CWidget* pWidget, RingLink next);
    static int RingSize(const CWidget* pStart, RingLink next);
    // Takes pWidget out of pStart's ring; false when it is not in it or alone.
    static bool RingRemove(CWidget* pStart, CWidget* pWidget, RingLink next);
    static void RingInsertAfter(CWidget* pAfter, CWidget* pWidget, RingLink next);
    enum EGroupEnds
    {
        kLowEnds,
        kHighEnds
    };
    void Repin(EGroupEnds ends);
    // When every member's group range runs against its control range, all are turned around.
    void CheckGroupDirection();
    // The next member of a ring that a running copy writes too, else this widget's id.
    DWORD CopiedRingId(CWidget* pNext, bool bGroup);
    // The widget the stored ring id names when following the stored ids from it leads back to
    // this widget; else null.
    CWidget* ResolveRingId(int nStoredId, bool bGroup);

    CWidget* m_pGroupNext;
    int m_nGroupNextId = 0;
    CWidget* m_pRadioNext;
    int m_nRadioNextId = 0;
    CAction m_action1;
    CAction m_action2;
    CWCluster* m_pParent = nullptr;
    std::unique_ptr<CWidgetCtl> m_control;
    std::string m_strSource;
    CDependent* m_pSourceNode = nullptr;
    int m_nTargetMode = kTargetTrack;
    std::string m_strTrack;
    CDependent* m_pTrackNode = nullptr;
    std::string m_strPort;
    CDependent* m_pPortNode = nullptr;
    int m_nGroupLow = 0;
    int m_nGroupHigh = 127;
    int m_nRadioRest = 127;
    BOOL m_bEffectiveVisible = TRUE;
    DWORD m_nId = 0;
};
