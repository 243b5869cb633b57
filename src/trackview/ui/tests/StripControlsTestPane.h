#pragma once
// For the strip controls' tests: a pane of track strips for tracks 0 .. count - 1, stacked at a
// fixed width and height, and the resources, drawing objects and colours the controls use.
#include "foundation/resources.h"
#include "platform/ui/UiTesting.h"
#include "trackview/resources.h"
#include "editing/BaseDocument.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "trackview/ui/TVAudioTrackStrip.h"
#include "trackview/ui/TVBaseView.h"
#include "trackview/ui/TVMidiTrackStrip.h"
#include "trackview/ui/resources.h"
#include "uikit/ColorTable.h"
#include "uikit/resources.h"
#include "uikit/ui/StripControlDrawing.h"
#include "uikit/ui/resources.h"

// The strip of the track's kind, as TStrip over that kind's strip class.
template <template <class> class TStrip>
CTVTrackStrip* NewStripOfTrackKind(CTVBaseView* pPane, int nTrack)
{
    CBaseDocument* pDoc = pPane->GetBaseDocument();
    CTrack* pTrack = pDoc && pDoc->GetSeq() ? pDoc->GetSeq()->GetTrack(nTrack) : nullptr;
    if (pTrack && pTrack->IsMidiSide())
        return new TStrip<CTVMidiTrackStrip>(pPane, nTrack);
    return new TStrip<CTVAudioTrackStrip>(pPane, nTrack);
}

// A track strip as the program makes it.
template <class TKind>
class CPlainTestStrip final : public TKind
{
public:
    using TKind::TKind;
};

class CControlsTestPane final : public CTVBaseView
{
public:
    CControlsTestPane(int nStrips, int cxStrip, int cyStrip) : m_nStrips(nStrips), m_cxStrip(cxStrip), m_cyStrip(cyStrip) {}
    void CreateStrips(CMemFile*) override
    {
        for (int i = 0; i < m_nStrips; ++i) {
            CTVTrackStrip* pStrip = NewStripOfTrackKind<CPlainTestStrip>(this, i);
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
