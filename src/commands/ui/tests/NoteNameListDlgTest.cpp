// The note-name list dialog on offscreen windows, over note-name lists the test defines.
#include <gtest/gtest.h>

#include "CommandUiFixture.h"
#include "commands/ui/NoteNameListDlg.h"
#include "instruments/Instruments.h"
#include "instruments/NameLists.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/tests/DialogSteps.h"

namespace {

int g_nAssignRuns = 0;

// Instrument definitions with only the note-name lists the test defines.
class NoteNameListDialog : public CommandUiTest
{
protected:
    NoteNameListDialog()
    {
        InitInstrumentDefinitions();
        GetNoteNameLists()->clear();
        g_nAssignRuns = 0;
        SetAssignInstrumentsRunner([](int, int, CWnd*) {
            ++g_nAssignRuns;
            return IDOK;
        });
    }
    ~NoteNameListDialog() override
    {
        SetAssignInstrumentsRunner(nullptr);
        FreeInstrumentDefinitions();
    }

    static void DefineList(const char* pszTitle)
    {
        CNameList* pList = new CRealNameList(pszTitle, 128);
        AddNameList(*GetNoteNameLists(), pList);
        pList->Release();
    }
};

} // namespace

// With no lists the combo is empty and OK in the chosen-list mode keeps the chosen list.
TEST_F(NoteNameListDialog, WithoutListsOkKeepsTheChosenList)
{
    CWComPtr<CNameList> pOwn(new CRealNameList("Own", 128));
    pOwn->Release();
    CNoteNameListDlg dlg;
    dlg.m_mode.Set(CNoteNameListDlg::kChosenList);
    dlg.m_pList = pOwn;
    RunStepsInLoop({[&] {
        CWnd* pDlg = FocusDialog();
        EXPECT_EQ(0, pDlg->SendDlgItemMessage(IDC_NOTE_NAMES_LIST, CB_GETCOUNT));
        EXPECT_TRUE(pDlg->GetDlgItem(IDC_NOTE_NAMES_LIST)->IsWindowEnabled());
        EXPECT_FALSE(pDlg->GetDlgItem(IDC_NOTE_NAMES_CONFIGURE)->IsWindowEnabled());
        pDlg->SendMessage(WM_COMMAND, IDOK);
    }});
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(static_cast<CNameList*>(pOwn), static_cast<CNameList*>(dlg.m_pList));
    EXPECT_EQ(CNoteNameListDlg::kChosenList, dlg.m_mode.Get());
}

// The combo lists the lists in title order and starts on the chosen one; choosing the second
// mode selects the first line; a name typed in other letter case finds its list; the first
// mode's button opens the assign-instruments dialog.
TEST_F(NoteNameListDialog, ModesEnableTheirControlsAndTheNameIsFoundIgnoringCase)
{
    DefineList("Drums");
    DefineList("Bells");
    CNoteNameListDlg dlg;
    RunStepsInLoop({[&] {
        CWnd* pDlg = FocusDialog();
        ASSERT_EQ(2, pDlg->SendDlgItemMessage(IDC_NOTE_NAMES_LIST, CB_GETCOUNT));
        EXPECT_FALSE(pDlg->GetDlgItem(IDC_NOTE_NAMES_LIST)->IsWindowEnabled());
        Click(pDlg->GetDlgItem(IDC_NOTE_NAMES_CONFIGURE));
        EXPECT_EQ(1, g_nAssignRuns);
        Click(pDlg->GetDlgItem(IDC_NOTE_NAMES_CHOSEN));
        EXPECT_TRUE(pDlg->GetDlgItem(IDC_NOTE_NAMES_LIST)->IsWindowEnabled());
        EXPECT_FALSE(pDlg->GetDlgItem(IDC_NOTE_NAMES_CONFIGURE)->IsWindowEnabled());
        EXPECT_STREQ("Bells", ItemText(pDlg, IDC_NOTE_NAMES_LIST));
        TypeInto(pDlg, IDC_NOTE_NAMES_LIST, "dRUMS");
        pDlg->SendMessage(WM_COMMAND, IDOK);
    }});
    ASSERT_EQ(IDOK, dlg.DoModal());
    ASSERT_TRUE(dlg.m_pList);
    EXPECT_STREQ("Drums", dlg.m_pList->GetTitle());
    EXPECT_EQ(CNoteNameListDlg::kChosenList, dlg.m_mode.Get());
}
