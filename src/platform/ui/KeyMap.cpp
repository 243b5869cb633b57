/*
 * Turns Qt key events into virtual keys, scan codes and characters, and holds the one process-wide
 * key state that GetKeyState and GetAsyncKeyState read. KeyStrokeOf names the key first; its
 * virtual key is then what CharOf and IsSystemKey expect beside the same event. RecordKeyState is
 * what presses and releases keys in the state, and the handler connected by
 * ForgetKeysOnActiveWindowChange clears held keys when another window becomes active. Virtual keys
 * index arrays of 256 entries, so the functions that take one from outside check its range.
 */
#include "platform/ui/KeyMap.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWindow>

#include <array>
#include <cctype>
#include <string>
#include <unordered_map>

namespace {

// Indexed by virtual key. down is the present position, toggled flips on each fresh press, and
// pressedSinceAsked stays set until GetAsyncKeyState reads it.
struct CKeyState
{
    std::array<bool, 256> down{};
    std::array<bool, 256> toggled{};
    std::array<bool, 256> pressedSinceAsked{};
};

CKeyState& KeyState()
{
    static CKeyState state;
    return state;
}

// Keys whose virtual key does not follow from their Qt code arithmetically. Shifted symbols
// map to the key that makes them on the US layout, as virtual keys name keys, not characters.
const std::unordered_map<int, UINT>& KeyTable()
{
    static const std::unordered_map<int, UINT> kTable = {
        {Qt::Key_Backspace, VK_BACK}, {Qt::Key_Tab, VK_TAB}, {Qt::Key_Backtab, VK_TAB},
        {Qt::Key_Clear, VK_CLEAR}, {Qt::Key_Return, VK_RETURN}, {Qt::Key_Enter, VK_RETURN},
        {Qt::Key_Shift, VK_SHIFT}, {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU},
        {Qt::Key_AltGr, VK_MENU}, {Qt::Key_Pause, VK_PAUSE}, {Qt::Key_CapsLock, VK_CAPITAL},
        {Qt::Key_Escape, VK_ESCAPE}, {Qt::Key_Space, VK_SPACE}, {Qt::Key_PageUp, VK_PRIOR},
        {Qt::Key_PageDown, VK_NEXT}, {Qt::Key_End, VK_END}, {Qt::Key_Home, VK_HOME},
        {Qt::Key_Left, VK_LEFT}, {Qt::Key_Up, VK_UP}, {Qt::Key_Right, VK_RIGHT},
        {Qt::Key_Down, VK_DOWN}, {Qt::Key_Print, VK_SNAPSHOT}, {Qt::Key_Insert, VK_INSERT},
        {Qt::Key_Delete, VK_DELETE}, {Qt::Key_Help, VK_HELP}, {Qt::Key_Meta, VK_LWIN},
        {Qt::Key_Super_L, VK_LWIN}, {Qt::Key_Super_R, VK_RWIN}, {Qt::Key_Menu, VK_APPS},
        {Qt::Key_NumLock, VK_NUMLOCK}, {Qt::Key_ScrollLock, VK_SCROLL},
        {Qt::Key_Semicolon, VK_OEM_1}, {Qt::Key_Colon, VK_OEM_1},
        {Qt::Key_Equal, VK_OEM_PLUS}, {Qt::Key_Plus, VK_OEM_PLUS},
        {Qt::Key_Comma, VK_OEM_COMMA}, {Qt::Key_Less, VK_OEM_COMMA},
        {Qt::Key_Minus, VK_OEM_MINUS}, {Qt::Key_Underscore, VK_OEM_MINUS},
        {Qt::Key_Period, VK_OEM_PERIOD}, {Qt::Key_Greater, VK_OEM_PERIOD},
        {Qt::Key_Slash, VK_OEM_2}, {Qt::Key_Question, VK_OEM_2},
        {Qt::Key_QuoteLeft, VK_OEM_3}, {Qt::Key_AsciiTilde, VK_OEM_3},
        {Qt::Key_BracketLeft, VK_OEM_4}, {Qt::Key_BraceLeft, VK_OEM_4},
        {Qt::Key_Backslash, VK_OEM_5}, {Qt::Key_Bar, VK_OEM_5},
        {Qt::Key_BracketRight, VK_OEM_6}, {Qt::Key_BraceRight, VK_OEM_6},
        {Qt::Key_Apostrophe, VK_OEM_7}, {Qt::Key_QuoteDbl, VK_OEM_7},
        {Qt::Key_Exclam, '1'}, {Qt::Key_At, '2'}, {Qt::Key_NumberSign, '3'},
        {Qt::Key_Dollar, '4'}, {Qt::Key_Percent, '5'}, {Qt::Key_AsciiCircum, '6'},
        {Qt::Key_Ampersand, '7'}, {Qt::Key_Asterisk, '8'}, {Qt::Key_ParenLeft, '9'},
        {Qt::Key_ParenRight, '0'},
    };
    return kTable;
}

// The numeric pad's own keys, told apart by Qt's keypad modifier.
UINT KeypadKey(int nKey)
{
    // With the keypad modifier Qt::Key_7 becomes VK_NUMPAD0 + 7. A result of 0, as for pad Enter
    // or a pad arrow, sends KeyStrokeOf on to the ordinary mapping.
    if (nKey >= Qt::Key_0 && nKey <= Qt::Key_9)
        return VK_NUMPAD0 + static_cast<UINT>(nKey - Qt::Key_0);
    switch (nKey) {
    case Qt::Key_Asterisk: return VK_MULTIPLY;
    case Qt::Key_Plus: return VK_ADD;
    case Qt::Key_Minus: return VK_SUBTRACT;
    case Qt::Key_Period:
    case Qt::Key_Comma: return VK_DECIMAL;
    case Qt::Key_Slash: return VK_DIVIDE;
    default: return 0;
    }
}

// Mouse buttons and the modifiers are left alone: every mouse event brings them up to date from
// the event itself, a press that activates a window must still read as held, and a modifier held
// on into the new window stays down.
bool FollowsEveryMouseEvent(UINT nVirtKey)
{
    return nVirtKey == VK_LBUTTON || nVirtKey == VK_RBUTTON || nVirtKey == VK_MBUTTON || nVirtKey == VK_SHIFT
        || nVirtKey == VK_CONTROL || nVirtKey == VK_MENU;
}

void ForgetKeysHeld()
{
    CKeyState& state = KeyState();
    // Only down is cleared. The toggles and the pressed-since-asked marks outlive a change of
    // window.
    for (UINT nVirtKey = 0; nVirtKey < state.down.size(); ++nVirtKey) {
        if (!FollowsEveryMouseEvent(nVirtKey))
            state.down[nVirtKey] = false;
    }
}

bool IsNavigationKey(UINT nVirtKey)
{
    // VK_PRIOR to VK_DOWN is one unbroken run: Page Up, Page Down, End, Home and the four arrows.
    return (nVirtKey >= VK_PRIOR && nVirtKey <= VK_DOWN) || nVirtKey == VK_INSERT
        || nVirtKey == VK_DELETE;
}

} // namespace

CKeyStroke KeyStrokeOf(const QKeyEvent& event)
{
    const int nKey = event.key();
    const bool bKeypad = event.modifiers().testFlag(Qt::KeypadModifier);
    CKeyStroke stroke;
    // The pad is tried first, because its digits carry the same Qt codes as the top row and would
    // otherwise become '0' to '9'.
    if (bKeypad)
        stroke.nVirtKey = KeypadKey(nKey);
    if (!stroke.nVirtKey) {
        if (nKey >= Qt::Key_A && nKey <= Qt::Key_Z)
            stroke.nVirtKey = 'A' + static_cast<UINT>(nKey - Qt::Key_A);
        else if (nKey >= Qt::Key_0 && nKey <= Qt::Key_9)
            stroke.nVirtKey = '0' + static_cast<UINT>(nKey - Qt::Key_0);
        else if (nKey >= Qt::Key_F1 && nKey <= Qt::Key_F24)
            stroke.nVirtKey = VK_F1 + static_cast<UINT>(nKey - Qt::Key_F1);
        else if (auto it = KeyTable().find(nKey); it != KeyTable().end())
            stroke.nVirtKey = it->second;
    }
    // The same arrow is extended when it comes from the separate block and not when it comes from
    // the pad, while Enter and slash are extended only on the pad.
    stroke.bExtended = (IsNavigationKey(stroke.nVirtKey) && !bKeypad)
        || (bKeypad && (nKey == Qt::Key_Enter || nKey == Qt::Key_Slash))
        || nKey == Qt::Key_AltGr;
    // X11 key codes are the kernel's codes plus 8, and those are the PC scan codes.
    const quint32 nNative = event.nativeScanCode();
    // A native code of 50 gives 42; codes of 8 or less give 0.
    stroke.nScanCode = nNative > 8 ? ((nNative - 8) & 0xFF) : 0;
    return stroke;
}

UINT CharOf(const QKeyEvent& event, UINT nVirtKey)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    const bool bCtrl = modifiers.testFlag(Qt::ControlModifier);
    const bool bAlt = modifiers.testFlag(Qt::AltModifier);
    // These keys are settled by their virtual key, before the event's text is looked at.
    switch (nVirtKey) {
    case VK_BACK: return 0x08;
    case VK_TAB: return 0x09;
    // Ctrl+Enter types a line feed, as on the system the program comes from.
    case VK_RETURN: return bCtrl && !bAlt ? 0x0A : 0x0D;
    case VK_ESCAPE: return 0x1B;
    case VK_DELETE: return 0;
    default: break;
    }
    // Ctrl+A gives 1 and Ctrl+Z gives 26. Ctrl together with Alt skips this block, so characters
    // typed with that pair still come from the text.
    if (bCtrl && !bAlt) {
        if (nVirtKey >= 'A' && nVirtKey <= 'Z')
            return nVirtKey - 'A' + 1;
        switch (nVirtKey) {
        case VK_OEM_4: return 0x1B;
        case VK_OEM_5: return 0x1C;
        case VK_OEM_6: return 0x1D;
        case VK_SPACE: return ' ';
        default: return 0;
        }
    }
    const QString text = event.text();
    if (text.isEmpty())
        return 0;
    // The first whole code point is taken, so a character outside the basic plane is not split
    // into surrogates. Control characters and 0x7F count as no character.
    const char32_t ch = text.toUcs4().value(0);
    return ch >= 0x20 && ch != 0x7F ? static_cast<UINT>(ch) : 0;
}

bool IsSystemKey(const QKeyEvent& event, UINT nVirtKey)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    // These two are system keys without the Alt modifier being set; Ctrl turns them back into
    // ordinary ones.
    if (nVirtKey == VK_F10 || nVirtKey == VK_MENU)
        return !modifiers.testFlag(Qt::ControlModifier);
    return modifiers.testFlag(Qt::AltModifier) && !modifiers.testFlag(Qt::ControlModifier);
}

void RecordKeyState(UINT nVirtKey, bool bDown)
{
    if (nVirtKey >= 256)
        return;
    CKeyState& state = KeyState();
    // Auto-repeat reports a held key as down again and again. Only the change from up to down
    // counts, so holding Caps Lock flips its toggle once.
    if (bDown && !state.down[nVirtKey]) {
        state.toggled[nVirtKey] = !state.toggled[nVirtKey];
        state.pressedSinceAsked[nVirtKey] = true;
    }
    state.down[nVirtKey] = bDown;
}

void ForgetKeysOnActiveWindowChange()
{
    // The pointer clears itself when the application object is destroyed, so a later application
    // object is connected afresh.
    static QPointer<QGuiApplication> s_pFollowed;
    if (!qGuiApp || s_pFollowed == qGuiApp)
        return;
    s_pFollowed = qGuiApp;
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, qGuiApp, [](QWindow* pActive) {
        // A menu has the keys only while it is open and gives them back to the window it came
        // from: the menu key held to open it is still held there.
        static QPointer<QWindow> s_pLastActive;
        // A popup is skipped without being remembered, so when the focus returns to the window
        // that opened it, that window still equals s_pLastActive and its keys stay held.
        if ((pActive && pActive->type() == Qt::Popup) || pActive == s_pLastActive)
            return;
        s_pLastActive = pActive;
        ForgetKeysHeld();
    });
}

void ReleaseAllKeysForTest()
{
    KeyState() = CKeyState();
}

bool IsContextMenuKey(UINT message, WPARAM wParam)
{
    // Shift+F10 without Ctrl. F10 arrives as WM_SYSKEYDOWN even without Alt, as IsSystemKey
    // decides.
    return message == WM_SYSKEYDOWN && wParam == VK_F10 && GetKeyState(VK_SHIFT) < 0 && GetKeyState(VK_CONTROL) >= 0;
}

SHORT GetKeyState(int nVirtKey)
{
    if (nVirtKey < 0 || nVirtKey >= 256)
        return 0;
    const CKeyState& state = KeyState();
    int nResult = state.down[nVirtKey] ? 0x8000 : 0;
    if (state.toggled[nVirtKey])
        nResult |= 1;
    // 0x8000 becomes the sign bit of SHORT, which is why callers test a held key with a result
    // below 0.
    return static_cast<SHORT>(nResult);
}

SHORT GetAsyncKeyState(int nVirtKey)
{
    if (nVirtKey < 0 || nVirtKey >= 256)
        return 0;
    CKeyState& state = KeyState();
    int nResult = state.down[nVirtKey] ? 0x8000 : 0;
    if (state.pressedSinceAsked[nVirtKey])
        nResult |= 1;
    // Reading uses the mark up: a second call without a new press in between has bit 0 clear.
    state.pressedSinceAsked[nVirtKey] = false;
    return static_cast<SHORT>(nResult);
}

char32_t RussianLetterOfKey(char32_t chChar)
{
    // The two strings are parallel, so they must keep the same length and order: 'Q' is lowered to
    // 'q', found at 0, and gives the first Russian letter.
    static const std::u32string kLatin = U"qwertyuiop[]asdfghjkl;'zxcvbnm,.`";
    static const std::u32string kRussian = U"йцукенгшщзхъфывапролджэячсмитьбюё";
    const char32_t chLower = chChar < 0x80 ? static_cast<char32_t>(std::tolower(static_cast<int>(chChar))) : chChar;
    const size_t nAt = kLatin.find(chLower);
    return nAt == std::u32string::npos ? 0 : kRussian[nAt];
}
