#pragma once
// Fake programs for tests: small shell scripts the test writes and the code under test starts.
#include <filesystem>
#include <fstream>
#include <string>

// Writes a shell script of strBody to path and makes it executable; the path.
inline std::filesystem::path WriteShellScript(const std::filesystem::path& path, const std::string& strBody)
{
    std::ofstream(path) << "#!/bin/sh\n" << strBody << "\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
}
