#pragma once
// Where the printing tests let the print DC write its PDF files: the test's configuration
// folder, which the test main removes at the end.
#include <QByteArray>
#include <QDir>
#include <QString>

inline QString TempPdfPath(const char* szName)
{
    const QByteArray dir = qgetenv("TONVALE_CONFIG_DIR");
    return (dir.isEmpty() ? QDir::tempPath() : QString::fromUtf8(dir)) + QLatin1Char('/') + QLatin1String(szName);
}
