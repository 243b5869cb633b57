/*
 * Finds a script file by path, dialog or scripts folder, reads it whole, settles whether it may
 * run and hands its decoded text to the interpreter. Consent is looked up by a hash of the raw
 * bytes, kept one per line in a text file of the configuration folder. The file is read once, and
 * the same buffer is hashed, decoded and run, so the answer applies to the content that executes
 * even if the file changes meanwhile.
 */
#include "script/ZelFile.h"

#include <openssl/evp.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "platform/base/AtomicFile.h"
#include "platform/base/CodePage.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Paths.h"
#include "platform/base/TextCase.h"
#include "platform/resources/Resources.h"
#include "script/ZelError.h"
#include "script/ZelHost.h"
#include "script/ZelInterpreter.h"
#include "script/resources.h"
#include "uikit/UserPath.h"

namespace {

constexpr const char* kTrustedScriptsFile = "TrustedScripts.txt";
constexpr const char* kStartupScript = "AUTOEXEC.ZEL";

// Writes two lowercase hex digits per byte, so a SHA-256 digest gives 64 characters and a byte of
// 10 reads "0a". An empty result means hashing failed; callers then neither look it up nor store
// it.
std::string ContentHash(std::string_view bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int nDigest = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &nDigest, EVP_sha256(), nullptr) != 1)
        return std::string();
    std::string strHex;
    char sz[3];
    for (unsigned int i = 0; i < nDigest; ++i) {
        std::snprintf(sz, sizeof(sz), "%02x", digest[i]);
        strHex += sz;
    }
    return strHex;
}

// Compares whole path components after links and ".." are resolved, so /cfg/zel2/a.zel is not
// inside /cfg/zel, though a plain prefix test would say so. A path that cannot be resolved counts
// as outside.
bool IsInsideFolder(const std::string& strPath, const std::string& strFolder)
{
    std::error_code ec;
    const std::filesystem::path file = std::filesystem::weakly_canonical(strPath, ec);
    if (ec)
        return false;
    const std::filesystem::path folder = std::filesystem::weakly_canonical(strFolder, ec);
    if (ec)
        return false;
    auto itFolder = folder.begin();
    auto itFile = file.begin();
    for (; itFolder != folder.end(); ++itFolder, ++itFile) {
        if (itFile == file.end() || *itFile != *itFolder)
            return false;
    }
    return true;
}

bool IsTrusted(const std::string& strHash)
{
    std::string strList;
    if (!ReadWholeFile(GetConfigFilePath(kTrustedScriptsFile), strList))
        return false;
    std::istringstream lines(strList);
    std::string strLine;
    while (std::getline(lines, strLine)) {
        if (strLine == strHash)
            return true;
    }
    return false;
}

void Trust(const std::string& strHash)
{
    const std::string strPath = GetConfigFilePath(kTrustedScriptsFile);
    std::string strList;
    ReadWholeFile(strPath, strList);
    // Lookups compare whole lines: without this newline the new hash would run on from an
    // unterminated last line, and neither of the two would match again.
    if (!strList.empty() && strList.back() != '\n')
        strList += '\n';
    strList += strHash + '\n';
    WriteFileAtomically(strPath, strList);
}

std::string LoadText(UINT nId)
{
    const std::string* pText = GetResources().FindString(nId);
    return pText ? *pText : std::string();
}

bool IsPathName(const char* pszName)
{
    return std::strpbrk(pszName, "/\\:") != nullptr;
}

} // namespace

void TrustWrittenScriptBytes(std::string_view bytes)
{
    const std::string strHash = ContentHash(bytes);
    if (!strHash.empty() && !IsTrusted(strHash))
        Trust(strHash);
}

BOOL AskToRunScriptFile(const char* pszPath, std::string_view bytes)
{
    if (IsInsideFolder(pszPath, GetConfigFolder()))
        return TRUE;
    const std::string strHash = ContentHash(bytes);
    if (!strHash.empty() && IsTrusted(strHash))
        return TRUE;
    const std::string strQuestion = LoadText(IDS_ZEL_ASK_RUN_FILE);
    // With a single %s in the question, the text is shorter than both lengths together, so this
    // buffer holds it with its terminator. The resize below cuts the unused zeros.
    std::string strText(strQuestion.size() + std::strlen(pszPath) + 1, '\0');
    std::snprintf(strText.data(), strText.size(), strQuestion.c_str(), pszPath);
    strText.resize(std::strlen(strText.c_str()));
    if (AfxMessageBox(strText.c_str(), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return FALSE;
    if (!strHash.empty())
        Trust(strHash);
    return TRUE;
}

std::string DecodeZelFileText(std::string_view bytes)
{
    if (IsValidUtf8(bytes))
        return std::string(bytes);
    return OemToUtf8(bytes);
}

int RunZelFile(CBaseDocument* pDocument, const char* pszName)
{
    IZelHost* pHost = GetZelHost();
    CUserPath* pScripts = pHost->GetScriptsPath();
    std::string strPath;
    bool bStartup = false;
    if (!pszName || !*pszName) {
        const char* pszFolder = pScripts ? static_cast<const char*>(pScripts->GetCurrentFolder()) : "";
        if (!pHost->AskForScriptFile(pszFolder, strPath))
            return 0;
    } else if (IsPathName(pszName)) {
        strPath = MapWindowsPath(pszName);
    } else {
        std::string strFolder = pScripts ? std::string(static_cast<const char*>(pScripts->GetFolder())) : "";
        if (!strFolder.empty() && strFolder.back() != '/')
            strFolder += '/';
        bStartup = pszName[0] == '.';
        strPath = strFolder + (bStartup ? kStartupScript : pszName);
    }
    std::string bytes;
    if (!ReadWholeFile(strPath, bytes)) {
        if (!bStartup)
            pHost->WarningBox("File not found");
        return 0;
    }
    // Remembered before the question is put, so the next file dialog starts in this folder even
    // when the user declines the script.
    if (pScripts)
        pScripts->SetCurrentFolder(std::filesystem::path(strPath).parent_path().string().c_str());
    if (!AskToRunScriptFile(strPath.c_str(), bytes)) {
        pHost->WarningBox(FormatZelErrorMessage(kZelErrCancel, std::string()).c_str());
        return 0;
    }
    const std::string strText = DecodeZelFileText(bytes);
    // Reached only once the start-up script has been found and accepted; a missing or declined one
    // leaves the splash alone.
    if (bStartup)
        pHost->CloseSplash();
    return RunZelText(pDocument, strText.c_str(), nullptr, 0, nullptr, nullptr);
}
