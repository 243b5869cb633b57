/*
 * Turns the raw bytes of a file-drop block into UTF-8 names, and tells by its extension whether a
 * path is a project. ParseDroppedFileNames checks the header first, then walks the names until an
 * empty one or the end of the block; wide names are decoded from UTF-16 and pass through
 * AppendUtf8 one character at a time. The extension check works on a single path and shares no
 * state with the parser.
 */
#include "shell/DroppedFiles.h"

#include "fileio/ByteOrder.h"
#include "shell/ProjectFileNames.h"

namespace {

constexpr std::size_t kHeaderSize = 20;

// The first byte carries the sequence length and the top bits, each later byte six more bits: 0xE9
// becomes 0xC3 (0xC0 | 3) and 0xA9 (0x80 | 0x29).
void AppendUtf8(CString& strText, unsigned nCode)
{
    if (nCode < 0x80) {
        strText += static_cast<char>(nCode);
    } else if (nCode < 0x800) {
        strText += static_cast<char>(0xC0 | (nCode >> 6));
        strText += static_cast<char>(0x80 | (nCode & 0x3F));
    } else if (nCode < 0x10000) {
        strText += static_cast<char>(0xE0 | (nCode >> 12));
        strText += static_cast<char>(0x80 | ((nCode >> 6) & 0x3F));
        strText += static_cast<char>(0x80 | (nCode & 0x3F));
    } else {
        strText += static_cast<char>(0xF0 | (nCode >> 18));
        strText += static_cast<char>(0x80 | ((nCode >> 12) & 0x3F));
        strText += static_cast<char>(0x80 | ((nCode >> 6) & 0x3F));
        strText += static_cast<char>(0x80 | (nCode & 0x3F));
    }
}

} // namespace

std::vector<CString> ParseDroppedFileNames(const BYTE* pBlock, std::size_t nSize)
{
    std::vector<CString> names;
    if (!pBlock || nSize < kHeaderSize)
        return names;
    const std::size_t nOffset = LoadLittleEndian(pBlock, 4);
    const bool bWide = LoadLittleEndian(pBlock + 16, 4) != 0;
    // Names may not start inside the header or at the block's end; past this check the first read
    // is within the block.
    if (nOffset < kHeaderSize || nOffset >= nSize)
        return names;
    std::size_t i = nOffset;
    while (i < nSize) {
        CString strName;
        if (bWide) {
            // A unit needs two bytes. A single byte left at the end is not read: the name then
            // stays empty and the outer loop stops.
            while (i + 1 < nSize) {
                unsigned nUnit = pBlock[i] | pBlock[i + 1] << 8;
                i += 2;
                if (nUnit == 0)
                    break;
                if (nUnit >= 0xD800 && nUnit < 0xDC00 && i + 1 < nSize) {
                    const unsigned nLow = pBlock[i] | pBlock[i + 1] << 8;
                    if (nLow >= 0xDC00 && nLow < 0xE000) {
                        // Joins a surrogate pair: 0xD83D and 0xDE00 give 0x10000 + (0x3D << 10) +
                        // 0x200 = 0x1F600.
                        nUnit = 0x10000 + ((nUnit - 0xD800) << 10) + (nLow - 0xDC00);
                        i += 2;
                    }
                }
                AppendUtf8(strName, nUnit);
            }
        } else {
            while (i < nSize && pBlock[i] != 0)
                strName += static_cast<char>(pBlock[i++]);
            // Steps over the zero; without a final zero this goes one past nSize, which also ends
            // the outer loop.
            ++i;
        }
        if (strName.IsEmpty())
            break;
        names.push_back(strName);
    }
    return names;
}

BOOL IsDroppableProjectFile(const char* pszPath)
{
    for (const char* pszExtension : {".wrk", ".mid", ".mff", ".bun"}) {
        if (EndsWithNoCase(pszPath, pszExtension))
            return TRUE;
    }
    return FALSE;
}
