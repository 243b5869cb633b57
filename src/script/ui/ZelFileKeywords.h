#pragma once
// The file keywords that change the program's document: FileOpen, FileNew (from a template),
// FileSaveAs (".mid" and ".rmi" choose the standard MIDI kinds), and FileMerge and FileExtract
// over the song clipboard. A project they open or make becomes the script's document.
// Thread: user-interface thread, while a program runs.

// Puts the file keywords' handlers into the keyword table (StartZelInterpreter calls it).
void InstallZelFileKeywords();
