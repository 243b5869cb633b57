#pragma once
// CMainsView: the bus pane under the track strips. One strip per main bus of the project's audio
// engine, then one per aux bus, stacked at the pane's width in that order, each at the size its
// controls need. Hidden strips leave the stack.
// Thread: user-interface thread.
// Ownership: the pane owns its strip windows (the strip pane base deletes them).
#include "trackview/ui/TVBaseView.h"

class CMainsView final : public CTVBaseView
{
public:
    static CView* CreateObject() { return new CMainsView; }

    void CreateStrips(CMemFile* pStates) override;
    void RecalcStripLayout(bool bInvalidateCompanion, int nFromY, bool bRestoreRemembered) override;
    void ApplySizeToSelected(int, int, CTVStripBase*) override {}
    void ScrollToRow(int) override {}
    void LoadPaneState(CFile*, int) override {}
    void SavePaneState(CFile*) override {}
    void UpdateMeterRefresh(bool) override {}

protected:
    void OnInitialUpdate() override;
    // A strip hidden from its menu leaves the stack.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};
