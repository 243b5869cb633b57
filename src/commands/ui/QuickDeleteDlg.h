#pragma once
// The question an effects bin asks when Delete is pressed on an effect while the project's
// selection holds tracks or events: delete the current selection, the current effect, or both.
// The two answers are remembered for the rest of the run (both on at program start), never on
// disk.
// Thread: user-interface thread.
#include "uikit/PropNumeric.h"
#include "uikit/ui/GenDialog.h"

class CQuickDeleteDlg : public CGenDialog
{
public:
    explicit CQuickDeleteDlg(CWnd* pParent = nullptr);

    // The answers after OK (the remembered ones otherwise).
    BOOL GetDeleteSelection() const { return m_deleteSelection.Get(); }
    BOOL GetDeleteEffect() const { return m_deleteEffect.Get(); }

    // The answers remembered from the last OK of this run.
    static BOOL IsSelectionRemembered();
    static BOOL IsEffectRemembered();

protected:
    void OnOK() override;

private:
    CPropBool m_deleteSelection;
    CPropBool m_deleteEffect;
};
