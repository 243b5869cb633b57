#include "script/ui/ZelFileKeywords.h"

#include <filesystem>
#include <string>

#include "foundation/ResString.h"
#include "model/Seq.h"
#include "platform/base/Paths.h"
#include "script/ZelError.h"
#include "script/ZelEval.h"
#include "script/ZelKeywords.h"
#include "script/ZelScope.h"
#include "shell/ProjectFileNames.h"
#include "shell/resources.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/FileCommands.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/ZentrickDoc.h"
#include "shell/ui/ZentrickDocTemplate.h"

namespace {

// The sequence kinds a save may choose by the name's extension.
constexpr int kFileKindMidiFormat1 = 2;
constexpr int kFileKindRiffMidi = 4;

CZelValue Long(BOOL bValue)
{
    return CZelValue{kZelLong, bValue ? 1u : 0u, nullptr};
}

std::string StringArgument(const char* pszWord, CZelScope& scope)
{
    CZelValue value = EvalZelTyped(pszWord, kZelString, scope);
    std::string strText = value.pszText ? value.pszText : "";
    scope.Release(value);
    return strText;
}

// FileMerge and FileExtract take no name (their own dialogs ask) or one.
std::string OptionalName(int nWords, char** ppWords, CZelScope& scope, bool& bNamed)
{
    if (nWords > 2)
        ThrowZelError(kZelErrArgCount, nullptr);
    bNamed = nWords == 2;
    return bNamed ? StringArgument(ppWords[1], scope) : std::string();
}

// The project a file keyword leaves the script working on: the one it opened or made, else the
// script's own while it is still open (single-document mode may have closed it on the way),
// else the active one.
void FollowDocument(CZelScope& scope, CZentrickDoc* pOpened)
{
    if (pOpened) {
        scope.SetDocument(pOpened);
        return;
    }
    CZentrickDocTemplate* pTemplate = GetZentrickDocTemplate();
    POSITION pos = pTemplate->GetFirstDocPosition();
    while (pos) {
        if (dynamic_cast<CBaseDocument*>(pTemplate->GetNextDoc(pos)) == scope.GetDocument())
            return;
    }
    scope.SetDocument(GetActiveProjectDoc());
}

CZelValue ZelFileOpen(int nWords, char** ppWords, CZelScope& scope)
{
    if (nWords != 2)
        ThrowZelError(kZelErrArgCount, ppWords[0]);
    const std::string strName = StringArgument(ppWords[1], scope);
    // Opening closes the open project first in single-document mode: a file that is not there
    // must not cost the script its document.
    std::error_code error;
    if (!std::filesystem::is_regular_file(MapWindowsPath(strName.c_str()), error))
        return Long(FALSE);
    CZentrickApp* pApp = GetZentrickApp();
    CZentrickDoc* pDoc = pApp ? pApp->OpenDocumentFile(strName.c_str()) : nullptr;
    FollowDocument(scope, pDoc);
    return Long(pDoc != nullptr);
}

CZelValue ZelFileNew(int nWords, char** ppWords, CZelScope& scope)
{
    if (nWords > 2)
        ThrowZelError(kZelErrArgCount, nullptr);
    const std::string strTemplate = nWords == 2 ? StringArgument(ppWords[1], scope) : std::string();
    CZentrickApp* pApp = GetZentrickApp();
    CString strFolder = pApp ? pApp->m_pathTpl.GetCurrentFolder() : CString();
    if (!strFolder.IsEmpty() && strFolder.Right(1) != "/" && strFolder.Right(1) != "\\")
        strFolder += "/";
    CZentrickDoc* pDoc = NewProjectFromTemplate(strFolder, strTemplate.c_str());
    FollowDocument(scope, pDoc);
    return Long(pDoc != nullptr);
}

CZelValue ZelFileSaveAs(int nWords, char** ppWords, CZelScope& scope)
{
    if (nWords != 2)
        ThrowZelError(kZelErrArgCount, ppWords[0]);
    const std::string strName = StringArgument(ppWords[1], scope);
    auto* pDoc = dynamic_cast<CZentrickDoc*>(scope.GetDocument());
    if (!pDoc || !pDoc->GetSeq())
        ThrowZelError(kZelErrMiscellaneous, ppWords[0]);
    // The name's extension picks what is written, as the save dialog's file type does: a MIDI
    // or work file name makes the song that kind; a template is written as a work file and
    // leaves the song's kind as it was; a bundle name makes the save a bundle whatever the kind.
    CSeq* pSeq = pDoc->GetSeq();
    const auto NameEndsWith = [&strName](UINT nExtension) {
        return EndsWithNoCase(strName.c_str(), LoadResString(nullptr, nExtension));
    };
    if (NameEndsWith(IDS_EXT_MID))
        pSeq->SetFileKind(kFileKindMidiFormat1);
    else if (NameEndsWith(IDS_EXT_RMI))
        pSeq->SetFileKind(kFileKindRiffMidi);
    else if (NameEndsWith(IDS_EXT_WRK))
        pSeq->SetFileKind(kSaveFormatWork);
    const bool bTemplate = NameEndsWith(IDS_EXT_TPL);
    const int nKind = pSeq->GetFileKind();
    if (bTemplate)
        pSeq->SetFileKind(kSaveFormatWork);
    const BOOL bSaved = pDoc->DoSave(strName.c_str());
    if (bTemplate)
        pSeq->SetFileKind(nKind);
    return Long(bSaved);
}

CZelValue ZelFileMerge(int nWords, char** ppWords, CZelScope& scope)
{
    bool bNamed = false;
    const std::string strName = OptionalName(nWords, ppWords, scope, bNamed);
    return Long(MergeFile(bNamed ? strName.c_str() : nullptr));
}

CZelValue ZelFileExtract(int nWords, char** ppWords, CZelScope& scope)
{
    bool bNamed = false;
    const std::string strName = OptionalName(nWords, ppWords, scope, bNamed);
    return Long(ExtractFile(bNamed ? strName.c_str() : nullptr));
}

} // namespace

void InstallZelFileKeywords()
{
    InstallZelHandler("FileOpen", ZelFileOpen);
    InstallZelHandler("FileNew", ZelFileNew);
    InstallZelHandler("FileSaveAs", ZelFileSaveAs);
    InstallZelHandler("FileMerge", ZelFileMerge);
    InstallZelHandler("FileExtract", ZelFileExtract);
}
