#pragma once
// Any bytes as the data of a drop on the clips pane: as the private format's pane id, and as a
// song payload whose range is read from its last 16 bytes, then once more with a sound range
// appended so that the song reader sees every input. The readers must refuse what is short,
// out of order or unreadable, read nothing past the bytes, and hold exactly the range they
// accepted. Shared by the fuzz target and the test that replays its corpus.
#include <cstddef>
#include <cstdint>

// False when a promise of the readers was broken. *pnSongsRead (may be null) counts the reads
// that made a song, so that a corpus shows it reaches the song reader.
bool RunClipsDropFuzzInput(const uint8_t* pData, size_t nSize, int* pnSongsRead = nullptr);
