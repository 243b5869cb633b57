#pragma once
// The text form shared by the definitions file and the assignments file: 8-bit text in the
// ANSI code page with CR LF line ends on disk, read back as the files were always read (CR LF
// taken as one line end; for the definitions, lines in pieces of at most 255 bytes of the
// file, each piece a line of its own). Conversion to the program's UTF-8 is the caller's, per
// piece, so that the pieces count the file's bytes.
// Thread: objects of their own.
#include <string>
#include <string_view>

#include "platform/base/Types.h"

class CDefinitionsText
{
public:
    enum EPieces
    {
        kPiecesOf255,   // the definitions file's reader
        kWholeLines,    // the assignments file's: a long title still reads back whole
    };
    CDefinitionsText(std::string_view bytes, EPieces pieces);

    // The next line or piece, without its line end; false at the end of the text.
    bool NextLine(std::string_view& line);
    // Back to the first line, for readers that pass over the text twice.
    void Rewind() { m_nPos = 0; }

private:
    std::string m_text;   // the file's bytes with every CR LF made LF
    size_t m_nPos = 0;
    EPieces m_pieces;
};

// A file's new text, built in UTF-8 with LF line ends and written in the file's form in one
// piece through the atomic file: a failed write leaves the previous file as it was.
class CDefinitionsWriter
{
public:
    // Appends text, every LF becoming CR LF and the rest the ANSI code page.
    void Write(std::string_view utf8);
    void Line(std::string_view utf8);
    // 1 when the target now holds the text; 0, the target unchanged, when it cannot be written.
    BOOL Commit(const char* pszPath) const;

private:
    std::string m_bytes;
};
