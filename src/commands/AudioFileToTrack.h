#pragma once
// An audio file imported into the project at a track number and a time: into the audio tracks
// already there, or into new tracks made for it, as one undo step "Insert Event".
// Thread: user-interface thread.
class CBaseDocument;
class CXTime;

// nTrack beyond the last track means the last; a project without tracks imports into track 0.
// pszPath null or empty asks for the file. A mono file goes into track nTrack when that is an
// unarchived audio track, else into a new track inserted there, named after the file (pan
// centre). A stereo file split into its channels goes into nTrack and the next track when both
// are unarchived audio tracks, else into two new tracks "name(L)" (pan left) and "name(R)"
// (pan right). The first audio in an internally clocked song switches it to the audio clock.
// False when nothing was imported (no file chosen, a file that cannot be read or placed).
bool ImportAudioFileToTrack(CBaseDocument* pDoc, int nTrack, const CXTime& time, const char* pszPath);
