#pragma once
// The steps of a problem report that need no window: where the report file goes, the support
// pass phrase, the enciphered report file itself and the support packager's arguments. The
// report is the project description (ProjectInfo.h) enciphered with the pass phrase the support
// department deciphers it with (Crypt.h); no clear-text description is ever written.
// The pass phrase comes from a file of the configuration folder that only the user may read;
// it is never logged, shown or kept beyond one report.
// Thread: user-interface thread.
#include <string>
#include <vector>

#include "platform/base/Types.h"

class CProjectInfo;

// The INI section and values the report reads.
inline constexpr char kTechSupportSection[] = "TechSupport";
inline constexpr char kTechSupportUrlKey[] = "TechSupportURL";
inline constexpr char kPackagerKey[] = "Packager";
inline constexpr char kDefaultPackager[] = "tolvix";
// The longest address the report passes on.
inline constexpr size_t kMaxTechSupportUrl = 259;

// The pass phrase's file in the configuration folder.
inline constexpr char kPassPhraseFile[] = "techsupport-passphrase";

// The report file of a document path: its folder and base name with the extension "zlg". A
// path without a folder (a project never saved is named by its title) puts the report into
// strProjectsFolder.
std::string MakeReportPath(const std::string& strDocumentPath, const std::string& strProjectsFolder);

enum class EPassPhraseState
{
    kReady,
    kMissing,      // no file, or an empty one
    kNotPrivate,   // the file may be read by other users: not used
};
// Reads the pass phrase (the file's first line) into strPhrase; leaves it empty unless kReady.
EPassPhraseState ReadSupportPassPhrase(std::string& strPhrase);

// Writes the description of info through a log into memory and enciphers it into a new file at
// strPath (an existing one is replaced). When the cipher fails part way, the file keeps what
// was written and ends with a plain comment naming the error. FALSE, and no file, when the
// cipher is not available or the file cannot be created.
BOOL WriteProblemReport(CProjectInfo& info, const char* pszPassPhrase, const std::string& strPath);

// The packager's arguments: the address first when the user chose to send over the Internet
// (and one is set), then "/FILES:", the report path, the program's four INI files in the
// configuration folder, whether they exist or not, and the system files by name.
std::vector<std::string> MakePackagerArguments(const std::string& strAddress, bool bSendOverInternet,
                                               const std::string& strReportPath);
