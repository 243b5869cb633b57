#pragma once
// Groove files (".grv") in the groove folder and its subfolders: listing them and their
// patterns, loading a pattern by name, and saving or deleting one. A file keeps any number of
// named patterns in one of the two formats of GroovePattern.h; saving and deleting rewrite the
// whole file beside it and put it in place in one step, so a failure leaves the old file as it
// was. The file functions leave a pending error that ReportGrooveFileError shows once.
// Thread: user-interface thread.
#include <memory>
#include <string>
#include <vector>

#include "commands/GroovePattern.h"
#include "platform/base/CString.h"

enum EGrooveFileError
{
    kGrooveErrorNone = 0,
    kGrooveErrorRead = 1,
    kGrooveErrorWrite = 2,
    kGrooveErrorMemory = 3,
};

int GetGrooveFileError();
void SetGrooveFileError(int nError);
// Shows the pending error ("Cannot read file", "Cannot write file -- disk may be full", "Out of
// memory.") and clears it; nothing for none.
void ReportGrooveFileError();

// The groove folder: the user path stored as "GrooveFolder".
CString GetGrooveFolder();
// Makes the folder the groove folder and stores it.
void SetGrooveFolder(const char* pszFolder);
// Replaces the extension of the path's file name (from its last dot on) by ".grv", or appends it.
void SetGrooveExtension(CString& strPath);
// The groove folder joined with pszFile (its extension made ".grv"); the folder alone for null.
CString BuildGroovePath(const char* pszFile);

// The pattern named exactly strName in the file, its steps at nResolution (0 keeps the stored
// one); null when the file cannot be read, the name is absent or the pattern has no length. The
// pending error is reported.
std::unique_ptr<GroovePattern> LoadGroovePatternByName(const CString& strPath, const CString& strName,
                                                       LONG nResolution);
// The names of the file's patterns in file order (unnamed ones left out) up to the first bad
// record; the pending error is cleared without showing.
std::vector<CString> ListGroovePatternNames(const CString& strPath);
// Every ".grv" file of the groove folder and, recursively, of its subfolders (links to folders
// are not followed), as paths relative to the groove folder, sorted.
std::vector<CString> ListGrooveFiles();

// Stores the pattern in the file, in place of the pattern of the same name or appended, the
// whole file rewritten in the chosen format. A file of a newer version asks first. False, the
// file unchanged, on failure (reported).
bool SaveGroovePattern(const CString& strPath, GroovePattern& pattern, bool bExtended);
// Removes the named pattern, keeping the file's format; the file goes when none remains. False
// when the file or the name is missing or the file cannot be written (reported).
bool DeleteGroovePattern(const CString& strPath, const CString& strName);

struct CGrooveFileProbe
{
    bool bExists = false;
    bool bExtended = false;
    bool bFound = false;   // a pattern of the asked name is there
};
CGrooveFileProbe ProbeGrooveFile(const CString& strPath, const CString& strName);

// For saving in the fixed-record format: refuses a pattern too large for it (message 16422) and
// asks before losing durations and velocities (16423, Cancel refuses).
bool CheckFixedRecordStorable(const GroovePattern& pattern);
