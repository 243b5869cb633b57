#pragma once
// Reads tips one at a time from the tip-of-the-day file. A tip starts after ">" (a line break
// right after it is skipped) and ends at a "<" followed by a line break; text outside the
// markers is ignored. Inside a tip a line break reads as a blank, "\n" as a line break and
// "\p" as a paragraph break (after either, further line breaks of the file are skipped), a
// backslash before anything else stays, and a "<" not followed by a line break is dropped. At
// the end of the file reading starts again at the beginning, so the tips repeat in a cycle and
// a last tip left open continues with the text of the first.
// Thread: one thread at a time. Owns the open file.
#include <cstdio>
#include <string>

class CTipFileReader
{
public:
    CTipFileReader() = default;
    ~CTipFileReader();
    CTipFileReader(const CTipFileReader&) = delete;
    CTipFileReader& operator=(const CTipFileReader&) = delete;

    bool Open(const std::string& strPath);
    bool IsOpen() const { return m_pFile != nullptr; }
    // Byte offset of the next read.
    long Tell() const;
    // False, with the position unknown, when the offset cannot be reached.
    bool Seek(long nOffset);
    // Reads the next tip into strTip, trailing blanks removed. False when the file could not
    // be repositioned at its end; strTip then holds what was read so far.
    bool ReadNext(std::string& strTip);

private:
    // The next byte, wrapping to the start at the end of the file; EOF when the file cannot be
    // repositioned or holds no marker to find.
    int Next();
    int Peek();

    std::FILE* m_pFile = nullptr;
    int m_nWraps = 0;
    bool m_bSeekFailed = false;
};
