#pragma once
// Song files for the tests that start the real program, written by the test itself or by the
// program's own song-file code, never taken from elsewhere.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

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

// The song in path as the program's song-file code reads it, handed to use; false when it does
// not read.
inline bool UseSongFile(const QString& path, const std::function<void(CSeq&)>& use)
{
    InstallSongFileLink();
    CSeq* pSeq = CSeq::Create();
    CFile in;
    const bool bRead = in.Open(path.toUtf8().constData(), CFile::modeRead)
                       && pSeq->ReadFile(&in, path.toUtf8().constData()) == kWfOk;
    if (bRead)
        use(*pSeq);
    DestroySong(pSeq);
    return bRead;
}

// The song of a MIDI file saved as a work file by the program's own song-file code; change,
// when given, edits the song before it is saved.
inline bool SaveAsWorkFile(const QString& midiPath, const QString& workPath,
                           const std::function<void(CSeq&)>& change = {})
{
    bool bSaved = false;
    UseSongFile(midiPath, [&](CSeq& seq) {
        if (change)
            change(seq);
        seq.SetFileKind(0);
        CFile out;
        bSaved = out.Open(workPath.toUtf8().constData(), CFile::modeCreate | CFile::modeWrite)
                 && seq.WriteFile(&out) == kWfOk;
    });
    return bSaved;
}

// One MTrk chunk's events: song tick and the message's bytes (a meta event with its 0xFF).
using CSmfEvents = std::vector<std::pair<int, QByteArray>>;

inline QByteArray ShortMessage(int nStatus, int nData1, int nData2 = -1)
{
    QByteArray message;
    message.append(static_cast<char>(nStatus));
    message.append(static_cast<char>(nData1));
    if (nData2 >= 0)
        message.append(static_cast<char>(nData2));
    return message;
}

inline void AppendBigEndian(QByteArray& bytes, uint32_t nValue, int nBytes)
{
    for (int i = nBytes - 1; i >= 0; --i)
        bytes.append(static_cast<char>((nValue >> (8 * i)) & 0xFF));
}

inline QByteArray TempoMeta(int nBeatsPerMinute)
{
    QByteArray meta("\xFF\x51\x03", 3);
    AppendBigEndian(meta, 60000000 / nBeatsPerMinute, 3);
    return meta;
}

// A standard MIDI file of nFormat with one chunk per entry of tracks, each chunk's events in
// time order (equal times keep their order).
inline QByteArray SmfBytes(int nFormat, int nTicksPerQuarter, std::vector<CSmfEvents> tracks)
{
    const auto appendVariableLength = [](QByteArray& bytes, uint32_t nValue) {
        QByteArray reversed;
        reversed.append(static_cast<char>(nValue & 0x7F));
        while (nValue >>= 7)
            reversed.append(static_cast<char>((nValue & 0x7F) | 0x80));
        std::reverse(reversed.begin(), reversed.end());
        bytes += reversed;
    };
    QByteArray file("MThd\0\0\0\x06\0", 9);
    file.append(static_cast<char>(nFormat));
    AppendBigEndian(file, static_cast<uint32_t>(tracks.size()), 2);
    AppendBigEndian(file, static_cast<uint32_t>(nTicksPerQuarter), 2);
    for (CSmfEvents& events : tracks) {
        std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        QByteArray chunk;
        int nLast = 0;
        for (const auto& [nTick, message] : events) {
            appendVariableLength(chunk, static_cast<uint32_t>(nTick - nLast));
            chunk += message;
            nLast = nTick;
        }
        chunk += QByteArray("\x00\xFF\x2F\x00", 4);
        file += "MTrk";
        AppendBigEndian(file, static_cast<uint32_t>(chunk.size()), 4);
        file += chunk;
    }
    return file;
}

// A format 1 file at 120 ticks per quarter with one named chunk per name, chunk i holding a
// middle C on channel i + 1 from tick 0 to nNoteEnd.
inline QByteArray NamedNoteTracksSmf(const std::vector<const char*>& names, int nNoteEnd = 480)
{
    std::vector<CSmfEvents> tracks(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        const QByteArray name(names[i]);
        tracks[i].emplace_back(0, QByteArray("\xFF\x03", 2) + static_cast<char>(name.size()) + name);
        tracks[i].emplace_back(0, ShortMessage(0x90 + static_cast<int>(i), 60, 100));
        tracks[i].emplace_back(nNoteEnd, ShortMessage(0x80 + static_cast<int>(i), 60, 0));
    }
    return SmfBytes(1, 120, std::move(tracks));
}
