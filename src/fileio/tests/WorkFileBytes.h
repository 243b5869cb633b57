#pragma once
// Test support: work files built byte by byte, songs loaded from and saved to memory.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "SeqPtr.h"
#include "model/Seq.h"
#include "platform/base/CMemFile.h"

using Bytes = std::vector<BYTE>;

// Little-endian bytes appended in order.
class CBytes
{
public:
    CBytes& U8(int n) { m_bytes.push_back(static_cast<BYTE>(n)); return *this; }
    CBytes& U16(int n) { return U8(n).U8(n >> 8); }
    CBytes& U32(int64_t n) { return U16(static_cast<int>(n)).U16(static_cast<int>(n >> 16)); }
    CBytes& I64(int64_t n) { return U32(n).U32(n >> 32); }
    CBytes& Raw(const std::string& text)
    {
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
        return *this;
    }
    CBytes& Append(const Bytes& bytes)
    {
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    // A short string of ANSI bytes.
    CBytes& Str(const std::string& ansi) { return U8(static_cast<int>(ansi.size())).Raw(ansi); }
    CBytes& Header(int nVersion = 0x0300) { return Raw("ZENTRICK").U8(0x1A).U16(nVersion); }
    // An id, the body's length and the body.
    CBytes& Chunk(int nId, const CBytes& body)
    {
        U8(nId).U32(static_cast<int64_t>(body.m_bytes.size()));
        return Append(body.m_bytes);
    }
    CBytes& End() { return U8(0xFF); }
    const Bytes& Get() const { return m_bytes; }

private:
    Bytes m_bytes;
};

// A current work file (file version 10) holding the chunks.
inline Bytes CurrentFileWith(const CBytes& chunks)
{
    return CBytes().Header().Chunk(88, CBytes().U32(10)).Append(chunks.Get()).End().Get();
}

// A current work file holding the one chunk.
inline Bytes CurrentFileWith(int nId, const CBytes& body)
{
    return CurrentFileWith(CBytes().Chunk(nId, body));
}

// Loads the bytes into pSeq; answers the status.
inline int LoadBytes(CSeq* pSeq, const Bytes& bytes)
{
    Bytes copy = bytes;
    CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
    return pSeq->ReadFile(&file, nullptr);
}

// What was written to the file, which is left empty.
inline Bytes TakeBytes(CMemFile& file)
{
    const ULONGLONG nLength = file.GetLength();
    BYTE* pData = file.Detach();
    Bytes bytes(pData, pData + nLength);
    free(pData);
    return bytes;
}

// Saves pSeq; *pStatus (when given) gets the status.
inline Bytes SaveBytes(CSeq* pSeq, int* pStatus = nullptr)
{
    CMemFile file;
    const int nStatus = pSeq->WriteFile(&file);
    if (pStatus)
        *pStatus = nStatus;
    return TakeBytes(file);
}

// The body of the first chunk with the id in a saved work file; empty when there is none.
inline Bytes FindChunk(const Bytes& file, int nId)
{
    size_t i = 11;
    while (i + 5 <= file.size() && file[i] != 0xFF) {
        const size_t nLength = file[i + 1] | (file[i + 2] << 8) | (file[i + 3] << 16) |
                               (static_cast<size_t>(file[i + 4]) << 24);
        if (file[i] == nId)
            return Bytes(file.begin() + i + 5, file.begin() + i + 5 + nLength);
        i += 5 + nLength;
    }
    return {};
}
