#pragma once
// The program's command line: a project to open (the first argument that is not a switch) and
// the switch "DefaultToolBars", which asks the main frame for its default tool bar layout.
// A switch starts with '-', or with '/' when no other '/' follows (so "/DefaultToolBars" is a
// switch and "/home/anna/Song.wrk" a file); other switches are ignored.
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

private:
    void ParseParam(const char* pszParam, bool bFlag);
};
