#include "widgetviews.h"
#include "windowsclipboard.h"

#include <QString>

#include <cstring>

namespace windowsclipboard {

std::string systemText(DWORD code) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    QString text = length > 0 ? QString::fromWCharArray(buffer, int(length)).trimmed()
                              : QStringLiteral("error %1").arg(code);
    LocalFree(buffer);
    return text.toStdString();
}

HWND ownerWindow() {
    // The clipboard's content outlives its owner window; this one lives as long as the program.
    static const HWND window =
        CreateWindowExW(0, L"STATIC", L"arraydemo clipboard", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                        GetModuleHandleW(nullptr), nullptr);
    return window;
}

void putText(const std::wstring& text, HWND owner, const SystemCalls& calls) {
    // Another program may hold the clipboard for a moment; wait briefly, as Qt's clipboard does,
    // before calling it held.
    DWORD error = 0;
    bool opened = false;
    for (int attempt = 0; attempt < 5 && !opened; ++attempt) {
        opened = calls.open(owner) != 0;
        if (!opened) {
            error = GetLastError();
            Sleep(20);
        }
    }
    if (!opened) {
        throw demo::ToolkitError(demo::cannotOpenClipboard(systemText(error)));
    }
    // Opened: whatever fails from here leaves the clipboard empty, and the system is short of
    // something it does not name.
    const bool emptied = calls.empty() != 0;
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = emptied ? GlobalAlloc(GMEM_MOVEABLE, bytes) : nullptr;
    bool put = false;
    if (memory != nullptr) {
        if (void* target = GlobalLock(memory)) {
            std::memcpy(target, text.c_str(), bytes);
            GlobalUnlock(memory);
            // Once taken, the memory is the system's.
            put = calls.setData(CF_UNICODETEXT, memory) != nullptr;
        }
        if (!put) {
            GlobalFree(memory);
        }
    }
    calls.close();
    if (!put) {
        throw demo::ToolkitError(demo::kOutOfSystemResources);
    }
}

} // namespace windowsclipboard

void SystemClipboard::setText(const std::string& text) {
    windowsclipboard::putText(QString::fromStdString(text).toStdWString(),
                              windowsclipboard::ownerWindow());
}
