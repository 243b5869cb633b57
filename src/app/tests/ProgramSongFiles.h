#pragma once
// Song files for the tests that start the real program, written by the test itself or by the
// program's own song-file code, never taken from elsewhere.
#include <QByteArray>
#include <QFile>
#include <QString>

#include "fileio/SongFile.h"
#include "fileio/WorkFileStatus.h"
#include "fileio/tests/DestroySong.h"
#include "model/Seq.h"
#include "platform/base/CFile.h"

inline bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The song of a MIDI file saved as a work file by the program's own song-file code.
inline bool SaveAsWorkFile(const QString& midiPath, const QString& workPath)
{
    InstallSongFileLink();
    CSeq* pSeq = CSeq::Create();
    CFile in;
    bool bSaved = false;
    if (in.Open(midiPath.toUtf8().constData(), CFile::modeRead)
        && pSeq->ReadFile(&in, midiPath.toUtf8().constData()) == kWfOk) {
        pSeq->SetFileKind(0);
        CFile out;
        bSaved = out.Open(workPath.toUtf8().constData(), CFile::modeCreate | CFile::modeWrite)
                 && pSeq->WriteFile(&out) == kWfOk;
    }
    DestroySong(pSeq);
    return bSaved;
}
