#pragma once
// How the windows that listen to audio files learn that the preview ended: the player posts
// this message to the window that started it (the number of the media player's notification).
// Thread: the callback may run on the player's device thread; posting is safe there.
#include <functional>

#include "platform/ui/WinDefs.h"

constexpr UINT WM_AUDIO_PREVIEW_ENDED = 0x03B9;

// The end callback for CAudPreviewPlayer::Play that tells hWnd.
inline std::function<void()> PostPreviewEndedTo(HWND hWnd)
{
    return [hWnd] { ::PostMessage(hWnd, WM_AUDIO_PREVIEW_ENDED, 0, 0); };
}
