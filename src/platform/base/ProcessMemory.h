#pragma once
// How the process's heap treats freed memory. By default the C library hands large freed blocks
// back to the system and moves its thresholds as the program runs, so that a second load of a
// large song pays the page faults of the first again and costs up to twice as much, depending
// on what ran before. The program keeps freed memory instead (up to a bound), which also keeps
// page faults away from the threads that play.
// Thread: call once at start, before other threads run.

// Large blocks come from the heap rather than from their own mappings, and up to 128 MiB of
// free memory at the heap's top stays with the process. False when the library refused.
bool KeepFreedMemoryInProcess();
