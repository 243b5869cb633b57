/*
 * Decides which control of a dialog the keyboard reaches next. Tab movement and mnemonics work on
 * the flat list DialogControls builds anew for each call, while arrow keys work on the direct
 * siblings of one control. No state is kept between calls, so each answer follows the windows,
 * styles and focus of that moment. Mnemonics and arrow keys act through FocusDialogControl and
 * BM_CLICK messages.
 */
#include "platform/ui/DialogKeys.h"

#include <QList>
#include <QString>

#include <algorithm>

#include "platform/ui/CWnd.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/HandleTable.h"

namespace {

constexpr DWORD kStaticNoPrefix = 0x80;     // SS_NOPREFIX: '&' is shown as it is

bool IsClass(const CWnd* pWnd, const char* pszClass)
{
    return pWnd && pWnd->GetClassName().CompareNoCase(pszClass) == 0;
}

bool IsShownAndEnabled(const CWnd* pWnd)
{
    const DWORD dwStyle = pWnd->GetStyle();
    return (dwStyle & WS_VISIBLE) && !(dwStyle & WS_DISABLED);
}

std::vector<CWnd*> ChildrenOf(const CWnd* pParent)
{
    std::vector<CWnd*> children;
    for (CWnd* pChild = pParent ? pParent->GetWindow(GW_CHILD) : nullptr; pChild; pChild = pChild->GetWindow(GW_HWNDNEXT))
        children.push_back(pChild);
    return children;
}

// Depth first, so a panel's controls stand where the panel stood. A hidden or disabled panel drops
// out with everything inside it, but an ordinary control is listed even when hidden or disabled;
// callers have to test each one themselves.
void CollectControls(const CWnd* pParent, std::vector<CWnd*>& controls)
{
    for (CWnd* pChild : ChildrenOf(pParent)) {
        if (IsControlParent(pChild)) {
            if (IsShownAndEnabled(pChild))
                CollectControls(pChild, controls);
        } else {
            controls.push_back(pChild);
        }
    }
}

// BS_PUSHBUTTON is 0, so a window of another class must not answer 0. The all-ones value lies
// outside BS_TYPEMASK and matches no button type.
DWORD ButtonType(const CWnd* pWnd)
{
    return IsClass(pWnd, "Button") ? pWnd->GetStyle() & BS_TYPEMASK : 0xFFFFFFFF;
}

bool IsRadioButton(const CWnd* pWnd)
{
    const DWORD dwType = ButtonType(pWnd);
    return dwType == BS_RADIOBUTTON || dwType == BS_AUTORADIOBUTTON;
}

bool IsCheckBox(const CWnd* pWnd)
{
    const DWORD dwType = ButtonType(pWnd);
    return dwType == BS_CHECKBOX || dwType == BS_AUTOCHECKBOX || dwType == BS_3STATE || dwType == BS_AUTO3STATE;
}

// The letter a control's text marks with '&' ("&&" is a plain '&'), lower-cased; 0 for none.
char32_t MnemonicOf(CWnd* pCtl)
{
    const bool bButton = IsClass(pCtl, "Button");
    const DWORD dwStaticType = pCtl->GetStyle() & SS_TYPEMASK;
    const bool bTextStatic = IsClass(pCtl, "Static") && !(pCtl->GetStyle() & kStaticNoPrefix)
                             && (dwStaticType <= SS_RIGHT || dwStaticType == 0xB || dwStaticType == SS_LEFTNOWORDWRAP);
    if (!bButton && !bTextStatic)
        return 0;
    CString strText;
    pCtl->GetWindowText(strText);
    const QString text = QString::fromUtf8(strText.c_str());
    // Stops one short of the end, so a trailing '&' marks nothing. In "A&&B&c" the pair at index 1
    // is skipped whole and the '&' at index 4 gives 'c'.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&'))
            continue;
        if (text[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return QString(text[i + 1]).toLower().toUcs4().value(0);
    }
    return 0;
}

// The first shown, enabled tab stop made after pCtl beside it: what a group box's mnemonic
// reaches. By the order of making, which is the template's: a group box lies under its
// siblings, so it is out of place among them in z-order.
CWnd* NextTabStopMadeAfter(CWnd* pCtl)
{
    CWnd* pFound = nullptr;
    for (CWnd* pSibling : ChildrenOf(pCtl->GetParent())) {
        const DWORD dwStyle = pSibling->GetStyle();
        // Keeps the lowest handle number above pCtl's, whatever the z-order. With pCtl numbered 5
        // and tab stops met as 9, 3, 7, the 9 is taken, 3 is passed over and 7 replaces 9.
        if (HandleNumber(pSibling->m_hWnd) > HandleNumber(pCtl->m_hWnd) && (dwStyle & WS_TABSTOP) && IsShownAndEnabled(pSibling)
            && (!pFound || HandleNumber(pSibling->m_hWnd) < HandleNumber(pFound->m_hWnd)))
            pFound = pSibling;
    }
    return pFound;
}

} // namespace

// IsClass is false for null, so the style is read only from a real window.
bool IsControlParent(const CWnd* pWnd)
{
    return IsClass(pWnd, "#32770") && (pWnd->GetStyle() & WS_CHILD) && (pWnd->GetStyle() & DS_CONTROL);
}

bool IsPushButton(const CWnd* pWnd)
{
    const DWORD dwType = ButtonType(pWnd);
    return dwType == BS_PUSHBUTTON || dwType == BS_DEFPUSHBUTTON;
}

// Climbs the parents and stops at the first window without WS_CHILD. That window is compared
// before its style ends the climb, so a top-level dialog contains itself and its child windows,
// but nothing above it is looked at.
bool IsWithin(const CWnd* pAncestor, const CWnd* pWnd)
{
    for (const CWnd* p = pWnd; p; p = p->GetParent()) {
        if (p == pAncestor)
            return true;
        if (!(p->GetStyle() & WS_CHILD))
            return false;
    }
    return false;
}

std::vector<CWnd*> DialogControls(const CWnd* pDialog)
{
    std::vector<CWnd*> controls;
    CollectControls(pDialog, controls);
    return controls;
}

CWnd* NextTabControl(const CWnd* pDialog, CWnd* pCtl, bool bPrevious)
{
    const std::vector<CWnd*> controls = DialogControls(pDialog);
    const int nCount = static_cast<int>(controls.size());
    const auto itCtl = std::find(controls.begin(), controls.end(), pCtl);
    // A control outside the list starts just beyond one end: -1 steps forward to index 0, and
    // nCount steps back to the last index.
    int nAt = itCtl == controls.end() ? (bPrevious ? nCount : -1) : static_cast<int>(itCtl - controls.begin());
    // Takes nCount steps, so pCtl itself is tried last and a lone tab stop is answered again. An
    // empty list never reaches the division.
    for (int nStep = 0; nStep < nCount; ++nStep) {
        // Adding nCount keeps the left side of % from going negative: with 4 controls, a step back
        // from 0 gives (0 - 1 + 4) % 4 = 3.
        nAt = (nAt + (bPrevious ? -1 : 1) + nCount) % nCount;
        CWnd* pCandidate = controls[static_cast<size_t>(nAt)];
        if ((pCandidate->GetStyle() & WS_TABSTOP) && IsShownAndEnabled(pCandidate))
            return pCandidate;
    }
    return nullptr;
}

CWnd* NextGroupControl(CWnd* pCtl, bool bPrevious)
{
    if (!pCtl)
        return nullptr;
    const std::vector<CWnd*> siblings = ChildrenOf(pCtl->GetParent());
    const auto itCtl = std::find(siblings.begin(), siblings.end(), pCtl);
    if (itCtl == siblings.end())
        return pCtl;
    // The group runs from the WS_GROUP control at or before pCtl to the one after it.
    auto itFirst = itCtl;
    // Without any WS_GROUP before it, the group starts at the first sibling.
    while (itFirst != siblings.begin() && !((*itFirst)->GetStyle() & WS_GROUP))
        --itFirst;
    // Starts past pCtl, since pCtl's own WS_GROUP opens its group and must not end it.
    auto itEnd = itCtl + 1;
    while (itEnd != siblings.end() && !((*itEnd)->GetStyle() & WS_GROUP))
        ++itEnd;
    const std::vector<CWnd*> group(itFirst, itEnd);
    const int nCount = static_cast<int>(group.size());
    int nAt = static_cast<int>(itCtl - itFirst);
    // Only the other members are tried; when none of them is shown and enabled, the focus has
    // nowhere to go and pCtl is the answer.
    for (int nStep = 1; nStep < nCount; ++nStep) {
        nAt = (nAt + (bPrevious ? -1 : 1) + nCount) % nCount;
        if (IsShownAndEnabled(group[static_cast<size_t>(nAt)]))
            return group[static_cast<size_t>(nAt)];
    }
    return pCtl;
}

void FocusDialogControl(CWnd* pCtl)
{
    if (!pCtl)
        return;
    pCtl->SetFocus();
    if (IsClass(pCtl, "Edit"))
        pCtl->SendMessage(EM_SETSEL, 0, -1);
}

bool TakesCharacters(CWnd* pCtl)
{
    return IsClass(pCtl, "Edit") || IsClass(pCtl, "ComboBox") || IsClass(pCtl, "ListBox");
}

bool ArrowsMoveInGroup(CWnd* pCtl)
{
    return IsClass(pCtl, "Button") && ButtonType(pCtl) != BS_GROUPBOX;
}

bool RunMnemonic(const CWnd* pDialog, UINT nChar)
{
    // Keeps out control characters, and 0 above all: MnemonicOf answers 0 for a control without a
    // letter, so a wanted 0 would match those.
    if (nChar < 0x20)
        return false;
    // Lower-cased the same way as in MnemonicOf, so the letter matches in either case.
    const char32_t chWanted = QString::fromUcs4(reinterpret_cast<const char32_t*>(&nChar), 1).toLower().toUcs4().value(0);
    const std::vector<CWnd*> controls = DialogControls(pDialog);
    const int nCount = static_cast<int>(controls.size());
    const auto itFocus = std::find(controls.begin(), controls.end(), CWnd::GetFocus());
    int nAt = itFocus == controls.end() ? -1 : static_cast<int>(itFocus - controls.begin());
    // Begins after the focused control and comes to it last. Where controls share a letter and the
    // focus moves, pressing it again reaches the next of them.
    for (int nStep = 0; nStep < nCount; ++nStep) {
        nAt = (nAt + 1) % nCount;
        CWnd* pCtl = controls[static_cast<size_t>(nAt)];
        if (!IsShownAndEnabled(pCtl) || MnemonicOf(pCtl) != chWanted)
            continue;
        if (IsClass(pCtl, "Static") || ButtonType(pCtl) == BS_GROUPBOX) {
            // A label names the control after it.
            CWnd* pNext = IsClass(pCtl, "Static") ? NextTabControl(pDialog, pCtl, false) : NextTabStopMadeAfter(pCtl);
            // The letter counts as answered even if the label leads nowhere; no later control with
            // the same letter is tried.
            if (pNext && pNext != pCtl)
                FocusDialogControl(pNext);
        } else if (IsCheckBox(pCtl) || IsRadioButton(pCtl)) {
            FocusDialogControl(pCtl);
            pCtl->SendMessage(BM_CLICK);
        } else {
            // The focus is not moved here, unlike for check boxes and radio buttons.
            pCtl->SendMessage(BM_CLICK);
        }
        return true;
    }
    return false;
}

bool MoveInGroup(CWnd* pCtl, UINT nVirtKey)
{
    if (!ArrowsMoveInGroup(pCtl))
        return false;
    // Left and up go back; any other key passed in goes forward.
    CWnd* pNext = NextGroupControl(pCtl, nVirtKey == VK_LEFT || nVirtKey == VK_UP);
    // A button alone in its group is neither focused again nor clicked, yet the key still counts
    // as handled.
    if (pNext && pNext != pCtl) {
        FocusDialogControl(pNext);
        if (IsRadioButton(pNext))
            pNext->SendMessage(BM_CLICK);
    }
    return true;
}
