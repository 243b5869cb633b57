#include "panels/ui/WidgetDialogs.h"

#include "panels/Panel.h"
#include "panels/ui/PanelDialogKit.h"
#include "panels/ui/PanelDialogResources.h"
#include "panels/ui/PanelWnd.h"
#include "platform/ui/CWinThread.h"
#include "platform/ui/ColorDialog.h"

int ChooseWidgetColor(CWnd* pOwner, COLORREF& color)
{
    COLORREF customColors[16] = {};
    CColorDialog dlg(color, CC_FULLOPEN | CC_RGBINIT, pOwner);
    dlg.m_cc.lpCustColors = customColors;
    if (dlg.DoModal() != IDOK)
        return 0;
    color = dlg.GetColor();
    return 1;
}

int EditSnapGrid(CPanel& panel, CPanelWnd& window)
{
    int nGridX = 0;
    int nGridY = 0;
    window.GetSnapGrid(nGridX, nGridY);
    PanelField fields[2] = {
        {IDC_SNAP_GRID_X, kPanelFieldInt, nGridX, nullptr, 1, 1000},
        {IDC_SNAP_GRID_Y, kPanelFieldInt, nGridY, nullptr, 1, 1000},
    };
    if (!PanelDialogBox(panel.GetSeq(), AfxGetMainWnd(), "WidgetSnapGrid", fields, 2))
        return 0;
    window.SetSnapGrid(fields[0].nValue, fields[1].nValue);
    panel.SetModified();
    return 1;
}
