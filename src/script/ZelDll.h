#pragma once
// Calls from a script into a shared library's procedure named at run time. Scripts run with
// the program's rights, but a library is only ever loaded from the folder "ZelLibraries" of the
// configuration folder, by its bare file name: a script cannot make the program load code from
// anywhere else (a downloaded or planted library, a system library with side effects).
// Thread: user-interface thread, while a program runs.
#include <string>

#include "editing/ScriptLink.h"

class CZelScope;

// The folder libraries are loaded from, without a trailing '/'.
std::string GetZelLibraryFolder();

// DLL library procedure args...: loads the library, calls the procedure with the C calling
// convention (numbers as 32-bit integers, strings as pointers to their UTF-8 text), unloads
// it and returns the 32-bit result as a dword. Script error 18 at the library or procedure
// word when it cannot be loaded or found, 10 for a NIL argument, 3 for fewer than two words.
CZelValue ZelCallLibrary(int nWords, char** ppWords, CZelScope& scope);
