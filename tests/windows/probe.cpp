// Reads what the Windows program shows of itself through the Win32 API, for the Windows test
// script, and prints it as "key value" lines. (Wine keeps menus and window classes per process,
// so the system menu and the class icon are read by the in-process window test instead.)
//   probe window TITLE [SECONDS]   waits for a top-level window of that title, then its frame,
//                                  its DPI awareness and the system colours it takes
//   probe version FILE             the version resource: fixed numbers and every string in it
//   probe manifest FILE            the embedded manifest's text
//   probe clipboard FILE           writes the clipboard's Unicode text to FILE as UTF-8
//   probe shortcut FILE.lnk        the shortcut's target, arguments, folder and icon
//   probe icons FILE               each image of an .ico file, or of an executable's first icon
//   probe titles                   the titles of the visible top-level windows
//   probe open FILE                opens FILE as Explorer does on a double click (a shortcut
//                                  starts its target) and returns at once
//   probe holdclipboard SECONDS    keeps the clipboard open, as a busy program may; prints
//                                  "held" once it has it
//   probe message TITLE [SECONDS]  waits for a message box of that title, prints its text as
//                                  "text" lines, and answers it with its default button
// Exit status 0 on success, 1 with a message on standard error otherwise.

#include <windows.h>

#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <utility>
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
    // What the window declares of high-resolution desktops: 0 unaware, 1 system aware, 2 aware
    // per monitor; -1 where the system cannot say.
    std::printf("dpiawareness %d\n",
                int(GetAwarenessFromDpiAwarenessContext(GetWindowDpiAwarenessContext(hwnd))));

    // The scale the window is drawn at, and whether it has the keyboard: the foreground window,
    // with the focus in its own thread.
    std::printf("dpi %u\n", GetDpiForWindow(hwnd));
    GUITHREADINFO gui{};
    gui.cbSize = sizeof gui;
    const bool focused =
        GetGUIThreadInfo(GetWindowThreadProcessId(hwnd, nullptr), &gui) && gui.hwndFocus == hwnd;
    flag("keyboard", GetForegroundWindow() == hwnd && focused);

    RECT client{};
    GetClientRect(hwnd, &client);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    std::printf("client %ld %ld %ld %ld\n", origin.x, origin.y, client.right, client.bottom);
    RECT outer{};
    GetWindowRect(hwnd, &outer);
    std::printf("outer %ld %ld %ld %ld\n", outer.left, outer.top, outer.right - outer.left,
                outer.bottom - outer.top);
    std::printf("monitors %d\n", GetSystemMetrics(SM_CMONITORS));
    std::printf("desktop %d %d %d %d\n", GetSystemMetrics(SM_XVIRTUALSCREEN),
                GetSystemMetrics(SM_YVIRTUALSCREEN), GetSystemMetrics(SM_CXVIRTUALSCREEN),
                GetSystemMetrics(SM_CYVIRTUALSCREEN));

    // The system's colours that the window takes: the tool-tip background of the idle boxes and
    // the button face of the window's own background.
    for (const auto& [name, index] :
         {std::pair{"infobk", COLOR_INFOBK}, {"btnface", COLOR_BTNFACE}}) {
        const COLORREF colour = GetSysColor(index);
        std::printf("syscolor-%s %u,%u,%u\n", name, unsigned(GetRValue(colour)),
                    unsigned(GetGValue(colour)), unsigned(GetBValue(colour)));
    }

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

int shortcut(const wchar_t* file) {
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
        return fail("cannot start COM");
    }
    IShellLinkW* link = nullptr;
    IPersistFile* persist = nullptr;
    int status = 0;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link)))) {
        status = fail("no shell link object");
    } else if (FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist))) ||
               FAILED(persist->Load(file, STGM_READ))) {
        status = fail("cannot read the shortcut");
    } else {
        wchar_t text[MAX_PATH + 1] = {};
        int icon = 0;
        link->GetPath(text, MAX_PATH, nullptr, SLGP_RAWPATH);
        std::printf("target %s\n", utf8(text).c_str());
        text[0] = L'\0';
        link->GetArguments(text, MAX_PATH);
        std::printf("arguments %s\n", utf8(text).c_str());
        text[0] = L'\0';
        link->GetWorkingDirectory(text, MAX_PATH);
        std::printf("folder %s\n", utf8(text).c_str());
        text[0] = L'\0';
        link->GetIconLocation(text, MAX_PATH, &icon);
        std::printf("icon %s,%d\n", utf8(text).c_str(), icon);
    }
    if (persist != nullptr) {
        persist->Release();
    }
    if (link != nullptr) {
        link->Release();
    }
    CoUninitialize();
    return status;
}

// FNV-1a, enough to tell two images apart.
unsigned long long digest(const BYTE* data, size_t size) {
    unsigned long long hash = 1469598103934665603ULL;
    for (size_t i = 0; i < size; ++i) {
        hash = (hash ^ data[i]) * 1099511628211ULL;
    }
    return hash;
}

void printIcon(const BYTE* entry, const BYTE* image, DWORD size) {
    // Width and height 0 stand for 256.
    std::printf("icon %ux%u %u-bit %lu bytes %016llx\n", entry[0] ? entry[0] : 256u,
                entry[1] ? entry[1] : 256u, unsigned(*reinterpret_cast<const WORD*>(entry + 6)),
                size, digest(image, size));
}

BOOL CALLBACK firstName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR found) {
    *reinterpret_cast<LPWSTR*>(found) = name;
    return FALSE;
}

// An .ico file holds a directory of 16-byte entries with file offsets; an executable holds a
// group of 14-byte entries with resource numbers. Both start with the same 6-byte header.
int icons(const wchar_t* file) {
    const size_t length = std::wcslen(file);
    if (length > 4 && _wcsicmp(file + length - 4, L".ico") == 0) {
        FILE* in = _wfopen(file, L"rb");
        if (in == nullptr) {
            return fail("cannot open the icon file");
        }
        std::vector<BYTE> data;
        BYTE chunk[4096];
        for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, in)) > 0;) {
            data.insert(data.end(), chunk, chunk + got);
        }
        std::fclose(in);
        const WORD count = data.size() >= 6 ? *reinterpret_cast<const WORD*>(&data[4]) : 0;
        for (WORD i = 0; i < count && 6 + (i + 1) * 16u <= data.size(); ++i) {
            const BYTE* entry = &data[6 + i * 16];
            const DWORD size = *reinterpret_cast<const DWORD*>(entry + 8);
            const DWORD offset = *reinterpret_cast<const DWORD*>(entry + 12);
            if (offset + size > data.size()) {
                return fail("an icon image lies outside the file");
            }
            printIcon(entry, &data[offset], size);
        }
        return 0;
    }
    HMODULE module = LoadLibraryExW(file, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (module == nullptr) {
        return fail("cannot load the file");
    }
    LPWSTR group = nullptr;
    EnumResourceNamesW(module, MAKEINTRESOURCEW(14), firstName, reinterpret_cast<LONG_PTR>(&group));
    HRSRC found = group ? FindResourceW(module, group, MAKEINTRESOURCEW(14)) : nullptr;
    if (found == nullptr) {
        return fail("no icon");
    }
    const auto* directory = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
    const WORD count = *reinterpret_cast<const WORD*>(directory + 4);
    for (WORD i = 0; i < count; ++i) {
        const BYTE* entry = directory + 6 + i * 14;
        const WORD id = *reinterpret_cast<const WORD*>(entry + 12);
        HRSRC image = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(3));
        if (image == nullptr) {
            return fail("an icon image is missing");
        }
        printIcon(entry, static_cast<const BYTE*>(LockResource(LoadResource(module, image))),
                  SizeofResource(module, image));
    }
    return 0;
}

BOOL CALLBACK printTitle(HWND hwnd, LPARAM) {
    wchar_t text[512];
    if (IsWindowVisible(hwnd) && GetWindowTextW(hwnd, text, 512) > 0) {
        std::printf("title %s\n", utf8(text).c_str());
    }
    return TRUE;
}

BOOL CALLBACK printStatic(HWND child, LPARAM) {
    wchar_t name[32];
    wchar_t text[2048];
    if (GetClassNameW(child, name, 32) > 0 && _wcsicmp(name, L"Static") == 0 &&
        GetWindowTextW(child, text, 2048) > 0) {
        std::wstring line;
        for (const wchar_t* c = text;; ++c) {
            if (*c == L'\n' || *c == L'\0') {
                if (!line.empty()) {
                    std::printf("text %s\n", utf8(line.c_str()).c_str());
                }
                line.clear();
                if (*c == L'\0') {
                    break;
                }
            } else if (*c != L'\r') {
                line += *c;
            }
        }
    }
    return TRUE;
}

// A message box is a dialog (class #32770) whose text is a static control; Enter on it
// presses its default button.
int message(const wchar_t* title, int seconds) {
    HWND box = nullptr;
    for (int waited = 0; waited <= seconds * 10 && box == nullptr; ++waited) {
        box = FindWindowW(L"#32770", title);
        if (box == nullptr) {
            Sleep(100);
        }
    }
    if (box == nullptr) {
        return fail("no message box of that title");
    }
    EnumChildWindows(box, printStatic, 0);
    std::fflush(stdout);
    const LRESULT button = SendMessageW(box, DM_GETDEFID, 0, 0);
    const WPARAM id = HIWORD(button) == DC_HASDEFID ? LOWORD(button) : IDOK;
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    return 0;
}

} // namespace

int wmain(int argc, wchar_t* argv[]) {
    // Aware per monitor, as the program is: Windows (and Wine 10) tell a program unaware of the
    // scale every size and place in 96-dpi units. Wine 8 knows no v2 and takes v1.
    if (!SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2)) {
        SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE);
    }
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
    if (argc == 3 && std::wcscmp(argv[1], L"shortcut") == 0) {
        return shortcut(argv[2]);
    }
    if (argc == 3 && std::wcscmp(argv[1], L"icons") == 0) {
        return icons(argv[2]);
    }
    if (argc == 3 && std::wcscmp(argv[1], L"open") == 0) {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
        const auto result = reinterpret_cast<INT_PTR>(
            ShellExecuteW(nullptr, L"open", argv[2], nullptr, nullptr, SW_SHOWNORMAL));
        CoUninitialize();
        return result > 32 ? 0 : fail("cannot open the file");
    }
    if (argc == 3 && std::wcscmp(argv[1], L"holdclipboard") == 0) {
        // Opened for a window of its own, as programs do: Wine lets two openers without a window
        // share it.
        HWND owner = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                     nullptr, nullptr);
        if (owner == nullptr || !OpenClipboard(owner)) {
            return fail("cannot open the clipboard");
        }
        std::printf("held\n");
        std::fflush(stdout);
        Sleep(DWORD(_wtoi(argv[2])) * 1000);
        CloseClipboard();
        return 0;
    }
    if (argc >= 3 && std::wcscmp(argv[1], L"message") == 0) {
        return message(argv[2], argc >= 4 ? _wtoi(argv[3]) : 10);
    }
    if (argc == 2 && std::wcscmp(argv[1], L"titles") == 0) {
        EnumWindows(printTitle, 0);
        return 0;
    }
    std::fprintf(stderr, "usage: probe window TITLE [SECONDS] | version FILE | manifest FILE | "
                         "clipboard FILE | shortcut FILE.lnk | icons FILE | titles | open FILE | "
                         "holdclipboard SECONDS | message TITLE [SECONDS]\n");
    return 2;
}
