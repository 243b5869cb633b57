/*
 * Runs the definitions editor with its two trees through keys, label edits, mouse drags, menus and
 * its import and export, and checks both what the trees show and what the definitions hold. Steps
 * are queued with RunStepsInLoop before DoModal and run inside its message loop; the last one ends
 * the dialog. A window that opens inside a step, such as the import chooser, the bank question or
 * a context menu, blocks that step, so its answer has to be queued before the action that opens
 * it. Message boxes and file dialogs are answered by scripts made before the dialog.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "FakeInstrHost.h"
#include "instruments/DefinitionEdits.h"
#include "instruments/DefinitionsFile.h"
#include "instruments/InstrMgrHost.h"
#include "instruments/InstrumentFiles.h"
#include "instruments/InstrumentMap.h"
#include "instruments/Instruments.h"
#include "instruments/NameLists.h"
#include "instruments/ui/AssignInstrumentsDlg.h"
#include "instruments/ui/ImportInstrumentsDlg.h"
#include "instruments/ui/InstrumentTreeDlg.h"
#include "instruments/ui/ListNumberDlg.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Paths.h"
#include "platform/ui/CommonDialogScript.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MessageBeep.h"
#include "platform/ui/UiResources.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/tests/DialogSteps.h"
#include "platform/ui/tests/MenuSteps.h"
#include "shell/ui/resources.h"

namespace {

// Starts each test with the patch lists "General MIDI" and "Other" and the instruments "Synth",
// which uses "General MIDI" for every bank, and "Piano", which has no lists of its own. Items are
// addressed by their label paths, since a handle may be gone after an edit rebuilds a branch.
class InstrumentTreeDlgTest : public testing::Test
{
protected:
    // The order matters: resources before a dialog, and the definitions before the lists and
    // instruments that are added to them.
    void SetUp() override
    {
        InitUiForTesting();
        RegisterUiResources();
        RegisterShellUiResources();
        RegisterInstrumentsUiResources();
        InitInstrumentDefinitions();
        SetInstrMgrHost(&m_host);
        m_pGm = AddList(kPatchNameList, "General MIDI");
        AddList(kPatchNameList, "Other");
        m_pSynth = new CInstrument("Synth");
        // Bank -1 is the wildcard; the tree shows this entry as "* = General MIDI".
        m_pSynth->SetPatchNames(-1, m_pGm);
        AddInstrument(m_pSynth);
        AddInstrument(new CInstrument("Piano"));
    }
    void TearDown() override
    {
        // The global pointer must not outlive m_host, which is a member of the fixture.
        SetInstrMgrHost(nullptr);
        FreeInstrumentDefinitions();
    }

    // Makes a list with the range of its kind and adds it to the definitions. The maker's
    // reference is released here, so the returned pointer is not counted: it is good only while
    // the definitions keep the list, and the caller must not release it.
    static CNameList* AddList(ENameListKind kind, const char* pszTitle)
    {
        auto* pList = new CRealNameList(pszTitle, GetNameListRange(kind));
        AddNameList(*GetNameLists(kind), pList);
        pList->Release();
        return pList;
    }
    // Uses the return value to decide, so a title that is not found gives null.
    static CInstrument* FindInstrumentOrNull(const char* pszTitle)
    {
        CInstrument* pInstrument = nullptr;
        return FindInstrument(pszTitle, &pInstrument) ? pInstrument : nullptr;
    }
    static CTreeCtrl& Left(CInstrumentTreeDlg& dlg) { return dlg.GetLeftTree(); }
    static CTreeCtrl& Right(CInstrumentTreeDlg& dlg) { return dlg.GetRightTree(); }
    // The item reached from the top items by labels; null when one is missing.
    static HTREEITEM Find(CTreeCtrl& tree, std::initializer_list<const char*> path)
    {
        // Goes down one level per label and compares whole texts. {"Instruments", "Synth"} first
        // searches the top items, then the children of the item found. A label includes its value,
        // as in "Bank Select Method = Normal", so a path changes when the value does. An empty
        // path gives null.
        HTREEITEM hItem = nullptr;
        HTREEITEM hFirst = tree.GetRootItem();
        for (const char* pszLabel : path) {
            // Reset on each level, or the parent would pass for a match when no child has the
            // label.
            hItem = nullptr;
            for (HTREEITEM h = hFirst; h; h = tree.GetNextSiblingItem(h))
                if (tree.GetItemText(h) == pszLabel) {
                    hItem = h;
                    break;
                }
            if (!hItem)
                return nullptr;
            hFirst = tree.GetChildItem(hItem);
        }
        return hItem;
    }
    // The direct children only, in the order shown. A null parent gives an empty list, so a failed
    // Find shows up as a wrong list in the expectation.
    static std::vector<std::string> Children(CTreeCtrl& tree, HTREEITEM hParent)
    {
        std::vector<std::string> labels;
        for (HTREEITEM h = hParent ? tree.GetChildItem(hParent) : nullptr; h; h = tree.GetNextSiblingItem(h))
            labels.push_back(tree.GetItemText(h).str());
        return labels;
    }
    static void Key(CTreeCtrl& tree, HTREEITEM hItem, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The key goes to the tree, which applies it to its selected item, so the selection comes
        // first.
        tree.SelectItem(hItem);
        tree.SetFocus();
        QTest::keyClick(tree.GetSafeWidget(), key, modifiers);
        // Lets work that the key has posted run, so that for example the label edit is open when
        // the caller goes on.
        PumpUiEvents();
    }
    // Types into the running label edit and ends it as Enter does (bCancel: as Escape does).
    static void Type(CTreeCtrl& tree, const char* pszText, BOOL bCancel = FALSE)
    {
        CEdit* pEdit = tree.GetEditControl();
        // On failure this leaves only the helper; the calling step and those after it still run,
        // so the dialog is closed all the same.
        ASSERT_NE(nullptr, pEdit);
        pEdit->SetWindowText(pszText);
        tree.EndEditLabelNow(bCancel);
        PumpUiEvents();
    }
    // F2 on the item, then the text and Enter.
    static void EditLabel(CTreeCtrl& tree, HTREEITEM hItem, const char* pszText)
    {
        // The edit has to be open when Key returns, because Type takes the running edit control.
        Key(tree, hItem, Qt::Key_F2);
        Type(tree, pszText);
    }
    // The middle of an item's label, in its tree's client coordinates.
    static CPoint ItemPoint(CTreeCtrl& tree, HTREEITEM hItem)
    {
        // Scrolls and expands as needed; an item under a collapsed parent has no rectangle.
        tree.EnsureVisible(hItem);
        CRect rect;
        // TRUE asks for the label's rectangle rather than the whole row's, so that the point hits
        // the item itself.
        tree.GetItemRect(hItem, &rect, TRUE);
        return rect.CenterPoint();
    }
    // Packs x into the low word and y into the high word, as the mouse messages expect.
    static LPARAM At(CPoint pt) { return MAKELPARAM(pt.x, pt.y); }
    // Presses on hItem and moves far enough to drag it; the editor holds the mouse from then on.
    static void PressAndDrag(CTreeCtrl& tree, HTREEITEM hItem)
    {
        // The point is taken once, before the press, and the move is measured from it: 8 pixels to
        // the right are enough to turn the press into a drag.
        const CPoint pt = ItemPoint(tree, hItem);
        tree.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(pt));
        tree.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(CPoint(pt.x + 8, pt.y)));
    }
    // Moves the held button over hItem of tree (as the editor hears it while it holds the mouse).
    static void MoveOver(CInstrumentTreeDlg& dlg, CTreeCtrl& tree, HTREEITEM hItem)
    {
        // The editor holds the mouse during a drag, so the message goes to the dialog and not to
        // the tree. The point is therefore converted from the tree's coordinates to the screen's
        // and from there to the dialog's.
        CPoint pt = ItemPoint(tree, hItem);
        tree.ClientToScreen(&pt);
        dlg.ScreenToClient(&pt);
        dlg.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(pt));
    }
    // The position does not choose the target: the drop goes to the item that was last moved over.
    static void Release(CInstrumentTreeDlg& dlg) { dlg.SendMessage(WM_LBUTTONUP, 0, At(CPoint(1, 1))); }
    // The whole gesture in one call. A drop that opens a window of its own does not return until
    // that window closes, so its answer must be queued or scripted before.
    static void DragOnto(CInstrumentTreeDlg& dlg, CTreeCtrl& from, HTREEITEM hFrom, CTreeCtrl& to, HTREEITEM hTo)
    {
        PressAndDrag(from, hFrom);
        MoveOver(dlg, to, hTo);
        Release(dlg);
        PumpUiEvents();
    }
    // Reads the bytes unchanged. A file that cannot be opened gives an empty string.
    static std::string ReadFile(const std::string& strPath)
    {
        std::ifstream in(strPath, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    CFakeInstrHost m_host;
    // Not counted; the definitions hold the list. It must not be used after a test has deleted the
    // list or freed the definitions.
    CNameList* m_pGm = nullptr;
    // Belongs to the definitions as well, with the same limit on its use.
    CInstrument* m_pSynth = nullptr;
};

// An instrument without lists of its own shows the plain number range of each kind, such as
// "Controller Names = 0..127". The right tree has several top items, so they are walked as
// siblings, not as children of a root.
TEST_F(InstrumentTreeDlgTest, OpensWithBothTreesAndTheCallersInstrumentSelected)
{
    CInstrumentTreeDlg dlg(m_pSynth);
    std::vector<std::string> instruments;
    std::vector<std::string> synth;
    std::vector<std::string> rightRoots;
    std::vector<std::string> methods;
    CString strSelected;
    CString strStatus;
    RunStepsInLoop({[&] {
        instruments = Children(Left(dlg), Find(Left(dlg), {"Instruments"}));
        synth = Children(Left(dlg), Find(Left(dlg), {"Instruments", "Synth"}));
        for (HTREEITEM h = Right(dlg).GetRootItem(); h; h = Right(dlg).GetNextSiblingItem(h))
            rightRoots.push_back(Right(dlg).GetItemText(h).str());
        methods = Children(Right(dlg), Find(Right(dlg), {"Bank Select Methods"}));
        strSelected = Left(dlg).GetItemText(Left(dlg).GetSelectedItem());
        strStatus = ItemText(&dlg, IDC_INSTRUMENT_TREE_LEFT_STATUS);
        dlg.EndDialog(IDCANCEL);
    }});
    dlg.DoModal();
    // Sorted by title: "Synth" was added first but comes second. The default instrument is not
    // shown.
    EXPECT_EQ((std::vector<std::string>{"Piano", "Synth"}), instruments);
    EXPECT_EQ((std::vector<std::string>{"Patch Names for Banks", "Controller Names = 0..127", "RPN Names = 0..16383",
                                        "NRPN Names = 0..16383", "Bank Select Method = Normal"}),
              synth);
    // The order and spelling of the top items are fixed; the later tests find their items by these
    // labels.
    EXPECT_EQ((std::vector<std::string>{"Patch Names", "Имена нот", "Controller Names", "RPN Names", "NRPN Names",
                                        "Bank Select Methods"}),
              rightRoots);
    EXPECT_EQ((std::vector<std::string>{"Normal", "Controller 0", "Controller 32", "Patch 100.."}), methods);
    EXPECT_STREQ("Synth", strSelected);
    EXPECT_STREQ("Synth", strStatus);
}

// A new instrument keeps "<type new name>" only if the user renames it; accepted unchanged it
// is refused and removed. A list renamed to its own title in other letters is refused too.
TEST_F(InstrumentTreeDlgTest, TitlesThatAreTakenAreRefusedWithTheirWarnings)
{
    // The caller may have no instrument to select, which null stands for.
    CInstrumentTreeDlg dlg(nullptr);
    std::vector<std::string> instruments;
    // Shift+Insert on the root adds an item and opens its label edit, which the next step finds
    // running. Typing the proposed title again counts as taken, because the new instrument already
    // bears it.
    RunStepsInLoop({[&] { Key(Left(dlg), Find(Left(dlg), {"Instruments"}), Qt::Key_Insert, Qt::ShiftModifier); },
                    [&] { Type(Left(dlg), kNewInstrumentTitle); },
                    [&] { instruments = Children(Left(dlg), Find(Left(dlg), {"Instruments"})); },
                    [&] { EditLabel(Right(dlg), Find(Right(dlg), {"Patch Names", "Other"}), "OTHER"); },
                    [&] { dlg.EndDialog(IDCANCEL); }});
    dlg.DoModal();
    EXPECT_EQ((std::vector<std::string>{"Piano", "Synth"}), instruments);
    // The refused instrument has left the definitions too, not just the tree.
    EXPECT_EQ(nullptr, FindInstrumentOrNull(kNewInstrumentTitle));
    // One warning for each refusal, in the order of the steps.
    EXPECT_EQ((std::vector<std::string>{"An Instrument with that name already exists.",
                                        "A Name List with that title already exists."}),
              m_host.warnings);
    CNameList* pOther = nullptr;
    // FindNameList hands out a counted reference, which is released below.
    ASSERT_TRUE(FindNameList(*GetPatchNameLists(), "Other", &pOther));
    EXPECT_STREQ("Other", pOther->GetTitle());
    pOther->Release();
}

// Bank labels add and move entries; a name out of the list's range beeps and changes nothing.
TEST_F(InstrumentTreeDlgTest, BankAndNameLabelsEditTheDefinitions)
{
    // Set before the editor fills its trees, so that the item "4 = Organ" is there to be edited.
    m_pGm->SetName(4, "Organ");
    CInstrumentTreeDlg dlg(m_pSynth);
    std::vector<std::string> afterAdd;
    std::vector<std::string> afterMove;
    int nBeeps = 0;
    // The first edit turns "* = General MIDI" into "3 = General MIDI": the wildcard stays and bank
    // 3 is added. The second turns bank 3 into "0 = Other": bank 3 goes, and bank 0 appears with
    // the other list. Each following step reads the tree after the edit has been handled.
    RunStepsInLoop({[&] {
                        EditLabel(Left(dlg), Find(Left(dlg), {"Instruments", "Synth", "Patch Names for Banks", "* = General MIDI"}),
                                  "3 = General MIDI");
                    },
                    [&] { afterAdd = Children(Left(dlg), Find(Left(dlg), {"Instruments", "Synth", "Patch Names for Banks"})); },
                    [&] {
                        EditLabel(Left(dlg), Find(Left(dlg), {"Instruments", "Synth", "Patch Names for Banks", "3 = General MIDI"}),
                                  "0 = Other");
                    },
                    [&] { afterMove = Children(Left(dlg), Find(Left(dlg), {"Instruments", "Synth", "Patch Names for Banks"})); },
                    [&] {
                        // The beep count runs on over all tests, so only the difference across the
                        // edit means something.
                        nBeeps = GetMessageBeepCount();
                        EditLabel(Right(dlg), Find(Right(dlg), {"Patch Names", "General MIDI", "4 = Organ"}), "130 = x");
                    },
                    [&] {
                        nBeeps = GetMessageBeepCount() - nBeeps;
                        dlg.EndDialog(IDCANCEL);
                    }});
    dlg.DoModal();
    EXPECT_EQ((std::vector<std::string>{"* = General MIDI", "3 = General MIDI"}), afterAdd);
    EXPECT_EQ((std::vector<std::string>{"* = General MIDI", "0 = Other"}), afterMove);
    // The definitions must agree with the tree: banks 0 and -1 have entries of their own, bank 3
    // no longer has one.
    EXPECT_TRUE(HasOwnPatchNames(m_pSynth, 0));
    EXPECT_FALSE(HasOwnPatchNames(m_pSynth, 3));
    EXPECT_TRUE(HasOwnPatchNames(m_pSynth, -1));
    EXPECT_EQ(1, nBeeps);
    EXPECT_STREQ("Organ", m_pGm->GetName(4));
    // 130 % 128 is 2. This catches a number that was wrapped into the range 0..127 and stored
    // there instead of being refused.
    EXPECT_STREQ("", m_pGm->GetName(130 % 128));
}

// Deleting asks first; an assigned instrument asks the second question and its port/channels
// fall back; lists based on a deleted list show under the root.
TEST_F(InstrumentTreeDlgTest, DeletingAsksAndLeavesNoDanglingUse)
{
    // Makes "Synth" an instrument in use, which brings the second question.
    AssignInstrument(0, 2, m_pSynth);
    CNameList* pDerived = AddList(kPatchNameList, "Derived");
    pDerived->SetBasedOn(m_pGm);
    // One answer more than needed, so an unexpected fourth question would be recorded and fail the
    // count below.
    CMessageBoxScript answers({IDOK, IDOK, IDOK, IDOK});
    CInstrumentTreeDlg dlg(nullptr);
    std::vector<std::string> beforeDelete;
    std::vector<std::string> patchRoot;
    // "Synth" is deleted before the list it uses. In the other order "General MIDI" would still be
    // in use by an instrument when it is deleted.
    RunStepsInLoop({[&] { beforeDelete = Children(Right(dlg), Find(Right(dlg), {"Patch Names", "General MIDI"})); },
                    [&] { Key(Left(dlg), Find(Left(dlg), {"Instruments", "Synth"}), Qt::Key_Delete); },
                    [&] { Key(Right(dlg), Find(Right(dlg), {"Patch Names", "General MIDI"}), Qt::Key_Delete); },
                    [&] { patchRoot = Children(Right(dlg), Find(Right(dlg), {"Patch Names"})); },
                    [&] { dlg.EndDialog(IDCANCEL); }});
    dlg.DoModal();
    EXPECT_EQ((std::vector<std::string>{"Derived"}), beforeDelete);
    const std::vector<CMessageBoxCall> calls = answers.GetCalls();
    // An ASSERT, because the entries are read by index right after.
    ASSERT_EQ(3u, calls.size());
    EXPECT_EQ("Delete Instrument?", calls[0].strText);
    EXPECT_EQ("Instrument is being used by one or more port/channels!\n\nDelete anyway?", calls[1].strText);
    EXPECT_EQ("Delete Name List?", calls[2].strText);
    // The port/channel that had the deleted instrument gets the default one.
    EXPECT_EQ(GetDefaultInstrument(), GetAssignedInstrument(0, 2));
    EXPECT_EQ(nullptr, FindInstrumentOrNull("Synth"));
    // "0..127" and "1..128" are built-in lists. "Derived" stood under "General MIDI" before and
    // has moved up to the root.
    EXPECT_EQ((std::vector<std::string>{"0..127", "1..128", "Derived", "Other"}), patchRoot);
    // The list itself lives on and must not keep a pointer to its deleted base.
    EXPECT_EQ(nullptr, GetBaseOfList(pDerived));
}

// Shift+Insert asks for Add only; F2 on a node without an editable label beeps.
TEST_F(InstrumentTreeDlgTest, RefusedKeysBeep)
{
    CInstrumentTreeDlg dlg(nullptr);
    // One row per refused key: the tree, the path to the item, and the key with its modifiers. A
    // new case needs only a new row, plus a value in each of the two expected lists.
    struct CCase { const char* szName; bool bLeft; std::initializer_list<const char*> path; Qt::Key key; Qt::KeyboardModifiers modifiers; };
    const CCase kCases[] = {
        {"Shift+Insert on an instrument", true, {"Instruments", "Synth"}, Qt::Key_Insert, Qt::ShiftModifier},
        {"F2 on the controller names", true, {"Instruments", "Synth", "Controller Names = 0..127"}, Qt::Key_F2, Qt::NoModifier},
        {"Delete on a built-in list", false, {"Patch Names", "0..127"}, Qt::Key_Delete, Qt::NoModifier},
        {"Insert on a bank select method", false, {"Bank Select Methods", "Normal"}, Qt::Key_Insert, Qt::NoModifier},
    };
    std::vector<int> beeps;
    std::vector<bool> editing;
    CLoopSteps steps;
    // Each step keeps a reference to its row, which is valid because kCases lives until after
    // DoModal.
    for (const CCase& c : kCases)
        steps.push_back([&dlg, &beeps, &editing, &c] {
            CTreeCtrl& tree = c.bLeft ? Left(dlg) : Right(dlg);
            // Counted around each key separately, so that two beeps in one case cannot make up for
            // none in another.
            const int nBefore = GetMessageBeepCount();
            Key(tree, Find(tree, c.path), c.key, c.modifiers);
            beeps.push_back(GetMessageBeepCount() - nBefore);
            editing.push_back(tree.GetEditControl() != nullptr);
        });
    steps.push_back([&] { dlg.EndDialog(IDCANCEL); });
    RunStepsInLoop(steps);
    dlg.DoModal();
    EXPECT_EQ((std::vector<int>{1, 1, 1, 1}), beeps);
    EXPECT_EQ((std::vector<bool>{false, false, false, false}), editing);
    // "Synth", "Piano" and the default instrument: nothing was added or deleted.
    EXPECT_EQ(3u, GetInstruments()->size());
}

// Escape with a label edit running cancels only the edit; the close button writes MASTER.INS,
// which reads back with the edit, and tells the projects.
TEST_F(InstrumentTreeDlgTest, EscapeCancelsTheEditAndCloseWritesMasterIns)
{
    // Ends the first edit by Escape and the second by Enter, so that "Grand" can only come from
    // the second one.
    CInstrumentTreeDlg dlg(nullptr);
    bool bOpenAfterEscape = false;
    RunStepsInLoop({[&] { Key(Left(dlg), Find(Left(dlg), {"Instruments", "Piano"}), Qt::Key_F2); },
                    [&] {
                        // The text is changed first, so a cancel that kept it would rename the
                        // item and the next step would not find "Piano".
                        Left(dlg).GetEditControl()->SetWindowText("Grand");
                        dlg.SendMessage(WM_COMMAND, IDCANCEL);   // what Escape does in a dialog
                    },
                    [&] { bOpenAfterEscape = dlg.IsWindowVisible() && Find(Left(dlg), {"Instruments", "Piano"}); },
                    [&] { EditLabel(Left(dlg), Find(Left(dlg), {"Instruments", "Piano"}), "Grand"); },
                    [&] { Click(dlg.GetDlgItem(IDOK)); }});
    // Closing by the button returns IDOK; the other tests end the dialog directly with IDCANCEL.
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_TRUE(bOpenAfterEscape);
    EXPECT_EQ(1, m_host.nChanged);
    // Read at once, before the definitions are set up anew.
    const std::string strWritten = ReadFile(GetMasterInsPath());
    // Starts from fresh definitions, so what is found below comes from the file. m_pSynth belongs
    // to the old ones, which is why "Synth" is looked up again.
    FreeInstrumentDefinitions();
    InitInstrumentDefinitions();
    ASSERT_TRUE(LoadInstrumentDefinitions(GetMasterInsPath().c_str()));
    EXPECT_NE(nullptr, FindInstrumentOrNull("Grand"));
    CInstrument* pSynth = FindInstrumentOrNull("Synth");
    ASSERT_NE(nullptr, pSynth);
    // Bank 7 has no entry of its own, so the answer comes from the wildcard. That shows that the
    // "*" entry was written and read back.
    CNameList* pPatches = pSynth->GetPatchNames(7);
    EXPECT_STREQ("General MIDI", pPatches->GetTitle());
    // GetPatchNames gives a counted reference, so the caller releases it.
    pPatches->Release();
    EXPECT_FALSE(strWritten.empty());
}

// Import lists the file's instruments; OK is enabled only with a selection and brings the
// chosen instrument with its lists. Export writes a file that reads back with that instrument.
TEST_F(InstrumentTreeDlgTest, ImportBringsTheChosenInstrumentAndExportWritesItBack)
{
    // The file has three instruments, of which only "Alpha" uses the list "Strings". Choosing
    // "Alpha" must bring that list along and leave "Beta" and "Gamma" out.
    const std::string strFile = GetConfigFolder() + "/three.ins";
    // The temporary stream is closed when the statement ends, so the import finds a complete file.
    std::ofstream(strFile, std::ios::binary)
        << ".Patch Names\r\n\r\n[Strings]\r\n0=Violin\r\n\r\n"
           ".Instrument Definitions\r\n\r\n[Alpha]\r\nPatch[*]=Strings\r\n\r\n[Beta]\r\n\r\n[Gamma]\r\n";
    const std::string strExport = GetConfigFolder() + "/alpha.ins";
    // Removes what an earlier run may have left, so that the file read below is the one written
    // here.
    std::remove(strExport.c_str());
    // The answers are used in order: the first for the import's file dialog, the second for the
    // export's.
    CCommonDialogScript files({{IDOK, {strFile}}, {IDOK, {strExport}}});
    CInstrumentTreeDlg dlg(nullptr);
    std::vector<std::string> offered;
    // Both flags start with the opposite of what is expected, so a step that did not run fails the
    // test.
    bool bOkAtFirst = true;
    bool bOkAfterChoice = false;
    std::vector<std::string> instruments;
    CImportInstrumentsDlg* pChooser = nullptr;
    // The chooser runs modally inside the click: its step is queued before the click.
    auto choose = [&] {
        // The chooser is made inside the editor's code, so the test has no pointer to it. It is
        // found by going up the parents from the window with the focus.
        for (CWnd* pWnd = CWnd::GetFocus(); pWnd && !pChooser; pWnd = pWnd->GetParent())
            pChooser = dynamic_cast<CImportInstrumentsDlg*>(pWnd);
        ASSERT_NE(nullptr, pChooser);
        auto* pList = static_cast<CListBox*>(pChooser->GetDlgItem(IDC_IMPORT_INSTRUMENTS_LIST));
        for (int nRow = 0; nRow < pList->GetCount(); ++nRow) {
            CString strTitle;
            pList->GetText(nRow, strTitle);
            offered.push_back(strTitle.str());
        }
        bOkAtFirst = pChooser->GetDlgItem(IDOK)->IsWindowEnabled();
        // Selecting by code sends no notification, so LBN_SELCHANGE is sent by hand, with the
        // control's id in the low word and the code in the high word. Without it the dialog would
        // not learn of the choice and enable OK.
        pList->SetSel(0, TRUE);
        pChooser->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_IMPORT_INSTRUMENTS_LIST, LBN_SELCHANGE),
                              reinterpret_cast<LPARAM>(pList->m_hWnd));
        bOkAfterChoice = pChooser->GetDlgItem(IDOK)->IsWindowEnabled();
        Click(pChooser->GetDlgItem(IDOK));
    };
    RunStepsInLoop({[&] {
                        // Queued before the click, because the click returns only after the
                        // chooser has closed.
                        RunStepsInLoop({choose});
                        Click(dlg.GetDlgItem(IDC_INSTRUMENT_TREE_IMPORT));
                    },
                    [&] { instruments = Children(Left(dlg), Find(Left(dlg), {"Instruments"})); },
                    [&] { dlg.ExportInstrument(FindInstrumentOrNull("Alpha")); },
                    [&] { dlg.EndDialog(IDCANCEL); }});
    dlg.DoModal();
    // All three are offered, in sorted order, so row 0 is "Alpha".
    EXPECT_EQ((std::vector<std::string>{"Alpha", "Beta", "Gamma"}), offered);
    EXPECT_FALSE(bOkAtFirst);
    EXPECT_TRUE(bOkAfterChoice);
    EXPECT_EQ((std::vector<std::string>{"Alpha", "Piano", "Synth"}), instruments);
    std::vector<CString> exported;
    ASSERT_TRUE(ListInstrumentsInFile(strExport.c_str(), exported));
    // The export holds the one instrument asked for, without "Piano" and "Synth".
    ASSERT_EQ(1u, exported.size());
    EXPECT_STREQ("Alpha", exported[0]);
    // Loads the exported file into fresh definitions, which leaves it as the only source for
    // "Alpha" and its list.
    FreeInstrumentDefinitions();
    InitInstrumentDefinitions();
    ASSERT_TRUE(LoadInstrumentDefinitions(strExport.c_str()));
    CInstrument* pAlpha = FindInstrumentOrNull("Alpha");
    ASSERT_NE(nullptr, pAlpha);
    CNameList* pStrings = pAlpha->GetPatchNames(0);
    // Bank 0 is served by "Patch[*]", and entry 0 of "Strings" is "Violin", so both the reference
    // and the list's contents made the round trip.
    EXPECT_STREQ("Violin", pStrings->FormatName(0));
    pStrings->Release();
}

// Lists are based only on lists based on none: a derived list dropped on a derived list
// beeps; a read list dropped on a base asks and moves under it; dropped on its root it asks
// and loses its base.
TEST_F(InstrumentTreeDlgTest, DraggingListsBasesAndUnbasesThem)
{
    // Builds two pairs, "Derived" on "General MIDI" and "Derived 2" on "Base 2", and leaves
    // "Other" without a base and with nothing based on it.
    CNameList* pBase2 = AddList(kPatchNameList, "Base 2");
    CNameList* pDerived = AddList(kPatchNameList, "Derived");
    CNameList* pDerived2 = AddList(kPatchNameList, "Derived 2");
    pDerived->SetBasedOn(m_pGm);
    pDerived2->SetBasedOn(pBase2);
    CNameList* pOther = nullptr;
    ASSERT_TRUE(FindNameList(*GetPatchNameLists(), "Other", &pOther));
    // Only the lookup's reference is given back. The definitions still hold the list, so the
    // pointer stays usable below.
    pOther->Release();
    // Two answers for the two drops that are accepted; the refused one must beep without asking.
    CMessageBoxScript answers({IDOK, IDOK});
    CInstrumentTreeDlg dlg(nullptr);
    int nBeeps = 0;
    std::vector<std::string> underGm;
    std::vector<std::string> underRoot;
    RunStepsInLoop({[&] {
                        // The target is itself based on a list, so a drop there would make a chain
                        // of bases.
                        nBeeps = GetMessageBeepCount();
                        CTreeCtrl& right = Right(dlg);
                        DragOnto(dlg, right, Find(right, {"Patch Names", "General MIDI", "Derived"}), right,
                                 Find(right, {"Patch Names", "Base 2", "Derived 2"}));
                        nBeeps = GetMessageBeepCount() - nBeeps;
                    },
                    [&] {
                        CTreeCtrl& right = Right(dlg);
                        // The question is answered by the script while the button is released, so
                        // the tree can be read in the same step.
                        DragOnto(dlg, right, Find(right, {"Patch Names", "Other"}), right,
                                 Find(right, {"Patch Names", "General MIDI"}));
                        underGm = Children(right, Find(right, {"Patch Names", "General MIDI"}));
                    },
                    [&] {
                        CTreeCtrl& right = Right(dlg);
                        // "Other" now stands under "General MIDI", so its path is one label longer
                        // than in the step before.
                        DragOnto(dlg, right, Find(right, {"Patch Names", "General MIDI", "Other"}), right,
                                 Find(right, {"Patch Names"}));
                        underRoot = Children(right, Find(right, {"Patch Names"}));
                    },
                    [&] { dlg.EndDialog(IDCANCEL); }});
    dlg.DoModal();
    EXPECT_EQ(1, nBeeps);
    // The refused drop left the base of its target as it was.
    EXPECT_EQ(pBase2, GetBaseOfList(pDerived2));
    EXPECT_EQ((std::vector<std::string>{"Derived", "Other"}), underGm);
    // "Derived" and "Derived 2" are missing here because they are shown under their bases.
    EXPECT_EQ((std::vector<std::string>{"0..127", "1..128", "Base 2", "General MIDI", "Other"}), underRoot);
    EXPECT_EQ(nullptr, GetBaseOfList(pOther));
    const std::vector<CMessageBoxCall> calls = answers.GetCalls();
    ASSERT_EQ(2u, calls.size());
    // The dragged list is named first, its new base second.
    EXPECT_EQ("Base the name list 'Other' on the name list 'General MIDI'", calls[0].strText);
    EXPECT_EQ("Base the name list 'Other' on no other list", calls[1].strText);
}

// Lists and methods dropped on an instrument's parts set them; a patch list dropped on the
// banks asks which bank.
TEST_F(InstrumentTreeDlgTest, DroppingOnAnInstrumentSetsItsLists)
{
    // A list of the user's own, since the controller names show the plain range 0..127 at the
    // start.
    AddList(kControllerNameList, "My Controllers");
    CInstrumentTreeDlg dlg(m_pSynth);
    std::vector<std::string> synth;
    std::vector<std::string> banks;
    // The bank question opens with the focus in one of its controls, so the dialog is the parent
    // of the focused window. It runs as a step of the question's own loop.
    auto answerBank = [] {
        CWnd* pFocus = CWnd::GetFocus();
        CWnd* pBankDlg = pFocus ? pFocus->GetParent() : nullptr;
        ASSERT_NE(nullptr, pBankDlg);
        pBankDlg->SetDlgItemText(IDC_BANK_NUMBER, "5");
        Click(pBankDlg->GetDlgItem(IDOK));
    };
    // These two drops ask nothing, so they can follow each other in one step. Their targets carry
    // the values from before the drop in their labels.
    RunStepsInLoop({[&] {
                        DragOnto(dlg, Right(dlg), Find(Right(dlg), {"Controller Names", "My Controllers"}), Left(dlg),
                                 Find(Left(dlg), {"Instruments", "Synth", "Controller Names = 0..127"}));
                        DragOnto(dlg, Right(dlg), Find(Right(dlg), {"Bank Select Methods", "Controller 32"}), Left(dlg),
                                 Find(Left(dlg), {"Instruments", "Synth", "Bank Select Method = Normal"}));
                        synth = Children(Left(dlg), Find(Left(dlg), {"Instruments", "Synth"}));
                    },
                    [&] {
                        // Has to be queued before the drop, because releasing the button opens the
                        // question and returns only after it is answered.
                        RunStepsInLoop({answerBank});
                        DragOnto(dlg, Right(dlg), Find(Right(dlg), {"Patch Names", "Other"}), Left(dlg),
                                 Find(Left(dlg), {"Instruments", "Synth", "Patch Names for Banks"}));
                    },
                    [&] { banks = Children(Left(dlg), Find(Left(dlg), {"Instruments", "Synth", "Patch Names for Banks"})); },
                    [&] { dlg.EndDialog(IDCANCEL); }});
    dlg.DoModal();
    EXPECT_EQ((std::vector<std::string>{"Patch Names for Banks", "Controller Names = My Controllers", "RPN Names = 0..16383",
                                        "NRPN Names = 0..16383", "Bank Select Method = Controller 32"}),
              synth);
    // Bank 5 is added next to the wildcard, which keeps its list.
    EXPECT_EQ((std::vector<std::string>{"* = General MIDI", "5 = Other"}), banks);
    // The definition has changed too, not just the label in the tree.
    EXPECT_EQ(IInstrument::BankSelController32, m_pSynth->GetBankSelMethod());
}

// A release before any item was a target drops nothing and says nothing; over a target that
// takes the node Ctrl shows the drag-copy cursor; off both trees the last target stays and
// takes the drop; Escape ends only the drag.
TEST_F(InstrumentTreeDlgTest, TheLastTargetTakesTheDropAndEscapeEndsOnlyTheDrag)
{
    // Three drags: one released without a target, one dropped after leaving the trees, and one
    // ended by Escape. The dragged item is a bank select method each time, so the method of
    // "Synth" tells which of them took effect.
    CInstrumentTreeDlg dlg(m_pSynth);
    int nBeeps = 0;
    bool bDraggingAfterRelease = true;
    HTREEITEM hKept = nullptr;
    HTREEITEM hTarget = nullptr;
    bool bArrowWithoutCtrl = false;
    bool bCopyWithCtrl = false;
    bool bOpenAfterEscape = false;
    RunStepsInLoop({[&] {
                        nBeeps = GetMessageBeepCount();
                        // The press and the short move start the drag but name no target, since
                        // only a move over an item that the editor hears does that.
                        PressAndDrag(Right(dlg), Find(Right(dlg), {"Bank Select Methods", "Patch 100.."}));
                        Release(dlg);
                        // Read right after the release; the flag starts as true, so it must really
                        // have been cleared.
                        bDraggingAfterRelease = dlg.IsDragging();
                        nBeeps = GetMessageBeepCount() - nBeeps;
                    },
                    [&] {
                        // Kept as a handle so that it can be compared with the target the editor
                        // still holds after the pointer has left.
                        hTarget = Find(Left(dlg), {"Instruments", "Synth", "Bank Select Method = Normal"});
                        PressAndDrag(Right(dlg), Find(Right(dlg), {"Bank Select Methods", "Patch 100.."}));
                        MoveOver(dlg, Left(dlg), hTarget);
                        // A null instance asks for the system's own arrow. The drag-copy cursor
                        // below is one of the registered resources and is loaded with another
                        // instance value.
                        bArrowWithoutCtrl = GetCursor() == LoadCursor(nullptr, IDC_ARROW);
                        // The pointer does not move here: the key alone has to change the cursor.
                        QTest::keyPress(Left(dlg).GetSafeWidget(), Qt::Key_Control);
                        bCopyWithCtrl = GetCursor() == LoadCursor(reinterpret_cast<HINSTANCE>(1),
                                                                  MAKEINTRESOURCE(IDC_INM_DRAGCOPY));
                        QTest::keyRelease(Left(dlg).GetSafeWidget(), Qt::Key_Control);
                        // Both trees start at 7, 7 in the dialog's template, so 1, 1 lies outside
                        // them.
                        dlg.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(CPoint(1, 1)));   // off both trees
                        hKept = dlg.GetDropTarget();
                        // The drop goes to the kept target and sets its method to "Patch 100..".
                        Release(dlg);
                    },
                    [&] {
                        PressAndDrag(Right(dlg), Find(Right(dlg), {"Bank Select Methods", "Normal"}));
                        // Finding the item under its new label depends on the drop of the step
                        // before.
                        MoveOver(dlg, Left(dlg), Find(Left(dlg), {"Instruments", "Synth", "Bank Select Method = Patch 100.."}));
                        // The same command closes the dialog when no drag and no label edit is
                        // running; here it must use itself up on the drag.
                        dlg.SendMessage(WM_COMMAND, IDCANCEL);   // what Escape does in a dialog
                        bOpenAfterEscape = dlg.IsWindowVisible() && !dlg.IsDragging();
                    },
                    [&] { dlg.EndDialog(IDCANCEL); }});
    dlg.DoModal();
    // Covers the first drag only: a release without a target makes no sound.
    EXPECT_EQ(0, nBeeps);
    EXPECT_FALSE(bDraggingAfterRelease);
    EXPECT_EQ(hTarget, hKept);
    EXPECT_TRUE(bArrowWithoutCtrl);
    EXPECT_TRUE(bCopyWithCtrl);
    EXPECT_TRUE(bOpenAfterEscape);
    // Still the method of the second drag; had the third one dropped, it would be "Normal".
    EXPECT_EQ(IInstrument::BankSelPatch100, m_pSynth->GetBankSelMethod());
}

// The context menu acts on the item under the pointer: a node's own "Drums" item toggles the
// bank's drum flag, and Add on a list root starts a new list's label edit.
TEST_F(InstrumentTreeDlgTest, TheContextMenuRunsTheNodesCommands)
{
    // The editor is opened on "Synth", but the clicks go to other items, without selecting them
    // first.
    CInstrumentTreeDlg dlg(m_pSynth);
    CString strEditing;
    // Sends the press to the tree at the item's label, so that the tree itself finds out which
    // item is meant.
    auto rightClick = [](CTreeCtrl& tree, HTREEITEM hItem) {
        tree.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, At(ItemPoint(tree, hItem)));
    };
    RunStepsInLoop({[&] {
                        // The choice is prepared before the click, because the menu keeps the
                        // click from returning until a command is chosen. ID_NODE_FIRST_OWN is the
                        // first of the items a node adds itself.
                        ChooseWhenShown(ID_NODE_FIRST_OWN);
                        rightClick(Left(dlg), Find(Left(dlg), {"Instruments", "Synth", "Patch Names for Banks", "* = General MIDI"}));
                    },
                    [&] {
                        ChooseWhenShown(ID_NODE_ADD);
                        rightClick(Right(dlg), Find(Right(dlg), {"Имена нот"}));
                    },
                    [&] {
                        // Without a running edit the string stays empty, and the expectation below
                        // fails instead of the step crashing.
                        if (CEdit* pEdit = Right(dlg).GetEditControl())
                            pEdit->GetWindowText(strEditing);
                        // TRUE cancels the edit. The list was only just made for naming, so it has
                        // to disappear with it.
                        Right(dlg).EndEditLabelNow(TRUE);
                    },
                    [&] { dlg.EndDialog(IDCANCEL); }});
    dlg.DoModal();
    // The menu was opened on the "*" entry, so the flag is set for bank -1; the patch is the
    // wildcard as well.
    EXPECT_TRUE(m_pSynth->IsDrumPatch(-1, -1));
    EXPECT_STREQ(kNewNameListTitle, strEditing);
    CNameList* pNew = nullptr;
    // Not found, so there is no reference to release.
    EXPECT_FALSE(FindNameList(*GetNoteNameLists(), kNewNameListTitle, &pNew));
}

}   // namespace
