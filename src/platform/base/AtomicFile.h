#pragma once
// Whole-file reads, crash-safe whole-file writes and damage reports for the settings stores
// (registry and INI files). A write goes to
// "<name>.tmp" in the same folder, is flushed to the disk and then renamed over the target, so
// a reader, a crash or a full disk sees either the old file or the new one, never a mix.
// Thread: free functions; writes to one target must be serialised by the caller (they share
// the temporary name).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Returns true when the target now holds exactly bytes. On false the target is unchanged, the
// temporary file is removed and errno says why.
bool WriteFileAtomically(const std::string& strPath, std::string_view bytes);

// Reads the whole file into bytes. Returns false (bytes untouched, errno set) when it cannot;
// errno ENOENT means the file does not exist.
bool ReadWholeFile(const std::string& strPath, std::string& bytes);

// Reports on standard error that the given 1-based lines of a settings file were skipped as
// damaged. The stores call it once per load of a damaged file.
void ReportDamagedLines(const std::string& strPath, const std::vector<int>& lines);

// Before the first save that drops damaged lines: keeps the file's original bytes as
// "<name>.damaged" and says so on standard error. False (reported too) when the copy cannot be
// written; the caller then does not save, so nothing is lost.
bool KeepDamagedCopy(const std::string& strPath, std::string_view original);

// Test support: while an object lives, every WriteFileAtomically in the process fails with EIO
// once nFailAfter bytes have reached the temporary file, as a full disk would fail it midway.
class CAtomicWriteFaultForTest
{
public:
    explicit CAtomicWriteFaultForTest(size_t nFailAfter);
    ~CAtomicWriteFaultForTest();
    CAtomicWriteFaultForTest(const CAtomicWriteFaultForTest&) = delete;
    CAtomicWriteFaultForTest& operator=(const CAtomicWriteFaultForTest&) = delete;
};
