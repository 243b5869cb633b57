#pragma once
// The built-in procedures that reach past the interpreter: text output and message boxes, the
// prompts, waiting, time arithmetic through the song's meter map, the current track, random
// numbers and the inclusion of another script file. Their windows are the host's (IZelHost).
// Thread: user-interface thread, while a program runs.
#include "editing/ScriptLink.h"

class CZelScope;

// Puts every procedure of this library that the keyword table still lacks into the table:
// these, immediate MIDI output, library calls, the event iteration and the command keywords.
// The program's start-up calls it once (StartZelInterpreter); the tests call the same function.
void InstallZelProcedures();

CZelValue ZelRandom(int nWords, char** ppWords, CZelScope& scope);
CZelValue ZelMessage(int nWords, char** ppWords, CZelScope& scope);
CZelValue ZelPause(int nWords, char** ppWords, CZelScope& scope);
CZelValue ZelFormat(int nWords, char** ppWords, CZelScope& scope);
CZelValue ZelBeep(int nWords, char** ppWords, CZelScope& scope);
CZelValue ZelDelay(int nWords, char** ppWords, CZelScope& scope);
CZelValue ZelGetInt(int nWords, char** ppWords, CZelScope& scope);
CZelValue ZelGetWord(int nWords, char** ppWords, CZelScope& scope);
CZelValue ZelGetTime(int nWords, char** ppWords, CZelScope& scope);
CZelValue ZelMeasure(int nWords, char** ppWords, CZelScope& scope);
CZelValue ZelBeat(int nWords, char** ppWords, CZelScope& scope);
CZelValue ZelTick(int nWords, char** ppWords, CZelScope& scope);
CZelValue ZelMakeTime(int nWords, char** ppWords, CZelScope& scope);
CZelValue ZelGetCurrentTrack(int nWords, char** ppWords, CZelScope& scope);
CZelValue ZelSetCurrentTrack(int nWords, char** ppWords, CZelScope& scope);
CZelValue ZelInclude(int nWords, char** ppWords, CZelScope& scope);
