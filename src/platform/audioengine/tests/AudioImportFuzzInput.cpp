/*
 * Writes the input to one file and offers it to both importers, each with a fresh event, so that
 * neither sees what the other left.
 */
#include "platform/audioengine/tests/AudioImportFuzzInput.h"

#include <fstream>
#include <string>

#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFileImport.h"
#include "platform/base/Paths.h"

int RunAudioImportFuzzInput(const uint8_t* pData, size_t nSize)
{
    constexpr int kEngineRate = 44100;
    const std::string strPath = GetConfigFolder() + "/fuzz.wav";
    // The stream is a temporary, closed at the end of this statement, so the importers find the
    // whole file. Truncating removes the tail of a longer earlier input.
    std::ofstream(strPath, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(pData), static_cast<std::streamsize>(nSize));
    int nImported = 0;
    CAudEvent* pWave = CAudEvent::Create();
    if (pWave->ImportRiffWave(strPath.c_str()))
        ++nImported;
    CAudEvent::Destroy(pWave);
    CAudEvent* pAny = CAudEvent::Create();
    if (AudImportAudioFile(strPath.c_str(), kEngineRate, pAny))
        ++nImported;
    CAudEvent::Destroy(pAny);
    return nImported;
}
