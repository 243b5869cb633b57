#pragma once
// A panel's body as bytes, and bytes read as a body, for the panel-file tests and fuzz target.
#include <string>

#include "panels/Panel.h"
#include "platform/base/CMemFile.h"

// Empty when the body cannot be written.
inline std::string BodyBytes(CPanel& panel)
{
    CMemFile file;
    if (!panel.WriteBody(file))
        return {};
    std::string bytes(static_cast<std::size_t>(file.GetLength()), '\0');
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

inline BOOL ReadBodyBytes(CPanel& panel, const std::string& bytes, CPanel::EReadMode mode)
{
    CMemFile file(reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())),
                  static_cast<UINT>(bytes.size()));
    return panel.ReadBody(file, bytes.size(), mode);
}
