#pragma once
// Private to platform/ui: the base of the standard controls that show a Qt widget, the text
// helpers the control classes share, and the class behaviour of each family of controls,
// which MakeControlImpl hands out by Win32 class name.
// Thread: user-interface thread.
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

#include "platform/ui/ControlImpl.h"

class QEvent;

QString FromUtf8(LPCTSTR psz);
// WM_GETTEXT's copy: at most cchMax - 1 bytes and a terminator, never half a character.
LRESULT CopyText(const QString& text, WPARAM cchMax, LPARAM lParam);
// WM_GETTEXTLENGTH's answer: the UTF-8 length in bytes.
LRESULT TextLength(const QString& text);
// Edit positions: Win32 code counts bytes of the UTF-8 text, where a multi-line edit's line
// break is the two bytes CR LF (bCrLf); Qt counts UTF-16 units with LF breaks. An offset inside
// a character stands for that character's start.
int QtIndexToOffset(const QString& text, int nIndex, bool bCrLf);
int OffsetToQtIndex(const QString& text, int nOffset, bool bCrLf);
// The text as Win32 code sees it: CR LF breaks when bCrLf.
QString ToWin32Text(const QString& text, bool bCrLf);
// Case-insensitive order and comparison of item texts, as list boxes sort and search.
int CompareItemText(const QString& a, const QString& b);

// Keeps notifications quiet while the control changes itself on a message's request.
class CSilence
{
public:
    explicit CSilence(int& nSilent) : m_nSilent(nSilent) { ++m_nSilent; }
    ~CSilence() { --m_nSilent; }
    CSilence(const CSilence&) = delete;
    CSilence& operator=(const CSilence&) = delete;

private:
    int& m_nSilent;
};

// A control shown by a Qt widget that fills its window.
class CQtControl : public QObject, public CControlImpl
{
public:
    CQtControl(HWND hWnd, QWidget* pHost, QWidget* pInner);
    bool Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& lResult) override;
    void Invalidated(const QRegion& region) override;

protected:
    // The class's own messages; false leaves the message to the common handling.
    virtual bool HandleClass(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& lResult) = 0;
    // The WM_CTLCOLOR* message the control asks its parent before it draws; 0 for none.
    virtual UINT CtlColorMessage() const { return 0; }
    // Asks the parent for the colours and gives them to the Qt widget when they changed.
    void UpdateColours();
    bool eventFilter(QObject* pObject, QEvent* pEvent) override;
    void Watch(QWidget* pWidget);

    // The widget a replayed event goes to: the one the Qt event came to, else the deepest
    // child under the point.
    QWidget* MouseTarget(const QPoint& ptClient) const;
    QWidget* KeyTarget() const;
    void Send(QWidget* pTarget, QEvent* pEvent);
    void ReplayMouse(UINT message, WPARAM wParam, LPARAM lParam);
    void ReplayKey(UINT message);
    void ReplayChar(UINT nChar);
    QPointer<QWidget> m_pHost;
    QPointer<QWidget> m_pInner;
    int m_nSilent = 0;                  // notifications are off while above 0

private:
    struct CColours
    {
        COLORREF crText = 0;
        COLORREF crBrush = 0;
        bool bBrush = false;        // false: the default look
        bool operator==(const CColours&) const = default;
    };

    HFONT m_hFont = nullptr;
    CColours m_colours;                 // last given to the Qt widget
    QPalette m_defaultPalette;          // the Qt widget's own
    QPointer<QWidget> m_pTarget;        // the widget the filtered event came to
    QEvent* m_pFiltered = nullptr;      // the Qt event being turned into messages
    bool m_bReplaying = false;
};

// The families, each for its Win32 class; dwStyle picks the kind within it.
std::unique_ptr<CControlImpl> MakeButtonImpl(HWND hWnd, DWORD dwStyle, QWidget* pHost);
std::unique_ptr<CControlImpl> MakeEditImpl(HWND hWnd, DWORD dwStyle, QWidget* pHost);
std::unique_ptr<CControlImpl> MakeStaticImpl(HWND hWnd, DWORD dwStyle, QWidget* pHost);
std::unique_ptr<CControlImpl> MakeComboBoxImpl(HWND hWnd, DWORD dwStyle, QWidget* pHost);
std::unique_ptr<CControlImpl> MakeListBoxImpl(HWND hWnd, DWORD dwStyle, QWidget* pHost);
std::unique_ptr<CControlImpl> MakeSliderImpl(HWND hWnd, DWORD dwStyle, QWidget* pHost);
std::unique_ptr<CControlImpl> MakeSpinImpl(HWND hWnd, DWORD dwStyle, QWidget* pHost);
std::unique_ptr<CControlImpl> MakeProgressImpl(HWND hWnd, DWORD dwStyle, QWidget* pHost);
