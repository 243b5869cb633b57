#pragma once
// The audio engine's check of each audio effect (an object made and run on one block of
// silence), remembered from one start to the next: the check loads and runs every effect, which
// on a machine with many plug-ins costs more than all the rest of a start, so a start checks
// only the effects that are new or changed since the last one. Each result is kept in the
// registry under the effect's class id with a stamp of its files; a new build of the program
// checks everything again. An effect is marked before its check and the mark is replaced by the
// result after it, so an effect that brings the program down while checked is found marked at
// the next start and left out instead of being run again.
// Thread: user-interface thread.
#include <functional>
#include <string>

#include "platform/base/Types.h"

class CPlugInChecks
{
public:
    using PFNCHECK = std::function<HRESULT(const CLSID&)>;

    // Forgets every result when the program is another build than the one that made them.
    CPlugInChecks();

    // The check's result for the class: the remembered one while strStamp is the stamp it was
    // made with, else check's own (then remembered). An empty stamp is always checked afresh
    // and never remembered. An effect found marked gives E_ABORT without being checked.
    HRESULT Check(const CLSID& clsid, const std::string& strStamp, const PFNCHECK& check);

    // A stamp of everything under strFolder (names, sizes, modification times): another stamp
    // whenever a file in it is added, removed or rewritten. Empty when the folder cannot be read.
    static std::string StampFolder(const std::string& strFolder);
};
