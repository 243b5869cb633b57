#pragma once
// The fade curve dialog of the audio fade and crossfade commands: a list of the engine's stock
// fade shapes and the curve control showing the chosen one, which the user may then redraw.
// Choosing a shape, or "Сброс", loads that shape into the control. After OK the caller reads
// the chosen kind and the control's points.
// Thread: user-interface thread.
#include "platform/ui/Controls.h"
#include "uikit/ui/GenDialog.h"

class CEnvelopeCtl;

class CFadeEnvelopeDlg : public CGenDialog
{
public:
    // pCurve: the control the dialog shows in place of its curve placeholder (borrowed; it
    // keeps the points after the dialog ends). nKind: the stock fade kind (AudFadeType) chosen
    // first. bCrossfade: the crossfade shapes and caption instead of the fade ones.
    CFadeEnvelopeDlg(CEnvelopeCtl* pCurve, int nKind, BOOL bCrossfade, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    int GetKind() const { return m_nKind; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    // The kind of the selected list entry becomes the chosen kind and the control's curve.
    void LoadSelectedKind();

    CComboBox m_shapes;
    BOOL m_bCrossfade;
    int m_nKind;
    CEnvelopeCtl* m_pCurve;
};
