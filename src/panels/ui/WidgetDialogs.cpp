#include "panels/ui/WidgetDialogs.h"

#include <QDir>

#include <memory>
#include <string>

#include "foundation/ResString.h"
#include "panels/Panel.h"
#include "panels/PanelUndoActions.h"
#include "panels/SharedBitmap.h"
#include "panels/ui/PanelDialogKit.h"
#include "panels/ui/PanelDialogResources.h"
#include "panels/ui/PanelWnd.h"
#include "platform/ui/CWinThread.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/ColorDialog.h"
#include "platform/ui/FileDialog.h"

namespace {

// The folder of the last chosen bitmap, for the run of the program; empty: the home folder.
std::string g_strBitmapFolder;

// The file dialog with the two buttons below; either cancels the dialog and is remembered.
class CWidgetBitmapDialog final : public CFileDialog
{
public:
    enum class EChoice
    {
        kFile,
        kDefault,
        kNone
    };

    CWidgetBitmapDialog(CWnd* pOwner, const CString& strFilter)
        : CFileDialog(TRUE, "dib", nullptr, OFN_EXPLORER | OFN_ENABLETEMPLATE | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                      strFilter, pOwner)
    {
        m_ofn.lpTemplateName = MAKEINTRESOURCE(IDD_WIDGET_BITMAP);
    }
    EChoice GetChoice() const { return m_choice; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        const int nId = LOWORD(wParam);
        if ((nId == IDC_WIDGET_BITMAP_DEFAULT || nId == IDC_WIDGET_BITMAP_NONE) && HIWORD(wParam) == BN_CLICKED) {
            m_choice = nId == IDC_WIDGET_BITMAP_DEFAULT ? EChoice::kDefault : EChoice::kNone;
            OnCancel();
            return TRUE;
        }
        return CFileDialog::OnCommand(wParam, lParam);
    }

private:
    EChoice m_choice = EChoice::kFile;
};

}   // namespace

void ChooseWidgetBitmap(CPanel& panel, CPanelWnd& window, BOOL bForeground)
{
    if (g_strBitmapFolder.empty())
        g_strBitmapFolder = QDir::homePath().toStdString();
    const std::string strTitle = LoadResString(nullptr, IDS_WIDGET_BITMAP_TITLE);
    CWidgetBitmapDialog dlg(&window, LoadResString(nullptr, IDS_WIDGET_BITMAP_FILTER));
    dlg.m_ofn.lpstrInitialDir = g_strBitmapFolder.c_str();
    dlg.m_ofn.lpstrTitle = strTitle.c_str();
    const bool bChosen = dlg.DoModal() == IDOK;
    // The next use starts where this file was, or, after a cancel or either button, at home.
    const std::string strPath = bChosen ? std::string(dlg.GetPathName()) : std::string();
    const std::size_t nSlash = strPath.rfind('/');
    g_strBitmapFolder = nSlash == std::string::npos ? std::string() : strPath.substr(0, nSlash);

    CSharedBitmap bitmap;
    const CSharedBitmap* pBitmap = &bitmap;
    if (bChosen) {
        if (!bitmap.LoadFromFile(strPath)) {
            AfxMessageBox(IDS_WIDGET_BITMAP_CANNOT_LOAD, MB_ICONWARNING);
            return;
        }
        bitmap.ShareIdentical();
    } else if (dlg.GetChoice() == CWidgetBitmapDialog::EChoice::kDefault) {
        pBitmap = nullptr;
    } else if (dlg.GetChoice() != CWidgetBitmapDialog::EChoice::kNone) {
        return;
    }
    std::unique_ptr<CPanelUndoAction> pAction;
    if (bForeground)
        pAction = std::make_unique<CPanelUndoForegroundBitmap>(&panel, pBitmap);
    else
        pAction = std::make_unique<CPanelUndoBackgroundBitmap>(&panel, pBitmap);
    if (pBitmap)
        panel.SetSelectionLook(bForeground ? pBitmap : nullptr, nullptr, bForeground ? nullptr : pBitmap, nullptr);
    else if (bForeground)
        panel.ApplyDefaultForeground();
    else
        panel.ApplyDefaultBackground();
    panel.SetModified();
    window.Invalidate(TRUE);
    pAction->Complete();
    window.AddUndo(pAction.release());
}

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
