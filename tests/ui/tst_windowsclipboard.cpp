// The copy on Windows against the real clipboard, with the system's refusals stood in for where
// Windows cannot be made to refuse.

#include "toolkit.h"
#include "windowsclipboard.h"

#include <QtTest>

#include <cstring>
#include <cwchar>
#include <string>

namespace {

// What the clipboard holds as Unicode text, with the count of characters its memory holds.
struct Held {
    std::wstring text;
    std::size_t capacity = 0;
    bool any = false;
};

Held held() {
    Held h;
    if (!OpenClipboard(nullptr)) {
        qWarning("cannot open the clipboard to read it");
        return h;
    }
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        h.any = true;
        h.capacity = GlobalSize(data) / sizeof(wchar_t);
        if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
            h.text.assign(chars, wcsnlen(chars, h.capacity));
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return h;
}

HANDLE WINAPI refuse(UINT, HANDLE) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
}

// Another program that takes the clipboard the moment the copy lets it go.
BOOL WINAPI closeAndBeOvertaken() {
    const BOOL closed = CloseClipboard();
    static const HWND other = CreateWindowExW(0, L"STATIC", L"other program", 0, 0, 0, 0, 0,
                                              HWND_MESSAGE, nullptr, nullptr, nullptr);
    if (OpenClipboard(other)) {
        EmptyClipboard();
        const wchar_t theirs[] = L"theirs";
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, sizeof theirs);
        std::memcpy(GlobalLock(memory), theirs, sizeof theirs);
        GlobalUnlock(memory);
        SetClipboardData(CF_UNICODETEXT, memory);
        CloseClipboard();
    }
    return closed;
}

QString failureOf(const std::wstring& text, const windowsclipboard::SystemCalls& calls) {
    try {
        windowsclipboard::putText(text, windowsclipboard::ownerWindow(), calls);
    } catch (const demo::ToolkitError& failure) {
        return QString::fromUtf8(failure.what());
    }
    return QString();
}

} // namespace

class WindowsClipboardTest : public QObject {
    Q_OBJECT
private slots:
    // The text as CF_UNICODETEXT with its terminating NUL, the program's window its owner.
    void putsUnicodeTextWithItsNul() {
        const std::wstring text =
            L"  randomize;\r\n  m[x] := random(4)+2;\r\n\x0441\x0443\x043c\r\n";
        QCOMPARE(failureOf(text, {}), QString());
        const Held h = held();
        QVERIFY(h.any);
        QVERIFY(h.text == text);
        QVERIFY2(h.capacity >= text.size() + 1, qPrintable(QString::number(h.capacity)));
        QCOMPARE(GetClipboardOwner(), windowsclipboard::ownerWindow());
    }

    // Opened and emptied, the clipboard takes no text: the copy says the system is short of
    // resources, and the clipboard is left empty and closed.
    void aRefusalLeavesItEmpty() {
        QCOMPARE(failureOf(L"before", {}), QString());
        windowsclipboard::SystemCalls calls;
        calls.setData = refuse;
        QCOMPARE(failureOf(L"the listing", calls), QString("Out of system resources"));
        QCOMPARE(CountClipboardFormats(), 0);
        QVERIFY(!held().any);
        QVERIFY2(OpenClipboard(nullptr), "the copy left the clipboard open");
        CloseClipboard();
    }

    // What another program does with the clipboard after a copy is no failure of the copy.
    void anotherProgramTakingItAfterwardsIsNoFailure() {
        windowsclipboard::SystemCalls calls;
        calls.close = closeAndBeOvertaken;
        QCOMPARE(failureOf(L"the listing", calls), QString());
        QVERIFY(held().text == L"theirs");
    }

    // Held open throughout: the system's own words for it, after a short wait.
    void heldOpenSaysWhy() {
        windowsclipboard::SystemCalls calls;
        calls.open = [](HWND) -> BOOL {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        };
        QCOMPARE(failureOf(L"the listing", calls),
                 "Cannot open clipboard: " +
                     QString::fromStdString(windowsclipboard::systemText(ERROR_ACCESS_DENIED)));
    }
};

QTEST_MAIN(WindowsClipboardTest)
#include "tst_windowsclipboard.moc"
