#pragma once
// The message boxes that commands and dialogs of every part of the program ask: each adds its
// buttons to the caller's style bits (the icon and the other bits stay), gives the box its
// help id and returns the button pressed (IDOK, IDCANCEL, IDYES, IDNO). A help id of 0 means
// none was given. The boxes go through ShowMessageBox, so tests script the answers.
// Thread: user-interface thread.
#include "platform/base/Types.h"

// Help ids of the boxes whose caller gives none.
constexpr UINT kHelpMessageDefault = 105;
constexpr UINT kHelpMessageOkCancel = 106;
constexpr UINT kHelpMessageYesNo = 107;
constexpr UINT kHelpMessageYesNoCancel = 108;

// The text is string nIDPrompt; the help id is the platform's default for boxes by id.
int MessageBoxOkCancelById(UINT nIDPrompt, UINT nStyle);
int MessageBoxYesNo(const char* pszText, UINT nStyle, UINT nHelpId = 0);
int MessageBoxYesNoCancel(const char* pszText, UINT nStyle, UINT nHelpId = 0);
int MessageBoxOkCancel(const char* pszText, UINT nStyle, UINT nHelpId = 0);
// The caller's style unchanged.
int MessageBoxDefault(const char* pszText, UINT nStyle, UINT nHelpId = 0);
