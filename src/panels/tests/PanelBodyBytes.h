#pragma once
// What a memory file holds, a panel's body as bytes, and bytes read as a body, for the panel
// tests, their fuzz target and the panel-file decoder's program.
#include <string>

#include "panels/Panel.h"
#include "platform/base/CMemFile.h"

// Everything written into the file.
inline std::string FileBytes(CMemFile& file)
{
    std::string bytes(static_cast<std::size_t>(file.GetLength()), '\0');
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

// Empty when the body cannot be written.
inline std::string BodyBytes(CPanel& panel)
{
    CMemFile file;
    return panel.WriteBody(file) ? FileBytes(file) : std::string();
}

inline BOOL ReadBodyBytes(CPanel& panel, const std::string& bytes, CPanel::EReadMode mode)
{
    CMemFile file(reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())),
                  static_cast<UINT>(bytes.size()));
    return panel.ReadBody(file, bytes.size(), mode);
}
