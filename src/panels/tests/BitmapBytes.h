#pragma once
// Bitmap files assembled byte by byte for the panel tests: a 14-byte file header, a 40-byte
// info header, a grey colour table for up to 8 bits, and bottom-up rows padded to 4 bytes.
#include <cstdint>
#include <string>

inline void AppendLe(std::string& bytes, std::uint32_t n, int nSize)
{
    for (int i = 0; i < nSize; ++i)
        bytes.push_back(static_cast<char>(n >> (8 * i)));
}

// Each pixel takes the value (x + y) masked to the bit depth (for 24 bits, x, y and x ^ y).
inline std::string MakeBitmapFile(int nBits, int nWidth, int nHeight)
{
    const int nColors = nBits <= 8 ? 1 << nBits : 0;
    const int nRowBytes = (nBits * nWidth + 31) / 32 * 4;
    const int nImageBytes = nRowBytes * nHeight;
    const int nPixelsAt = 14 + 40 + 4 * nColors;
    std::string bytes = "BM";
    AppendLe(bytes, static_cast<std::uint32_t>(nPixelsAt + nImageBytes), 4);
    AppendLe(bytes, 0, 4);
    AppendLe(bytes, static_cast<std::uint32_t>(nPixelsAt), 4);
    AppendLe(bytes, 40, 4);
    AppendLe(bytes, static_cast<std::uint32_t>(nWidth), 4);
    AppendLe(bytes, static_cast<std::uint32_t>(nHeight), 4);
    AppendLe(bytes, 1, 2);
    AppendLe(bytes, static_cast<std::uint32_t>(nBits), 2);
    AppendLe(bytes, 0, 4);
    AppendLe(bytes, static_cast<std::uint32_t>(nImageBytes), 4);
    AppendLe(bytes, 2835, 4);
    AppendLe(bytes, 2835, 4);
    AppendLe(bytes, static_cast<std::uint32_t>(nColors), 4);
    AppendLe(bytes, 0, 4);
    for (int i = 0; i < nColors; ++i) {
        const auto grey = static_cast<std::uint32_t>(i * 255 / (nColors - 1));
        AppendLe(bytes, grey | grey << 8 | grey << 16, 4);
    }
    for (int y = 0; y < nHeight; ++y) {
        std::string row(static_cast<std::size_t>(nRowBytes), '\0');
        for (int x = 0; x < nWidth; ++x) {
            if (nBits == 24) {
                row[static_cast<std::size_t>(3 * x)] = static_cast<char>(x);
                row[static_cast<std::size_t>(3 * x + 1)] = static_cast<char>(y);
                row[static_cast<std::size_t>(3 * x + 2)] = static_cast<char>(x ^ y);
                continue;
            }
            const int nValue = (x + y) & ((1 << nBits) - 1);
            const int nBit = x * nBits;
            const int nShift = 8 - nBits - nBit % 8;
            row[static_cast<std::size_t>(nBit / 8)] |= static_cast<char>(nValue << nShift);
        }
        bytes += row;
    }
    return bytes;
}
