#pragma once
// Puts the document's command table (commands/DocumentCommands.h) into every project's message
// map: each row's handler and update rule on the project, with the transport as the program
// sees it, and the select-by-time dialog as the table's presenter; the step record command
// (32899) opens its dialog. The program installs them
// at start-up, before any project is made.
// Thread: user-interface thread.

// Harmless when repeated.
void InstallDocumentCommands();
