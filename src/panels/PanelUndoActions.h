#pragma once
// The panel's recorded layout edits, one class per kind of edit, each named in the Edit menu
// and the history dialog. Every class follows CPanelUndoAction's protocol: construct before the
// change, Complete after it.
// Thread: user-interface thread only.
// Ownership: each action owns its records; the panel is not owned.
#include <optional>
#include <vector>

#include "panels/PanelUndo.h"
#include "panels/SharedBitmap.h"

// Edits that add widgets: the new widgets are deleted on undo and re-created from their
// snapshot on redo; the selection before the edit comes back on undo.
class CPanelUndoAddWidgets : public CPanelUndoAction
{
public:
    std::string GetName() const override;
    int Undo() override;
    int Redo() override;
    // Takes the snapshot of the new selection.
    void Complete() override;

protected:
    CPanelUndoAddWidgets(CPanel* pPanel, UINT nNameId);

private:
    UINT m_nNameId;
    CPanelUndoSnapshot m_snapshot;
    CPanelUndoIdList m_before;
    CPanelUndoIdList m_after;
    CUndoNormalizeParent m_recorder;
};

class CPanelUndoInsert : public CPanelUndoAddWidgets
{
public:
    explicit CPanelUndoInsert(CPanel* pPanel);
};

class CPanelUndoPaste : public CPanelUndoAddWidgets
{
public:
    explicit CPanelUndoPaste(CPanel* pPanel);
};

// The originals stay behind and the selection moves by (dx, dy) as copies.
class CPanelUndoDragCopy : public CPanelUndoAddWidgets
{
public:
    CPanelUndoDragCopy(CPanel* pPanel, int dx, int dy);

private:
    int m_dx;
    int m_dy;
};

// Edits that remove the selection: undo re-creates it from the snapshot taken before.
class CPanelUndoRemoveWidgets : public CPanelUndoAction
{
public:
    std::string GetName() const override;
    int Undo() override;
    int Redo() override;

protected:
    CPanelUndoRemoveWidgets(CPanel* pPanel, UINT nNameId, bool bToClipboard);

private:
    UINT m_nNameId;
    bool m_bToClipboard;
    CPanelUndoSnapshot m_snapshot;
    CPanelUndoIdList m_ids;
};

class CPanelUndoDelete : public CPanelUndoRemoveWidgets
{
public:
    explicit CPanelUndoDelete(CPanel* pPanel);
};

// Redo copies the widgets to the clipboard again before deleting them.
class CPanelUndoCut : public CPanelUndoRemoveWidgets
{
public:
    explicit CPanelUndoCut(CPanel* pPanel);
};

// The selection moved by (dx, dy), possibly into other clusters: undo deletes the moved
// widgets and re-creates them from the snapshot, in their old clusters with their old ids.
class CPanelUndoDragMove : public CPanelUndoAction
{
public:
    CPanelUndoDragMove(CPanel* pPanel, int dx, int dy);
    std::string GetName() const override;
    int Undo() override;
    int Redo() override;

private:
    int m_dx;
    int m_dy;
    CPanelUndoSnapshot m_snapshot;
    CPanelUndoIdList m_ids;
    CUndoNormalizeParent m_recorder;
};

// The selection's rectangles changed by (dx, dy, dw, dh). An edit that moved a left or top edge
// (the panel's leading-edge sizing) is undone and redone the same way, so the children of a
// sized cluster stay where they are.
class CPanelUndoDragSize : public CPanelUndoAction
{
public:
    CPanelUndoDragSize(CPanel* pPanel, int dx, int dy, int dw, int dh);
    std::string GetName() const override;
    int Undo() override;
    int Redo() override;
    void Complete() override;

private:
    void Apply(int nSign);

    int m_dx;
    int m_dy;
    int m_dw;
    int m_dh;
    BOOL m_bLeadingEdge;
    CPanelUndoIdList m_ids;
    CUndoNormalizeParent m_recorder;
};

// One widget's properties edited: it is replaced by its snapshot from before (after).
class CPanelUndoEditProperties : public CPanelUndoAction
{
public:
    CPanelUndoEditProperties(CPanel* pPanel, CWidget* pWidget);
    std::string GetName() const override;
    int Undo() override;
    int Redo() override;
    void Complete() override;

private:
    int Replace(CPanelUndoSnapshot& snapshot, bool bAfter);

    CPanelUndoSnapshot m_before;
    CPanelUndoSnapshot m_after;
    CPanelUndoIdList m_selection;
    CPanelUndoIdList m_widget;
    CUndoNormalizeParent m_recorder;
};

// The selection's foreground or background picture set (no picture: each control's default).
class CPanelUndoBitmap : public CPanelUndoAction
{
public:
    std::string GetName() const override;
    int Undo() override;
    int Redo() override;

protected:
    CPanelUndoBitmap(CPanel* pPanel, bool bForeground, const CSharedBitmap* pNewBitmap);

private:
    // Gives the panel's selection pBitmap, or each control's default without one.
    void Apply(const CSharedBitmap* pBitmap);

    bool m_bForeground;
    CPanelUndoIdList m_ids;
    std::vector<std::optional<CSharedBitmap>> m_oldBitmaps;   // one per id; none: the default
    std::optional<CSharedBitmap> m_newBitmap;
};

class CPanelUndoForegroundBitmap : public CPanelUndoBitmap
{
public:
    CPanelUndoForegroundBitmap(CPanel* pPanel, const CSharedBitmap* pNewBitmap);
};

class CPanelUndoBackgroundBitmap : public CPanelUndoBitmap
{
public:
    CPanelUndoBackgroundBitmap(CPanel* pPanel, const CSharedBitmap* pNewBitmap);
};

// The selection's foreground or background colour set.
class CPanelUndoColor : public CPanelUndoAction
{
public:
    std::string GetName() const override;
    int Undo() override;
    int Redo() override;

protected:
    CPanelUndoColor(CPanel* pPanel, bool bForeground, COLORREF newColor);

private:
    // Gives the panel's selection the colour as foreground or background.
    void Apply(COLORREF color);

    bool m_bForeground;
    CPanelUndoIdList m_ids;
    std::vector<COLORREF> m_oldColors;   // one per id
    COLORREF m_newColor;
};

class CPanelUndoForegroundColor : public CPanelUndoColor
{
public:
    CPanelUndoForegroundColor(CPanel* pPanel, COLORREF newColor);
};

class CPanelUndoBackgroundColor : public CPanelUndoColor
{
public:
    CPanelUndoBackgroundColor(CPanel* pPanel, COLORREF newColor);
};
