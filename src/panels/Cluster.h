#pragma once
// The grouping widget of a panel: a titled, framed box holding other widgets, clusters
// included. Every panel has one root cluster and all its widgets form a tree below it. The
// child list is the stacking order: index 0 is in front (painted last, hit first), a new child
// goes to the back. A cluster passes the tree-wide operations down, moves its children with
// itself, grows to enclose them, and is enabled exactly when one of its children is.
// Thread: user-interface thread only.
// Ownership: a cluster owns its children from the moment they join until they leave.
#include "foundation/WArray.h"
#include "panels/Widget.h"
#include "panels/WidgetCtl.h"

// Told before and after NormalizeParent grows a cluster, so that the panel's undo history can
// record the change.
class INormalizeRecorder
{
public:
    virtual ~INormalizeRecorder() = default;
    virtual void RecordBefore(CWCluster* pCluster) = 0;
    virtual void RecordAfter(CWCluster* pCluster) = 0;
};
// Installs the current recorder (not owned; null for none).
void SetNormalizeRecorder(INormalizeRecorder* pRecorder);
INormalizeRecorder* GetNormalizeRecorder();

class CWCluster : public CWidget
{
public:
    // Room NormalizeParent keeps after the children, at most.
    static constexpr int kMaxNormalizeMargin = 12;

    CWCluster(CPanel* pPanel, CWCluster* pParent);
    // Deletes the children, last first.
    ~CWCluster() override;

    int Validate() override;
    // Children keep their stacking order in the copy.
    CWidget* Clone(CWCluster* pParent) override;
    void DeselectDescendants() override;
    int GetChildCount() const override { return m_children.GetCount(); }
    // Moves the children with the cluster, except while the panel's leading-edge sizing flag
    // is set (an edit moving the left or top edge of a selection).
    void SetRect(int nLeft, int nTop, int nWidth, int nHeight) override;
    CWidget* FindFirstOf(CWidget* pA, CWidget* pB) override;
    void SetVisible(BOOL bParentVisible) override;
    // The union of the children's rectangles; 0, rect untouched, without children.
    int GetRect(RECT& rect) const override;
    CWidget* HitTest(int x, int y) override;
    // The innermost cluster under the point; with bSkipSelected none that is selected or lies
    // inside a selected one.
    CWCluster* FindClusterAt(int x, int y, BOOL bSkipSelected) override;
    void UpdateFromDocument(int nTo, int nFrom) override;
    void RecordValue(CSeq* pSeq, int nTime, CCommand* pCommand) override;
    int IsValueDrivenCluster() override { return GetValueSourceNode() != nullptr; }
    // Enabled when at least one child answers enabled; every child is asked.
    int Invalidate() override;
    CWidget* FindById(DWORD nId) override;
    void RegisterForCopy() override;
    void ResolveAfterRead() override;
    // The widget chunk, then the child count and each child's chunk, front first.
    BOOL Write(CFile& file) override;
    BOOL Read(CChunkReader& reader) override;

    CWidget* GetChild(int nIndex) const { return m_children.GetAt(nIndex); }
    int GetChildIndex(const CWidget* pWidget) const;
    // Appends (behind the others); nothing for null. The panel's root is validated again.
    void AddChild(CWidget* pWidget);
    void RemoveChild(CWidget* pWidget);
    void DeleteChildren();
    // 1 when pWidget is a child (moved to the front or back), else 0.
    int BringToFront(CWidget* pWidget);
    int SendToBack(CWidget* pWidget);
    // Puts pWidget in front of pBefore; 0 when either is not a child of this cluster.
    int MoveBefore(CWidget* pWidget, CWidget* pBefore);
    // Grows the cluster right and down to enclose its children with as much room after them as
    // before them (at most 12 pixels), unless bKeepSize; then the parent does the same.
    void NormalizeParent(BOOL bKeepSize);

private:
    void RevalidateRoot();
    // Repaints the cluster's rectangle, erased, when the panel has a window.
    void InvalidateOnWindow();

    CWArray<CWidget*> m_children{16};
};

class CWClusterCtl : public CWidgetCtl
{
public:
    explicit CWClusterCtl(CWidget* pWidget);
    int GetKind() const override { return kControlCluster; }
    // The caption band at the top; the body keeps a strip of the caption's height free at the
    // bottom as well. The root always starts at (0, 0) and keeps its right and bottom edges.
    void SetRect(int x, int y, int nWidth, int nHeight) override;
    CSharedBitmap GetDefaultBackground() const override;
};
