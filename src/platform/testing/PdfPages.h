#pragma once
// For tests of printing: a PDF file read back by poppler's tools, independent of the code that
// wrote it, as text (pdftotext) and as a picture of a page (pdftoppm).
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

// What pdftotext reads from the file, with its options ("-layout", "-bbox").
inline std::string PdfText(const char* pszOptions, const std::string& strPdf)
{
    std::string text;
    if (FILE* pPipe = popen(("pdftotext " + std::string(pszOptions) + " '" + strPdf + "' - 2>/dev/null").c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pPipe)) > 0)
            text.append(buffer, n);
        pclose(pPipe);
    }
    return text;
}

// A grey picture of part of a page: nWidth x nHeight pixels from (x, y) at nDpi, row by row
// from the top, 0 black to 255 white.
struct CPdfPicture
{
    int nWidth = 0;
    int nHeight = 0;
    std::vector<unsigned char> pixels;
    unsigned char At(int x, int y) const { return pixels[static_cast<size_t>(y) * nWidth + x]; }
};

// Page nPage rendered by pdftoppm; an empty picture when it could not be read.
inline CPdfPicture RenderPdfPage(const std::string& strPdf, int nPage, int nDpi, int x, int y, int nWidth, int nHeight)
{
    std::ostringstream command;
    command << "pdftoppm -gray -singlefile -f " << nPage << " -l " << nPage << " -r " << nDpi << " -x " << x
            << " -y " << y << " -W " << nWidth << " -H " << nHeight << " '" << strPdf << "' 2>/dev/null";
    CPdfPicture picture;
    FILE* pPipe = popen(command.str().c_str(), "r");
    if (!pPipe)
        return picture;
    std::string bytes;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pPipe)) > 0)
        bytes.append(buffer, n);
    pclose(pPipe);
    // A binary PGM: "P5", width, height and the largest value, each after white space, then
    // one byte per pixel.
    std::istringstream header(bytes);
    std::string strMagic;
    int nMax = 0;
    header >> strMagic >> picture.nWidth >> picture.nHeight >> nMax;
    const auto nStart = static_cast<size_t>(header.tellg()) + 1;
    const auto nSize = static_cast<size_t>(picture.nWidth) * static_cast<size_t>(picture.nHeight);
    if (strMagic != "P5" || nMax != 255 || !header || bytes.size() < nStart + nSize)
        return CPdfPicture();
    picture.pixels.assign(bytes.begin() + static_cast<std::ptrdiff_t>(nStart),
                          bytes.begin() + static_cast<std::ptrdiff_t>(nStart + nSize));
    return picture;
}
