#pragma once
// The pieces every panel undo action is made of. Undo and redo delete and re-create widget
// objects, so an action never keeps a widget pointer: it names widgets by their ids, keeps the
// widgets a change may move between clusters or destroy as the bytes of the panel's selection
// writer, and records every cluster that re-fitted itself around its children during the
// change with its rectangle before and after.
// Thread: user-interface thread only.
// Ownership: nothing here owns the panel or its widgets.
#include <string>
#include <vector>

#include "foundation/WArray.h"
#include "panels/Cluster.h"
#include "platform/base/Types.h"

class CPanel;
class CWidget;

// The ids of a set of widgets, in selection order.
class CPanelUndoIdList
{
public:
    explicit CPanelUndoIdList(CPanel* pPanel) : m_pPanel(pPanel) {}

    // Replaces the list with the ids of the panel's selection.
    int CaptureSelection();
    // The panel's selection becomes the listed widgets that still exist; the others are
    // skipped.
    int RestoreSelection() const;
    int GetCount() const { return m_ids.GetCount(); }
    // The widget with the i-th id; null when it no longer exists.
    CWidget* GetWidgetAt(int i) const;

private:
    CPanel* m_pPanel;
    CWArray<DWORD> m_ids{16};
};

// The selected widgets as the selection writer writes them, with each one's id and parent, so
// that restoring puts every widget back under the cluster it was in, with its id.
class CPanelUndoSnapshot
{
public:
    explicit CPanelUndoSnapshot(CPanel* pPanel) : m_pPanel(pPanel) {}

    // Serialises the panel's selection; 0, holding no data, when it cannot be written.
    int Take();
    // Re-creates the stored widgets (a parent that is gone gives the root) and selects them;
    // 0 without data or when reading fails (widgets read until then stay).
    int Restore();
    bool HasData() const { return !m_data.empty(); }
    const std::vector<BYTE>& GetData() const { return m_data; }

private:
    CPanel* m_pPanel;
    CWArray<DWORD> m_ids{16};
    CWArray<DWORD> m_parentIds{16};
    std::vector<BYTE> m_data;
};

// Records the clusters that grow around their children while a change runs (installed as the
// cluster code's recorder from an action's construction until its Complete), and puts them
// back on undo or redo.
class CUndoNormalizeParent : public INormalizeRecorder
{
public:
    explicit CUndoNormalizeParent(CPanel* pPanel) : m_pPanel(pPanel) {}

    void RecordBefore(CWCluster* pCluster) override;
    void RecordAfter(CWCluster* pCluster) override;
    // Every recorded cluster that still exists takes back its rectangle from before the
    // change; the area it covered after the change is repainted.
    void RestoreBefore();
    void ApplyAfter();
    int GetCount() const { return static_cast<int>(m_clusters.size()); }

private:
    struct SClusterInfo
    {
        DWORD nId = 0;
        int xBefore = 0, yBefore = 0, nWidthBefore = 0, nHeightBefore = 0;
        int xAfter = 0, yAfter = 0, nWidthAfter = 0, nHeightAfter = 0;
    };
    CWCluster* FindCluster(DWORD nId) const;

    CPanel* m_pPanel;
    std::vector<SClusterInfo> m_clusters;
};

// One recorded layout edit of a panel in Design mode. Callers construct the action before the
// change (it takes the state before), make the change, call Complete (the state after) and
// hand the action to the panel's CPanelUndoHistory. Undo and Redo return 1.
class CPanelUndoAction
{
public:
    explicit CPanelUndoAction(CPanel* pPanel);
    // Uninstalls the action's recorder when a change never completed.
    virtual ~CPanelUndoAction();
    CPanelUndoAction(const CPanelUndoAction&) = delete;
    CPanelUndoAction& operator=(const CPanelUndoAction&) = delete;

    virtual std::string GetName() const = 0;
    virtual int CanUndo() { return 1; }
    virtual int CanRedo() { return 1; }
    virtual int Undo() = 0;
    virtual int Redo() = 0;
    // Takes the state after the change and uninstalls the recorder; overrides end with it.
    virtual void Complete();

protected:
    // Installs pRecorder as the cluster code's recorder until Complete.
    void InstallRecorder(CUndoNormalizeParent* pRecorder);
    // The panel's modified and customized flags as they were before (after) the change.
    void RestoreFlags(bool bAfter);

    CPanel* m_pPanel;

private:
    CUndoNormalizeParent* m_pInstalled = nullptr;
    BOOL m_bModifiedBefore;
    BOOL m_bModifiedAfter;
    BOOL m_bCustomizedBefore;
    BOOL m_bCustomizedAfter;
};
