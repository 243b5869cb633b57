#pragma once
// Scripts read from standard input: the way a test or a tool that started the program drives
// it from outside, as the DDE server's execute strings let other programs do. Only with the
// environment variable TONVALE_ZEL_STDIN set to "1" (a program started from a terminal must
// not take the terminal's input): each line then runs as a ZEL program on the active project
// (RunZelText), and the program's result text, or "#BUSY#" when another script runs, is
// written to standard output as one line.
// Thread: started on the user-interface thread; a reader thread of its own waits for the
// lines and hands them to the user-interface thread, where they run.
void StartZelInputChannel();
