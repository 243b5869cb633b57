#pragma once
// The program's command line: a project to open (the first argument that is not a switch), the
// switch "DefaultToolBars", which asks the main frame for its default tool bar layout,
// "--debug-log", which switches the debug log on (to standard error), and "--help" / "-h",
// which ask for the usage. A switch starts with '-', or with '/' when it is
// one of these and no other '/' follows (so "/DefaultToolBars" is a switch and "/Song.wrk" and
// "/home/anna/Song.wrk" are files); any other '-' switch is unknown, kept so that it is
// reported rather than taken for a file.
// Thread: user-interface thread.
#include <vector>

#include "platform/base/CString.h"

class CCommandLineInfoExt
{
public:
    enum EShellCommand { FileNew, FileOpen };

    // args without the program's name.
    void ParseCommandLine(const std::vector<CString>& args);

    // A plain start (no file): the start-up dialogs follow the main window.
    bool IsPlainStart() const { return m_bShowSplash && m_nShellCommand == FileNew; }

    bool m_bShowSplash = true;
    EShellCommand m_nShellCommand = FileNew;
    CString m_strFileName;
    bool m_bDefaultToolBars = false;
    bool m_bHelp = false;
    bool m_bDebugLog = false;
    CString m_strUnknownSwitch;   // the first unknown switch as written, or empty

private:
    // False for a switch it does not know.
    bool ParseParam(const char* pszParam, bool bFlag);
};

// The usage that --help prints, in the interface's language.
const char* GetCommandLineUsage();
