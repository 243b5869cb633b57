#pragma once
// For the strip controls' tests: a pane of track strips for tracks 0 .. count - 1, stacked at a
// fixed width and height, and the resources, drawing objects and colours the controls use.
#include "foundation/resources.h"
#include "platform/ui/UiTesting.h"
#include "trackview/resources.h"
#include "trackview/ui/TVBaseView.h"
#include "trackview/ui/TVTrackStrip.h"
#include "trackview/ui/resources.h"
#include "uikit/ColorTable.h"
#include "uikit/resources.h"
#include "uikit/ui/StripControlDrawing.h"
#include "uikit/ui/resources.h"

class CControlsTestStrip final : public CTVTrackStrip
{
public:
    using CTVTrackStrip::CTVTrackStrip;
    void OnObjectChanged() override {}
};

class CControlsTestPane final : public CTVBaseView
{
public:
    CControlsTestPane(int nStrips, int cxStrip, int cyStrip) : m_nStrips(nStrips), m_cxStrip(cxStrip), m_cyStrip(cyStrip) {}
    void CreateStrips(CMemFile*) override
    {
        for (int i = 0; i < m_nStrips; ++i) {
            auto* pStrip = new CControlsTestStrip(this, i);
            pStrip->CreateStrip();
            AddStrip(i, pStrip);
        }
    }
    void RecalcStripLayout(bool, int, bool) override
    {
        int y = 0;
        for (int i = 0; i < GetStripCount(false); ++i) {
            CTVStripBase* pStrip = GetStrip(i, false);
            pStrip->MoveWindow(0, y, m_cxStrip, m_cyStrip, TRUE);
            pStrip->ShowWindow(SW_SHOW);
            y += m_cyStrip;
        }
    }
    void ApplySizeToSelected(int, int, CTVStripBase*) override {}
    void ScrollToRow(int) override {}
    void LoadPaneState(CFile*, int) override {}
    void SavePaneState(CFile*) override {}
    void UpdateMeterRefresh(bool) override {}

private:
    int m_nStrips;
    int m_cxStrip;
    int m_cyStrip;
};

inline void PrepareStripControls()
{
    InitUiForTesting();
    RegisterFoundationResources();
    RegisterUikitResources();
    RegisterUikitUiResources();
    RegisterTrackViewResources();
    RegisterTrackViewUiResources();
    InstallStripControlDrawing();
    CopyDefaultColors(1u << 24);
    LoadColorTable();
}
