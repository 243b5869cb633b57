#pragma once
// Text rules of song files: the code page of the texts of MIDI files' meta events and of work
// files, line breaks of texts moved into the song notes, and the lyric syllable style in which a
// hyphen continues a word and a blank ends it.
// Thread: pure functions.
#include <string>
#include <string_view>
#include <vector>

// A song file's text (ANSI code page) as the song keeps it (UTF-8). A byte the code page gives
// no character becomes the character of the same number (0x98 U+0098), as the files' own
// system reads it, so that TextToFile gives the same byte back and nothing read is lost.
std::string TextFromFile(std::string_view bytes);
// The reverse: UTF-8 in the ANSI code page; a character it lacks is '?' unless it stands for a
// byte the code page leaves undefined (TextFromFile), which is written as that byte.
std::string TextToFile(std::string_view utf8);

// Every lone carriage return or line feed becomes "\r\n"; a pair of one of each, in either
// order, becomes one "\r\n".
std::string NormalizeLineBreaks(std::string_view text);
// A syllable as a file in the hyphen style holds it, as the song keeps it: hyphens removed; a
// final line feed stays, a final carriage return becomes a line feed, a final blank goes, and
// a syllable that ends otherwise continues its word ("-" appended).
std::string LyricFromFile(std::string_view text);
// The reverse: the syllable up to its first hyphen (dropped) or break or blank (one blank),
// at most 255 characters, then "\r" for the first line break after it and "\n" for each
// further one. Each string is one lyric meta event.
std::vector<std::string> LyricToFile(std::string_view text);
