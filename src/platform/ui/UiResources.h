#pragma once
// The strings the window layer itself shows, by id, and the call that registers them with the
// program's resources; and Qt's own texts (its dialogs' labels and buttons) in the interface's
// language. The program calls the registration at start-up with the other registrations, after
// the language is set; tests of bars and frames call it first.
#include "platform/base/Types.h"

// The status bar's message pane while no prompt is shown.
constexpr UINT AFX_IDS_IDLEMESSAGE = 0xE001;
// A new document's title until it is saved under a name.
constexpr UINT AFX_IDS_UNTITLED = 0xF000;
// A command that could not be carried out (a print preview that cannot start).
constexpr UINT AFX_IDP_COMMAND_FAILURE = 0xF109;

// Registers the layer's strings in the interface's language of the moment. Harmless when
// repeated (the first registration stays).
void RegisterUiResources();

// Qt's translations for the interface's language (Debian's qt6-translations-l10n), replacing
// any installed before; none for English, Qt's own language. Needs the Qt application; a
// missing translation leaves Qt's English texts.
void InstallQtTranslations();
