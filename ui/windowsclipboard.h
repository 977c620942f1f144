#pragma once

// The Windows clipboard, written through the Win32 API rather than Qt's OLE clipboard: a copy
// opens it, empties it and puts the text, so that a refusal leaves it empty and is told apart
// from a clipboard another program holds open.

#include <string>

#include <windows.h>

namespace windowsclipboard {

// The calls a copy makes. A test stands in for a refusing system through them.
struct SystemCalls {
    BOOL(WINAPI* open)(HWND) = OpenClipboard;
    BOOL(WINAPI* empty)() = EmptyClipboard;
    HANDLE(WINAPI* setData)(UINT, HANDLE) = SetClipboardData;
    BOOL(WINAPI* close)() = CloseClipboard;
};

// Replaces the clipboard's content with text as CF_UNICODETEXT, NUL included, owned by owner.
// Throws demo::ToolkitError: "Cannot open clipboard: <the system's text>" when it stays held
// open by another program, "Out of system resources" when it takes no text (it is then empty).
void putText(const std::wstring& text, HWND owner, const SystemCalls& calls = {});

// A message-only window of this thread, to own what the program puts on the clipboard.
HWND ownerWindow();

// The system's text for an error code, without its line end.
std::string systemText(DWORD code);

} // namespace windowsclipboard
