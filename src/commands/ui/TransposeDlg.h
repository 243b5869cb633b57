#pragma once
// The transpose dialog (301): the amount, the diatonic box and the transpose-audio box. The one
// dialog is kept for the whole run, so the values confirmed last are offered again. With audio
// in the selection only half steps apply: the diatonic box is cleared and disabled and the
// audio box enabled; without audio the other way round.
// Thread: user-interface thread.
#include "commands/Transpose.h"
#include "uikit/ui/GenDialog.h"

class CTransposeDlg : public CGenDialog
{
public:
    explicit CTransposeDlg(CWnd* pParent = nullptr);

    // Before each showing: whether the selection holds audio.
    void SetSelectionHasAudio(BOOL bAudio);
    BOOL OnInitDialog() override;

    const CTransposeOptions& GetValues() const { return m_values; }

private:
    CTransposeOptions m_values;
    BOOL m_bAudio = FALSE;
};
