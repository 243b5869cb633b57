/*
 * Turns a 32-bit binding value into an action, and fills and reads the lists in which such values
 * are chosen. The low word is a command's table index or a kind of file; for a file, the high word
 * is a global atom that holds its name. ExecuteGuarded admits one Execute at a time. Execute only
 * posts commands and button clicks, but calls the layout, panel and script loaders directly. The
 * combo functions keep values of the same form as item data, and reading a list also gives up
 * atoms, so it comes last.
 */
#include "shell/ui/KeyBindings.h"

#include <string>

#include "commands/DocumentCommands.h"
#include "editing/Command.h"
#include "foundation/ResString.h"
#include "platform/base/GlobalAtoms.h"
#include "platform/base/TextCase.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CMDIFrameWnd.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CWinThread.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MessageBeep.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/CanDoCmdUI.h"
#include "shell/ui/RecentFileList.h"
#include "shell/ui/WindowLayouts.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/ZentrickDoc.h"
#include "shell/ui/resources.h"

namespace {

constexpr UINT kOnScreenKeyboardCommand = 32972;
constexpr UINT kRunScriptCommand = 32874;
constexpr int kMaxLayoutAtomName = 255;
constexpr int kMaxScriptAtomName = 127;
constexpr size_t kMaxMenuItemChars = 32;
constexpr size_t kMaxMenuPathChars = 255;
constexpr int kRecentFileCount = 4;
constexpr const char* kPanelExtension = "ZentrickPanelorix";

bool IsDialogButton(int nCommand)
{
    return nCommand == kDialogButtonOk || nCommand == kDialogButtonCancel || nCommand == kDialogButtonYes ||
           nCommand == kDialogButtonNo;
}

// The top-level window that holds the focus.
CWnd* ActiveWindow()
{
    CWnd* pWnd = CWnd::GetFocus();
    // The climb stops at the first window that is not a child. For a pop-up GetParent returns the
    // owner, so without the style test a dialog would lead on to the main window.
    while (pWnd && (pWnd->GetStyle() & WS_CHILD) && pWnd->GetParent())
        pWnd = pWnd->GetParent();
    return pWnd;
}

// Clicks button nID of the active window when it is a window of the main window's (its
// dialog), not the MDI client.
BOOL PressDialogButton(int nID)
{
    CWnd* pMain = AfxGetMainWnd();
    CWnd* pActive = ActiveWindow();
    // The focus is null while another thread's window has it. The owner test keeps the click to
    // dialogs that belong directly to the main window.
    if (!pMain || !pActive || pActive == pMain || pActive->GetOwner() != pMain)
        return FALSE;
    if (auto* pFrame = dynamic_cast<CMDIFrameWnd*>(pMain); pFrame && pActive->GetSafeHwnd() == pFrame->m_hWndMDIClient)
        return FALSE;
    CWnd* pButton = pActive->GetDlgItem(nID);
    if (!pButton)
        return FALSE;
    // The same message a real click sends: the button's ID with notification 0 (BN_CLICKED) and
    // the button's handle. Being posted, it lets the binding finish before the dialog reacts.
    pActive->PostMessage(WM_COMMAND, static_cast<WPARAM>(nID), reinterpret_cast<LPARAM>(pButton->GetSafeHwnd()));
    return TRUE;
}

BOOL IsBindableCommandAvailable(UINT nCommand)
{
    // Skips the tests below, so it also works while a modal dialog has the main window disabled.
    if (nCommand == kOnScreenKeyboardCommand)
        return TRUE;
    CWnd* pMain = AfxGetMainWnd();
    CCanDoCmdUI probe;
    return pMain && pMain->IsWindowEnabled() && probe.CanDo(nCommand);
}

// The atom's text, at most nMax bytes; empty for an unknown atom.
CString AtomText(WORD nAtom, int nMax)
{
    // Zeroed, so a failed lookup leaves an empty string. nMax may be at most 255, as one byte is
    // kept for the terminator.
    char szName[kMaxLayoutAtomName + 1] = {};
    GlobalGetAtomName(nAtom, szName, nMax + 1);
    return szName;
}

CString PanelFilePath(const char* pszName)
{
    CZentrickApp* pApp = GetZentrickApp();
    return pApp ? pApp->m_pathPanel.MakeFilePath(pszName, kPanelExtension) : CString();
}

// A layout (or, with bPanel, a panel file) of the atom's name loaded into the active project.
int LoadNamedLayout(WORD nAtom, bool bPanel)
{
    CString strName = AtomText(nAtom, kMaxLayoutAtomName);
    CZentrickDoc* pDoc = GetActiveProjectDoc();
    // The name is checked before a path is made from it.
    if (!pDoc || !IsValidLayoutName(strName))
        return kBindingFailed;
    const CString strPath = bPanel ? PanelFilePath(strName) : MakeLayoutPath(strName);
    // The panel opened from the file is named after it.
    if (bPanel)
        g_strLayoutPanelTitle = strName;
    return LoadLayoutByPath(pDoc, strPath, bPanel ? TRUE : FALSE) ? kBindingDone : kBindingFailed;
}

CString CutToChars(const CString& strText, size_t nChars)
{
    const std::string text = strText.c_str();
    // The cut counts characters, not bytes, so it does not split a multi-byte UTF-8 character.
    return CString(text.substr(0, Utf8CharactersLength(text, nChars)).c_str());
}

void AddComboItem(CComboBox* pCombo, const char* pszText, DWORD dwValue)
{
    const int nIndex = pCombo->AddString(pszText);
    // The value goes to the index AddString returned, which in a sorted list need not be the last.
    // A negative index means that nothing was added.
    if (nIndex >= 0)
        pCombo->SetItemData(nIndex, dwValue);
}

void AddMenuCommands(CComboBox* pCombo, CMenu* pMenu, const CString& strPath, BOOL bJapanese, bool& bRecentAdded)
{
    const int nCount = static_cast<int>(pMenu->GetMenuItemCount());
    for (int nPos = 0; nPos < nCount; ++nPos) {
        CString strText;
        pMenu->GetMenuString(static_cast<UINT>(nPos), strText, MF_BYPOSITION);
        // Each item is cut to 32 characters and the whole path to 255. "File" in the menu bar
        // gives the prefix "File | " for its submenu, and "Open" in there becomes "File | Open".
        const CString strItemPath =
            CutToChars(strPath + CleanMenuText(CutToChars(strText, kMaxMenuItemChars).c_str(), bJapanese),
                       kMaxMenuPathChars);
        if (CMenu* pSub = pMenu->GetSubMenu(nPos)) {
            AddMenuCommands(pCombo, pSub, CutToChars(strItemPath + " | ", kMaxMenuPathChars), bJapanese, bRecentAdded);
            continue;
        }
        const UINT nID = pMenu->GetMenuItemID(nPos);
        // The first recent-file item met adds all four places and the rest are skipped: a menu
        // showing two files still yields four entries. The flag is passed by reference, so this
        // holds across submenus.
        if (nID >= ID_FILE_MRU_FILE1 && nID < ID_FILE_MRU_FILE1 + kRecentFileCount) {
            // The four places of the recent-file list, whatever the list holds now.
            if (!bRecentAdded)
                for (int i = 0; i < kRecentFileCount; ++i)
                    AddComboItem(pCombo, LoadResString(nullptr, IDS_BINDING_LAST_FILE_1 + i),
                                 static_cast<DWORD>(CommandToIndex(static_cast<int>(ID_FILE_MRU_FILE1) + i)));
            bRecentAdded = true;
            continue;
        }
        const int nIndex = CommandToIndex(static_cast<int>(nID));
        // Items without a place in the command table, which cannot be bound, are left out.
        if (nIndex > 0)
            AddComboItem(pCombo, strItemPath, static_cast<DWORD>(nIndex));
    }
}

} // namespace

int CKeyBindings::Execute(DWORD dwValue)
{
    const WORD nLow = LOWORD(dwValue);
    const WORD nAtom = HIWORD(dwValue);
    const int nCommand = IndexToCommand(nLow);
    // A command index wins and the high word is then ignored: 0x0000002A has low word 42 and atom
    // 0, and runs the command at index 42 if the table has one.
    if (nCommand > 0) {
        // Tested before the availability check: a modal dialog disables the main window, and that
        // check would then refuse its buttons.
        if (IsDialogButton(nCommand))
            return PressDialogButton(nCommand) ? kBindingDone : kBindingFailed;
        if (!IsBindableCommandAvailable(static_cast<UINT>(nCommand)))
            return kBindingFailed;
        // The 1 in the high word marks the command as coming from an accelerator.
        AfxGetMainWnd()->PostMessage(WM_COMMAND, MAKEWPARAM(nCommand, 1), 0);
        return kBindingDone;
    }
    // The remaining kinds need a file name, and without an atom there is none.
    if (nAtom == 0)
        return kBindingNone;
    switch (nLow) {
    case kBindLayoutFile:
        return LoadNamedLayout(nAtom, false);
    case kBindPanelFile:
        return LoadNamedLayout(nAtom, true);
    case kBindScriptFile: {
        // A script runs only when the menu's own run command would be allowed.
        if (!IsBindableCommandAvailable(kRunScriptCommand))
            return kBindingFailed;
        const CString strName = AtomText(nAtom, kMaxScriptAtomName);
        return RunNamedScriptFile(GetActiveProjectDoc(), strName) ? kBindingDone : kBindingFailed;
    }
    default:
        return kBindingNone;
    }
}

int CKeyBindings::ExecuteGuarded(DWORD dwValue)
{
    // A script or layout load that handles messages while it runs could bring in a second binding.
    // Posted commands run after the flag is cleared, so they are not held back.
    if (m_bExecuting) {
        MessageBeep(MB_OK);
        return kBindingNone;
    }
    m_bExecuting = true;
    const int nResult = Execute(dwValue);
    m_bExecuting = false;
    return nResult;
}

CKeyBindings* GetAppKeyBindings()
{
    CZentrickApp* pApp = GetZentrickApp();
    return pApp ? &pApp->m_keyBindings : nullptr;
}

int FillCommandCombo(CComboBox* pCombo, const DWORD* pdwCurrent)
{
    // The section heads carry kNoBinding, so choosing one binds nothing.
    AddComboItem(pCombo, LoadResString(nullptr, IDS_BINDING_STANDARD_BUTTONS), kNoBinding);
    const std::pair<UINT, int> buttons[] = {{IDS_BINDING_OK, kDialogButtonOk},
                                            {IDS_BINDING_YES, kDialogButtonYes},
                                            {IDS_BINDING_NO, kDialogButtonNo},
                                            {IDS_BINDING_CANCEL, kDialogButtonCancel}};
    // Stored as table indexes, which Execute turns back into button IDs through IndexToCommand.
    for (const auto& [nText, nButton] : buttons)
        AddComboItem(pCombo, LoadResString(nullptr, nText), static_cast<DWORD>(CommandToIndex(nButton)));
    AddComboItem(pCombo, LoadResString(nullptr, IDS_BINDING_MENU_COMMANDS), kNoBinding);
    auto* pMain = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    // Without a main frame or its menu the list ends after the second head.
    if (CMenu* pMenu = pMain ? pMain->GetMenu() : nullptr) {
        const CZentrickApp* pApp = GetZentrickApp();
        bool bRecentAdded = false;
        AddMenuCommands(pCombo, pMenu, CString(), pApp && pApp->m_nLanguage == 1, bRecentAdded);
    }
    // The result is a count here, but below it is the index of the selected item, or CB_ERR when
    // no item has the value.
    if (!pdwCurrent)
        return pCombo->GetCount();
    for (int i = 0; i < pCombo->GetCount(); ++i) {
        if (static_cast<DWORD>(pCombo->GetItemData(i)) == *pdwCurrent)
            return pCombo->SetCurSel(i);
    }
    return CB_ERR;
}

void ReadCommandCombo(CComboBox* pCombo, DWORD* pdwValue)
{
    const int nSelected = pCombo->GetCurSel();
    // Read before the loop, which covers the selected item as well.
    if (pdwValue)
        *pdwValue = nSelected >= 0 ? static_cast<DWORD>(pCombo->GetItemData(nSelected)) : 0xFFFFFFFF;
    for (int i = 0; i < pCombo->GetCount(); ++i) {
        const DWORD dwValue = static_cast<DWORD>(pCombo->GetItemData(i));
        const WORD nLow = LOWORD(dwValue);
        // A value above 0xFFFF has an atom in its high word: 0xC001 over kBindLayoutFile releases
        // atom 0xC001. Plain command indexes hold none. The items keep their data, so call this
        // once per filling, or the atoms would be released twice.
        if (dwValue > 0xFFFF && (nLow == kBindScriptFile || nLow == kBindLayoutFile))
            GlobalDeleteAtom(HIWORD(dwValue));
    }
}
