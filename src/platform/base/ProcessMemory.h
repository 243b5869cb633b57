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

// The next kLargePageHeapBytes of the heap are advised to be backed by large pages (2 MiB): a
// start that builds a song of many tracks, tens of kilobytes of small objects each, then takes
// its memory with tens of page faults instead of thousands. Call after KeepFreedMemoryInProcess,
// whose trim threshold keeps that stretch with the process. Only advice: false when the system
// or the allocator (a sanitizer's) does not take it, and the heap works the same.
inline constexpr unsigned kLargePageHeapBytes = 64u << 20;
bool BackHeapWithLargePages();
