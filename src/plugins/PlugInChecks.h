#pragma once
// What a start learns of each plug-in, remembered for the next start while the plug-in's files
// stay the same: what the scan read of its description (its kind and name: reading every
// plug-in's description costs a start as much as the rest of the plug-in set-up) and the audio
// engine's check of an audio effect (an object made and run on one block of silence: it loads
// and runs every effect, which on a machine with many plug-ins costs more than all the rest of
// a start). So a start reads and checks only the plug-ins that are new or changed since the
// last one. Each record is kept in the registry under the plug-in's class id with a stamp of
// its files; another stamp drops the record, a start's scan drops the records of the plug-ins
// it no longer finds, and a new build of the program drops them all.
// An effect is marked before its check and the mark is replaced by the result after it, so an
// effect that brings the program down while checked is found marked at the next start and
// left out instead of being run again.
// Thread: user-interface thread.
#include <functional>
#include <string>
#include <vector>

#include "platform/base/Types.h"

class CPlugInChecks
{
public:
    using PFNCHECK = std::function<HRESULT(const CLSID&)>;

    // Forgets every result when the program is another build than the one that made them.
    CPlugInChecks();

    // What the scan remembered of the class while its files had strStamp; false when nothing
    // (nKind and strName unchanged then).
    bool FindScan(const CLSID& clsid, const std::string& strStamp, int& nKind, std::string& strName) const;
    // Starts the class's record afresh when its stamp changed. An empty stamp keeps nothing.
    void RememberScan(const CLSID& clsid, const std::string& strStamp, int nKind, const std::string& strName);

    // The check's result for the class: the remembered one while strStamp is the stamp it was
    // made with, else check's own (then remembered). An empty stamp is always checked afresh
    // and never remembered. An effect found marked gives E_ABORT without being checked.
    HRESULT Check(const CLSID& clsid, const std::string& strStamp, const PFNCHECK& check);

    // Forgets what was remembered of every class but the present ones.
    void ForgetAllBut(const std::vector<CLSID>& present);

    // A stamp of everything under strFolder (names, sizes, modification times): another stamp
    // whenever a file in it is added, removed or rewritten. Empty when the folder cannot be read.
    static std::string StampFolder(const std::string& strFolder);
    // A stamp of one file (size and modification time); empty when the file cannot be read.
    static std::string StampFile(const std::string& strPath);
};
