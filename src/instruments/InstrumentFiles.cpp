#include "instruments/InstrumentFiles.h"

#include <filesystem>

#include "instruments/DefinitionsFile.h"
#include "instruments/InstrumentMap.h"
#include "platform/base/Paths.h"

namespace {

constexpr const char* kMasterIns = "MASTER.INS";

}   // namespace

std::string GetMasterInsPath()
{
    return GetConfigFilePath(kMasterIns);
}

std::string GetInstrumentMapPath()
{
    return GetConfigFilePath("INSTRMAP.INI");
}

BOOL LoadInstrumentFilesAtStartup()
{
    std::error_code error;
    std::string strPath = GetMasterInsPath();
    // A file the user has is theirs even when it cannot be read: the warning says so.
    if (!std::filesystem::exists(strPath, error))
        strPath = GetDataFolder() + "/" + kMasterIns;
    // With no file at all there is nothing to warn about: the program has no definitions.
    if (std::filesystem::exists(strPath, error) && !LoadInstrumentDefinitions(strPath.c_str()))
        return FALSE;
    ReadInstrumentMap(GetInstrumentMapPath().c_str());
    return TRUE;
}
