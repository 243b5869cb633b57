#pragma once
// The velocity scale dialog (303): start and end velocities (or percentages) and the percent
// box. The one dialog is kept for the whole run, so the values confirmed last are offered
// again; the command copies them, ranges included, when the user confirms.
// Thread: user-interface thread.
#include <cstdint>

#include "commands/VelocityScale.h"
#include "uikit/ui/GenDialog.h"

class CScaleVelocityDlg : public CGenDialog
{
public:
    explicit CScaleVelocityDlg(CWnd* pParent = nullptr);

    const CVelocityScaleOptions& GetValues() const { return m_values; }

private:
    CVelocityScaleOptions m_values;
};
