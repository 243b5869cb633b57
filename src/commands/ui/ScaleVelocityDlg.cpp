/*
 * Binds two velocities and a percent box to one options struct, first setting both velocities'
 * range to 0 through INT32_MAX.
 */
#include "commands/ui/ScaleVelocityDlg.h"

#include "commands/ui/resources.h"

CScaleVelocityDlg::CScaleVelocityDlg(CWnd* pParent) : CGenDialog(IDD_SCALE_VELOCITY, pParent)
{
    m_values.start.SetRange(0, INT32_MAX);
    m_values.end.SetRange(0, INT32_MAX);
    AddProperty(IDC_VELOCITY_START, &m_values.start);
    AddProperty(IDC_VELOCITY_END, &m_values.end);
    AddProperty(IDC_VELOCITY_PERCENT, &m_values.percent);
}
