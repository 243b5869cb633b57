/*
 * Sorts the arguments into switches, which set flags, and a file name, which turns the shell
 * command from FileNew to FileOpen. ParseCommandLine decides what an argument is and ParseParam
 * records it; the results stay in the public members for the caller to read.
 */
#include "shell/ui/CommandLineInfoExt.h"

#include <cstring>

#include "platform/base/InterfaceLanguage.h"

void CCommandLineInfoExt::ParseCommandLine(const std::vector<CString>& args)
{
    for (const CString& strArg : args) {
        const char* pszArg = strArg.c_str();
        if (pszArg[0] == '-') {
            // Parsing goes on after an unknown switch, so later switches and the file still count.
            // A lone "-" is passed as an empty name and is unknown too.
            if (!ParseParam(pszArg + 1, true) && m_strUnknownSwitch.IsEmpty())
                m_strUnknownSwitch = pszArg;
        } else if (pszArg[0] != '/' || std::strchr(pszArg + 1, '/') || !ParseParam(pszArg + 1, true)) {
            // "/Name" that is no switch of ours is a file in the root folder.
            ParseParam(pszArg, false);
        }
    }
}

bool CCommandLineInfoExt::ParseParam(const char* pszParam, bool bFlag)
{
    // One leading character is already gone: "--help" arrives as "-help" and "-h" as "h", while
    // "-help" arrives as "help" and is unknown.
    if (bFlag) {
        // Compared with their case: the switches are written exactly so.
        if (std::strcmp(pszParam, "DefaultToolBars") == 0)
            m_bDefaultToolBars = true;
        else if (std::strcmp(pszParam, "-help") == 0 || std::strcmp(pszParam, "h") == 0)
            m_bHelp = true;
        else if (std::strcmp(pszParam, "-debug-log") == 0)
            m_bDebugLog = true;
        else
            return false;
        return true;
    }
    // FileNew also means that no file was taken yet, so the first one wins and later ones are
    // ignored; an empty argument leaves the place free.
    if (m_nShellCommand == FileNew && *pszParam) {
        m_nShellCommand = FileOpen;
        m_strFileName = pszParam;
    }
    return true;
}

const char* GetCommandLineUsage()
{
    return InterfaceText(
        "Использование: tonvale [параметры] [файл]\n"
        "Открывает файл проекта или MIDI-файл; без файла начинает новый проект.\n"
        "Если программа уже запущена, файл передаётся ей.\n"
        "\n"
        "  -h, --help          показать эту справку и выйти\n"
        "  --version           показать версию и выйти\n"
        "  -DefaultToolBars    расположить панели инструментов по умолчанию\n"
        "  --debug-log         писать отладочный журнал в стандартный поток ошибок\n",
        "Usage: tonvale [options] [file]\n"
        "Opens a project or MIDI file; without a file starts a new project.\n"
        "When the program already runs, the file is handed to it.\n"
        "\n"
        "  -h, --help          show this help and exit\n"
        "  --version           show the version and exit\n"
        "  -DefaultToolBars    lay out the tool bars as by default\n"
        "  --debug-log         write the debug log to standard error\n");
}
