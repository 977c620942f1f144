// Reads what the Windows program shows of itself through the Win32 API, for the Windows test
// script, and prints it as "key value" lines. (Wine keeps menus and window classes per process,
// so the system menu and the class icon are read by the in-process window test instead.)
//   probe window TITLE [SECONDS]   waits for a top-level window of that title, then its frame
//   probe version FILE             the version resource: fixed numbers and every string in it
//   probe manifest FILE            the embedded manifest's text
//   probe clipboard FILE           writes the clipboard's Unicode text to FILE as UTF-8
// Exit status 0 on success, 1 with a message on standard error otherwise.

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

std::string utf8(const wchar_t* text, int length = -1) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(size_t(size > 0 ? size : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), size, nullptr, nullptr);
    if (length < 0 && !out.empty()) {
        out.pop_back(); // the terminating null
    }
    return out;
}

int fail(const char* what) {
    std::fprintf(stderr, "probe: %s (error %lu)\n", what, GetLastError());
    return 1;
}

HWND findWindow(const wchar_t* title, int seconds) {
    for (int waited = 0; waited <= seconds * 10; ++waited) {
        if (HWND hwnd = FindWindowW(nullptr, title)) {
            return hwnd;
        }
        Sleep(100);
    }
    return nullptr;
}

void flag(const char* name, bool on) {
    std::printf("%s %d\n", name, on ? 1 : 0);
}

int window(const wchar_t* title, int seconds) {
    HWND hwnd = findWindow(title, seconds);
    if (hwnd == nullptr) {
        return fail("no window of that title");
    }
    const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
    const LONG_PTR exStyle = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
    flag("thickframe", style & WS_THICKFRAME);
    flag("minimizebox", style & WS_MINIMIZEBOX);
    flag("maximizebox", style & WS_MAXIMIZEBOX);
    flag("dlgframe", style & WS_DLGFRAME);
    flag("sysmenu", style & WS_SYSMENU);
    flag("dlgmodalframe", exStyle & WS_EX_DLGMODALFRAME);
    flag("toolwindow", exStyle & WS_EX_TOOLWINDOW);
    flag("appwindow", exStyle & WS_EX_APPWINDOW);
    flag("owned", GetWindow(hwnd, GW_OWNER) != nullptr);
    flag("visible", IsWindowVisible(hwnd));

    RECT client{};
    GetClientRect(hwnd, &client);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    std::printf("client %ld %ld %ld %ld\n", origin.x, origin.y, client.right, client.bottom);
    RECT outer{};
    GetWindowRect(hwnd, &outer);
    std::printf("outer %ld %ld %ld %ld\n", outer.left, outer.top, outer.right - outer.left,
                outer.bottom - outer.top);
    std::printf("desktop %d %d %d %d\n", GetSystemMetrics(SM_XVIRTUALSCREEN),
                GetSystemMetrics(SM_YVIRTUALSCREEN), GetSystemMetrics(SM_CXVIRTUALSCREEN),
                GetSystemMetrics(SM_CYVIRTUALSCREEN));

    flag("icon-small", SendMessageW(hwnd, WM_GETICON, ICON_SMALL, 0) != 0);
    flag("icon-big", SendMessageW(hwnd, WM_GETICON, ICON_BIG, 0) != 0);
    // The close button: the first point of the title bar, from the top right, that the window
    // says is it.
    bool found = false;
    for (LONG y = outer.top; y < outer.top + 40 && !found; ++y) {
        for (LONG x = outer.right - 1; x > outer.right - 80 && !found; --x) {
            if (SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE) {
                std::printf("closebutton %ld %ld\n", x - 4, y + 4);
                found = true;
            }
        }
    }
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    std::printf("pid %lu\n", pid);
    return 0;
}

// Walks a VS_VERSIONINFO block: each node is a length, a value length, a type, a key and,
// aligned to 32 bits, a value and then its children.
void strings(const BYTE* node, const BYTE* end, const std::wstring& path) {
    while (node + 6 < end) {
        const WORD length = *reinterpret_cast<const WORD*>(node);
        const WORD valueLength = *reinterpret_cast<const WORD*>(node + 2);
        const WORD type = *reinterpret_cast<const WORD*>(node + 4);
        if (length == 0) {
            return;
        }
        const auto* key = reinterpret_cast<const wchar_t*>(node + 6);
        const size_t keyLength = wcslen(key);
        const BYTE* value = node + 6 + (keyLength + 1) * 2;
        value += (4 - (reinterpret_cast<uintptr_t>(value) & 3)) & 3;
        const std::wstring here = path + L"/" + key;
        const BYTE* children = value + (type == 1 ? valueLength * 2 : valueLength);
        children += (4 - (reinterpret_cast<uintptr_t>(children) & 3)) & 3;
        if (path.find(L"/StringFileInfo/") != std::wstring::npos && type == 1) {
            std::printf("string %s %s\n", utf8(key).c_str(),
                        utf8(reinterpret_cast<const wchar_t*>(value)).c_str());
        }
        if (children < node + length) {
            strings(children, node + length, here);
        }
        node += length;
        node += (4 - (reinterpret_cast<uintptr_t>(node) & 3)) & 3;
    }
}

int version(const wchar_t* file) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(file, &ignored);
    if (size == 0) {
        return fail("no version resource");
    }
    std::vector<BYTE> block(size);
    if (!GetFileVersionInfoW(file, 0, size, block.data())) {
        return fail("cannot read the version resource");
    }
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixedSize = 0;
    if (!VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixedSize)) {
        return fail("no fixed version information");
    }
    const auto print = [](const char* name, DWORD high, DWORD low) {
        std::printf("%s %u.%u.%u.%u\n", name, unsigned(HIWORD(high)), unsigned(LOWORD(high)),
                    unsigned(HIWORD(low)), unsigned(LOWORD(low)));
    };
    print("file-version", fixed->dwFileVersionMS, fixed->dwFileVersionLS);
    print("product-version", fixed->dwProductVersionMS, fixed->dwProductVersionLS);
    strings(block.data(), block.data() + *reinterpret_cast<const WORD*>(block.data()), L"");
    return 0;
}

int manifest(const wchar_t* file) {
    HMODULE module = LoadLibraryExW(file, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (module == nullptr) {
        return fail("cannot load the file");
    }
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    if (found == nullptr) {
        return fail("no manifest");
    }
    const DWORD size = SizeofResource(module, found);
    const void* data = LockResource(LoadResource(module, found));
    std::fwrite(data, 1, size, stdout);
    std::printf("\n");
    return 0;
}

int clipboard(const wchar_t* file) {
    std::string text;
    bool opened = false;
    for (int attempt = 0; attempt < 50 && !opened; ++attempt) {
        opened = OpenClipboard(nullptr) != 0;
        if (!opened) {
            Sleep(100);
        }
    }
    if (!opened) {
        return fail("cannot open the clipboard");
    }
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* wide = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = utf8(wide);
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    FILE* out = _wfopen(file, L"wb");
    if (out == nullptr) {
        return fail("cannot write the output file");
    }
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
    return 0;
}

} // namespace

int wmain(int argc, wchar_t* argv[]) {
    if (argc >= 3 && std::wcscmp(argv[1], L"window") == 0) {
        return window(argv[2], argc >= 4 ? _wtoi(argv[3]) : 10);
    }
    if (argc == 3 && std::wcscmp(argv[1], L"version") == 0) {
        return version(argv[2]);
    }
    if (argc == 3 && std::wcscmp(argv[1], L"manifest") == 0) {
        return manifest(argv[2]);
    }
    if (argc == 3 && std::wcscmp(argv[1], L"clipboard") == 0) {
        return clipboard(argv[2]);
    }
    std::fprintf(stderr, "usage: probe window TITLE [SECONDS] | version FILE | manifest FILE | "
                         "clipboard FILE\n");
    return 2;
}
