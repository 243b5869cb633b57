/*
 * Fills one or two audio events from a file and names them after it. ImportAudioFile checks the
 * events, settles the path through the installed dialog if needed, lets the engine read the file
 * and then derives the names with AudioFileBaseName. The dialog pointer and the stereo-split
 * switch are process-wide and are read at each import, so the dialog must be installed before an
 * import without a path can succeed.
 */
#include "audio/AudioFileImport.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <string_view>

#include "audio/AudioEngineErrors.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFileImport.h"
#include "platform/audioengine/AudioEngine.h"

namespace {

IAudioImportDialog* g_pImportDialog = nullptr;
BOOL g_bStereoSplit = FALSE;

// The extensions the engine imports; ".wm", ".wma", ".wmv" and ".aifc", which the dialog's
// filter shows, are deliberately left out for dropped files.
constexpr std::array<std::string_view, 10> kImportExtensions = {".wav", ".mpg", ".mp2", ".mp3", ".mpeg",
                                                                ".aiff", ".aif", ".asf", ".au", ".snd"};

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    // tolower is undefined for negative char values, hence the casts to unsigned char.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

void SetAudioImportDialog(IAudioImportDialog* pDialog)
{
    g_pImportDialog = pDialog;
}

BOOL GetAudioImportStereoSplit()
{
    return g_bStereoSplit;
}

void SetAudioImportStereoSplit(BOOL bSplit)
{
    g_bStereoSplit = bSplit ? TRUE : FALSE;
}

std::string AudioFileBaseName(const std::string& strPath)
{
    const std::size_t nSlash = strPath.find_last_of("/\\");
    std::string strTitle = nSlash == std::string::npos ? strPath : strPath.substr(nSlash + 1);
    // The folder is already gone, so a dot in a folder name cannot cut the title.
    // "/a.b/take.1.wav" gives "take.1", and ".wav" gives an empty title.
    const std::size_t nDot = strTitle.rfind('.');
    if (nDot != std::string::npos)
        strTitle.erase(nDot);
    return strTitle;
}

BOOL IsImportableAudioExtension(const char* pszExtension)
{
    if (!pszExtension || !*pszExtension)
        return FALSE;
    // The dot is part of the comparison: ".WAV" matches, "wav" does not.
    return std::any_of(kImportExtensions.begin(), kImportExtensions.end(),
                       [pszExtension](std::string_view ext) { return EqualsIgnoringCase(ext, pszExtension); });
}

BOOL ImportAudioFile(CSeq* pSeq, CEvent* pLeft, CEvent* pRight, CString* pstrPath)
{
    // Checked before the path, so unsuitable events never bring up the dialog.
    if (!pSeq || !pLeft || pLeft->GetKind() != CEvent::Audio || (pRight && pRight->GetKind() != CEvent::Audio))
        return FALSE;
    CAudEvent* pLeftAudio = pLeft->GetAudEvent();
    if (!pLeftAudio)
        return FALSE;
    CString strPath = pstrPath ? *pstrPath : CString();
    if (strPath.IsEmpty()) {
        if (!g_pImportDialog || !g_pImportDialog->AskAudioFile(strPath) || strPath.IsEmpty())
            return FALSE;
        // Stored before the engine runs, so the caller has the chosen path even if the import then
        // fails.
        if (pstrPath)
            *pstrPath = strPath;
    }
    CAudEvent* pRightAudio = pRight && g_bStereoSplit ? pRight->GetAudEvent() : nullptr;
    if (!AudImportAudioFile(strPath.c_str(), pSeq->GetSampleRate(), pLeftAudio, pRightAudio)) {
        ReportAudioEngineError();
        return FALSE;
    }
    const std::string strBase = AudioFileBaseName(strPath.c_str());
    // A right event still without duration counts as not filled. "Drums.wav" names the pair
    // "Drums1" and "Drums2", or the left one alone "Drums".
    if (pRightAudio && pRightAudio->GetDuration() != 0) {
        pLeftAudio->SetName((strBase + "1").c_str());
        pRightAudio->SetName((strBase + "2").c_str());
    } else {
        pLeftAudio->SetName(strBase.c_str());
    }
    return TRUE;
}
