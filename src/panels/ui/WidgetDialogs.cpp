/*
 * Runs four modal dialogs and, once one is accepted, writes the result to a widget, to the panel's
 * selection, to the caller's colour or to the window's grid. The assignment dialog's procedure
 * reaches its data through the global g_assignment, which has to be filled before the dialog opens
 * and is emptied once it closes. The bitmap chooser puts its change between the making and the
 * completing of an undo action and then hands that action to the window.
 */
#include "panels/ui/WidgetDialogs.h"

#include <QDir>

#include <memory>
#include <string>

#include "foundation/ResString.h"
#include "engine/MidiPort.h"
#include "panels/FormulaError.h"
#include "panels/Panel.h"
#include "panels/PanelUndoActions.h"
#include "panels/SharedBitmap.h"
#include "panels/Widget.h"
#include "panels/WidgetAssignment.h"
#include "panels/WidgetCtl.h"
#include "panels/ui/PanelDialogKit.h"
#include "panels/ui/PanelDialogResources.h"
#include "panels/ui/PanelWnd.h"
#include "panels/ui/WidgetTargetLists.h"
#include "platform/ui/CWinThread.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/ColorDialog.h"
#include "platform/ui/Controls.h"
#include "platform/ui/CtrlDefs.h"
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
        // The template asked for by OFN_ENABLETEMPLATE; it has to hold the two buttons whose ids
        // OnCommand tests.
        m_ofn.lpTemplateName = MAKEINTRESOURCE(IDD_WIDGET_BITMAP);
    }
    EChoice GetChoice() const { return m_choice; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        const int nId = LOWORD(wParam);
        if ((nId == IDC_WIDGET_BITMAP_DEFAULT || nId == IDC_WIDGET_BITMAP_NONE) && HIWORD(wParam) == BN_CLICKED) {
            // The choice is stored before OnCancel ends the dialog: DoModal does not return IDOK
            // for either button, so GetChoice is all that tells them from a plain cancel.
            m_choice = nId == IDC_WIDGET_BITMAP_DEFAULT ? EChoice::kDefault : EChoice::kNone;
            OnCancel();
            return TRUE;
        }
        return CFileDialog::OnCommand(wParam, lParam);
    }

private:
    // Stays kFile after OK and after a plain cancel alike; the result of DoModal tells those two
    // apart.
    EChoice m_choice = EChoice::kFile;
};

// The assignment dialog's cells, filled by each use before the dialog opens.
struct CAssignmentCells
{
    CWidgetAssignment* pAssignment = nullptr;
    CSeq* pSeq = nullptr;
    int nRunCount = 0;     // entries of the shown list that stand for a track or port
    std::string strText;   // the number as the user chose or typed it
};
// Shared by EditWidgetAssignment and the dialog procedure, which receives no pointer of its own to
// the assignment.
CAssignmentCells g_assignment;

// The list the dialog shows: the ports in port mode, else the tracks.
int ShownListId(const CWidgetAssignment& assignment)
{
    return assignment.IsPortMode() ? IDC_WIDGET_ASSIGN_PORTS : IDC_WIDGET_ASSIGN_TRACKS;
}

// Shows the list that fits the target mode, hides and disables the other, then fills the shown one
// and selects the present number. If either list is missing nothing is touched.
void OpenAssignmentLists(CPanelDialog& dlg, const CWidgetAssignment& assignment)
{
    const bool bPort = assignment.IsPortMode();
    auto* pList = static_cast<CComboBox*>(dlg.GetDlgItem(ShownListId(assignment)));
    CWnd* pOther = dlg.GetDlgItem(bPort ? IDC_WIDGET_ASSIGN_TRACKS : IDC_WIDGET_ASSIGN_PORTS);
    if (!pList || !pOther)
        return;
    pOther->ShowWindow(SW_HIDE);
    pOther->EnableWindow(FALSE);
    pList->ShowWindow(SW_SHOW);
    pList->EnableWindow(assignment.IsEditable());
    pList->LimitText(255);
    dlg.SetDlgItemText(IDC_WIDGET_ASSIGN_LABEL,
                       LoadResString(nullptr, bPort ? IDS_WIDGET_ASSIGN_PORT_LABEL : IDS_WIDGET_ASSIGN_TRACK_LABEL));
    CListRefill refill(*pList);
    g_assignment.nRunCount = bPort ? FillPortEntries(*pList, g_assignment.pSeq, assignment.GetBusCount(),
                                                     assignment.GetHardwarePortCount())
                                   : FillTrackEntries(*pList, g_assignment.pSeq);
    // The 0 says that no variable entries stand above the run here, unlike the target lists of the
    // properties dialog.
    SelectTargetNumber(*pList, 0, g_assignment.nRunCount, assignment.GetNumber(), bPort);
}

// Keeps strText in step with the shown list and tests it on OK. A refused text returns 0 without
// reaching PanelDialogDefault, so the dialog stays open with the focus back on the list.
LRESULT AssignmentDialogProc(CPanelDialog& dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    const CWidgetAssignment& assignment = *g_assignment.pAssignment;
    auto* pList = static_cast<CComboBox*>(dlg.GetDlgItem(ShownListId(assignment)));
    if (message == WM_INITDIALOG) {
        OpenAssignmentLists(dlg, assignment);
    } else if (message == WM_COMMAND && pList && LOWORD(wParam) == ShownListId(assignment)) {
        int nNumber = 0;
        // When GetTargetNumber finds no number for the entry, the earlier text stands.
        if (HIWORD(wParam) == CBN_SELCHANGE
            && GetTargetNumber(*pList, 0, g_assignment.nRunCount, pList->GetCurSel(), nNumber)) {
            g_assignment.strText = std::to_string(nNumber);
        } else if (HIWORD(wParam) == CBN_EDITCHANGE) {
            CString strTyped;
            pList->GetWindowText(strTyped);
            // Typed text is taken as it is; Accepts judges it only on OK.
            g_assignment.strText = strTyped.c_str();
        }
    } else if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
        CAssignmentRefusal refusal;
        if (!assignment.Accepts(g_assignment.strText, refusal)) {
            ShowPanelError(refusal.nMessageId, refusal.strText);
            dlg.GotoDlgCtrl(pList);
            return 0;
        }
    }
    return PanelDialogDefault(dlg, message, wParam, lParam);
}

}   // namespace

// The assignment lives on this stack frame and g_assignment points to it, so the cells are filled
// before the dialog opens and cleared before the function returns. The widget changes only in
// Apply, after OK.
int EditWidgetAssignment(CPanel& panel, CPanelWnd& window, CWidget& widget)
{
    CWidgetAssignment assignment(widget, GetVirtualBusCount(), GetHardwareOutPortCount());
    g_assignment = CAssignmentCells{&assignment, panel.GetSeq(), 0, std::to_string(assignment.GetNumber())};
    PanelField fields[2] = {
        {IDC_WIDGET_ASSIGN_TRACKS, kPanelFieldOwn, 0, nullptr, 0, 0},
        {IDC_WIDGET_ASSIGN_PORTS, kPanelFieldOwn, 0, nullptr, 0, 0},
    };
    const int nResult =
        PanelDialogBox(panel.GetSeq(), AfxGetMainWnd(), "WidgetAssign", fields, 2, AssignmentDialogProc);
    if (nResult) {
        assignment.Apply(g_assignment.strText);
        if (const CWidgetCtl* pControl = widget.GetControl())
            window.InvalidatePanelRect(pControl->GetPosition(), TRUE);
    }
    g_assignment = CAssignmentCells{};
    return nResult;
}

void ChooseWidgetBitmap(CPanel& panel, CPanelWnd& window, BOOL bForeground)
{
    if (g_strBitmapFolder.empty())
        g_strBitmapFolder = QDir::homePath().toStdString();
    // Kept in a local because m_ofn stores only the pointer, which has to stay valid until DoModal
    // returns.
    const std::string strTitle = LoadResString(nullptr, IDS_WIDGET_BITMAP_TITLE);
    CWidgetBitmapDialog dlg(&window, LoadResString(nullptr, IDS_WIDGET_BITMAP_FILTER));
    dlg.m_ofn.lpstrInitialDir = g_strBitmapFolder.c_str();
    dlg.m_ofn.lpstrTitle = strTitle.c_str();
    const bool bChosen = dlg.DoModal() == IDOK;
    // The next use starts where this file was, or, after a cancel or either button, at home.
    const std::string strPath = bChosen ? std::string(dlg.GetPathName()) : std::string();
    // "/pics/a.dib" has its last slash at 5 and leaves "/pics". A file directly in the root leaves
    // an empty folder, so the next use starts at home.
    const std::size_t nSlash = strPath.rfind('/');
    g_strBitmapFolder = nSlash == std::string::npos ? std::string() : strPath.substr(0, nSlash);

    CSharedBitmap bitmap;
    // Three cases from here on: a loaded bitmap, the empty one for no picture, and null for each
    // control's default picture.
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
    // Made before the panel changes and completed after the change, so that it spans the whole
    // edit. A failed load or a plain cancel has returned by now and leaves no undo step.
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
    // The window takes over ownership of the action.
    window.AddUndo(pAction.release());
}

int ChooseWidgetColor(CWnd* pOwner, COLORREF& color)
{
    COLORREF customColors[16] = {};
    CColorDialog dlg(color, CC_FULLOPEN | CC_RGBINIT, pOwner);
    // The dialog writes its custom colours through this pointer, so the array has to outlive
    // DoModal.
    dlg.m_cc.lpCustColors = customColors;
    if (dlg.DoModal() != IDOK)
        return 0;
    color = dlg.GetColor();
    return 1;
}

// The dialog works on the two fields, not on the window; the new steps are read back from them
// after OK, and a cancel leaves both window and panel as they were.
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
