#pragma once
// The keyboard of dialogs (private to platform/ui): the order Tab walks, the groups the arrow
// keys walk, and mnemonics. A dialog made as a child of another dialog with DS_CONTROL (a
// property page in its sheet, a panel inside a dialog) is no stop of its own: its controls
// take its place in its parent's order, so Tab flows through it and the outer dialog's keys
// (Enter, Escape, mnemonics) reach its controls.
// Thread: user-interface thread.
#include <vector>

#include "platform/ui/WinDefs.h"

class CWnd;

// Whether pWnd is a dialog whose controls join its parent's keyboard order.
bool IsControlParent(const CWnd* pWnd);
// Whether pWnd is a push button, the default one or another; false for null.
bool IsPushButton(const CWnd* pWnd);
// Whether pWnd is pAncestor or lies inside it.
bool IsWithin(const CWnd* pAncestor, const CWnd* pWnd);
// The controls of pDialog in order, those of its shown control-parent children in their
// place (the children themselves left out).
std::vector<CWnd*> DialogControls(const CWnd* pDialog);
// The next (or previous) shown, enabled WS_TABSTOP control after pCtl in that order, wrapping;
// from the start (or the end) when pCtl is not among them; null when there is none.
CWnd* NextTabControl(const CWnd* pDialog, CWnd* pCtl, bool bPrevious);
// The next (or previous) shown, enabled sibling of pCtl within its group (from a WS_GROUP
// control up to the next one), wrapping; pCtl itself when it is alone.
CWnd* NextGroupControl(CWnd* pCtl, bool bPrevious);
// Focuses a control; an edit's text is selected, as when tabbing into it.
void FocusDialogControl(CWnd* pCtl);
// Whether the control takes typed characters (edits, combo and list boxes), so plain letters
// are no mnemonics while it has the focus.
bool TakesCharacters(CWnd* pCtl);
// Whether the arrow keys move the focus within the control's group (buttons) rather than
// reaching the control.
bool ArrowsMoveInGroup(CWnd* pCtl);
// The dialog's answer to mnemonic nChar: the control after the focus whose text marks that
// letter with '&'. A push button is clicked; a check box or radio button is focused and
// clicked; a static text or group box hands the focus to the next tab stop after it. False
// when no shown, enabled control has it.
bool RunMnemonic(const CWnd* pDialog, UINT nChar);
// Arrow keys in a group of buttons: the next or previous member gets the focus, and a radio
// button is clicked (checking an automatic one). False when pCtl is no such button.
bool MoveInGroup(CWnd* pCtl, UINT nVirtKey);
