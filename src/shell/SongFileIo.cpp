#include "shell/SongFileIo.h"

#include <cerrno>
#include <cstring>

#include "fileio/WorkFileStatus.h"
#include "model/Seq.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/CBufferedFile.h"
#include "platform/base/CFile.h"
#include "platform/base/Paths.h"
#include "platform/base/ReplacementFile.h"
#include "shell/resources.h"

int ReadSongFile(CSeq* pSeq, const char* pszPath)
{
    // Readers take the file a field at a time: a block buffer keeps that off the system.
    CBufferedFile file;
    if (!file.Open(MapWindowsPath(pszPath).c_str(), CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary))
        return kWfCannotOpen;
    const int nStatus = pSeq->ReadFile(&file, pszPath);
    file.Close();
    return nStatus;
}

int WriteSongFile(CSeq* pSeq, const char* pszPath, int nFormat, int* pnSystemError)
{
    int nSystemError = 0;
    const auto Result = [&](int nStatus) {
        if (pnSystemError)
            *pnSystemError = nStatus == kWfWriteError ? nSystemError : 0;
        return nStatus;
    };
    // Written straight into the target's replacement: the disk writes the first blocks while
    // the rest is made, and the target changes only once the whole song is there.
    errno = 0;
    const std::string strTarget = MapWindowsPath(pszPath);
    // A song the user made read-only is kept, though its folder would allow the replacement, and
    // nothing but a regular file is ever replaced.
    if (!MayReplaceFile(strTarget)) {
        nSystemError = errno;
        return Result(kWfWriteError);
    }
    CReplacementFile file(strTarget);
    if (!file.IsOpen()) {
        nSystemError = errno;
        return Result(kWfWriteError);
    }
    const int nOldFormat = pSeq->GetFileKind();
    pSeq->SetFileKind(nFormat);
    int nStatus = pSeq->WriteFile(&file);
    nSystemError = errno;
    pSeq->SetFileKind(nOldFormat);
    if (IsWorkFileSuccess(nStatus) && !file.Commit()) {
        nStatus = kWfWriteError;
        nSystemError = errno;
    }
    return Result(nStatus);
}

namespace {

// "it is a named pipe, not a regular file" when the path names no regular file, else empty.
std::string NonRegularFileCause(const char* pszPath)
{
    const char* pszKind = NameNonRegularFile(MapWindowsPath(pszPath));
    return pszKind ? std::string("it is ") + pszKind + ", not a regular file" : std::string();
}

} // namespace

std::string GetSongWriteFailureText(const char* pszPath, int nSystemError)
{
    const std::string strCause = NonRegularFileCause(pszPath);
    return strCause.empty() ? GetWriteFailureText(nSystemError) : "Cannot write file -- " + strCause;
}

std::string GetOpenFailureText(const char* pszPath, int nSystemError)
{
    std::string strCause = NonRegularFileCause(pszPath);
    if (strCause.empty() && nSystemError != 0)
        strCause = std::strerror(nSystemError);
    const std::string strText = GetWorkFileStatusText(kWfCannotOpen);
    return strCause.empty() ? strText : strText + " -- " + strCause;
}

UINT GetSongFileStatusStringId(int nStatus)
{
    switch (nStatus) {
    case kWfOk:
        return 0;
    case kWfOutOfMemory:
        return IDS_FILE_OUT_OF_MEMORY;
    case kWfNotLoadable:
        return IDS_FILE_NOT_OURS;
    case kWfCannotOpen:
        return IDS_FILE_CANNOT_OPEN;
    case kWfReadError:
        return IDS_FILE_CANNOT_READ;
    case kWfWriteError:
        return IDS_FILE_CANNOT_WRITE;
    case kWfRepeatsTooLarge:
        return IDS_FILE_REPEATS_TOO_LARGE;
    case kWfTracksDropped:
        return IDS_FILE_TRACKS_DROPPED;
    case kWfAudioMissing:
        return IDS_FILE_AUDIO_MISSING;
    case kWfRepeatsCut:
        return IDS_FILE_REPEATS_CUT;
    case kWfEffectsDropped:
        return IDS_FILE_EFFECTS_DROPPED;
    case kWfEffectsReplaced:
        return IDS_FILE_EFFECTS_REPLACED;
    case kWfVideoMissing:
        return IDS_FILE_VIDEO_MISSING;
    case kWfMixerDevice:
        return IDS_FILE_MIXER_DEVICE;
    case kWfPluginStates:
        return IDS_FILE_PLUGIN_STATES;
    default:
        return IDS_FILE_GENERAL_ERROR;
    }
}
