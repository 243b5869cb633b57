#pragma once
// Where a test finds the files of the source tree it was built from (corpora, fixtures). CTest
// passes the folder at run time, so no test object names it and the compiler cache serves the
// same objects to every checkout.
#include <cstdlib>
#include <string>

// The path of pszRelative below the source tree's root ("src/fileio/tests/corpus").
inline std::string SourcePath(const char* pszRelative)
{
    const char* pszRoot = std::getenv("ZK_SOURCE_DIR");
    return std::string(pszRoot ? pszRoot : ".") + "/" + pszRelative;
}
