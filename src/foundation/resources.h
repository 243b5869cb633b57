#pragma once
// The strings the foundation library shows, by id, and the call that registers them with the
// program's resources. The program calls it at start-up; tests that format texts call it first.
#include "platform/base/Types.h"

constexpr UINT IDS_DB_UNIT = 26761;             // " dB", after a decibel number
constexpr UINT IDS_MINUS_INF = 26762;           // "-INF", the level of silence
constexpr UINT IDS_PAN_LEFT = 18265;            // format with the percent left
constexpr UINT IDS_PAN_RIGHT = 18266;           // format with the percent right
constexpr UINT IDS_PAN_CENTRE = 18267;
constexpr UINT IDS_SWITCH_ON = 18268;
constexpr UINT IDS_SWITCH_OFF = 18269;
// Asks whether to create a missing folder; formatted with the folder's path.
constexpr UINT IDS_CREATE_FOLDER_PROMPT = 18090;
// Names of the key signatures: key k (-7..7) has the string IDS_KEYSIG_FIRST + k + 7.
constexpr UINT IDS_KEYSIG_FIRST = 26712;

// Registers the foundation's strings with the program's resources. Harmless when repeated.
void RegisterFoundationResources();
