// Reads the Windows program's window through UI Automation, as Narrator and NVDA do, for the
// Windows test scripts, and prints what it finds as tab-separated lines (a tab, a line break and a
// backslash inside a text are written \t, \n and \\).
//   uiaprobe tree TITLE [SECONDS]     waits for a top-level window of that title, then prints
//                                     the window's element and every element below it:
//                                     "element", control type, automation id, name, full
//                                     description, accelerator key, access key, value, enabled
//                                     (1 or 0), the text of an element with the Text pattern,
//                                     whether it has the keyboard focus (1 or 0)
//   uiaprobe listen TITLE STOPFILE    subscribes to the window's notification events and prints
//                                     each as "notification", kind, processing, text, activity,
//                                     until STOPFILE exists; where the system refuses the
//                                     subscription, prints "refused" and its HRESULT
// Exit status 0 on success, 1 with a message on standard error otherwise.

#include <windows.h>

#include <objbase.h>
#include <oleauto.h>
#include <uiautomationclient.h>

#include <cstdio>
#include <string>

namespace {

// MinGW-w64 10's uiautomationclient.h holds the identifiers of properties, patterns and control
// types but none of the client's interfaces: those are reached through their method tables, by
// each method's place as UIAutomationClient.idl lays them out (after IUnknown's three).
using Slot = void (*)();

template <class... Args> HRESULT invoke(void* object, int index, Args... args) {
    using Method = HRESULT(STDMETHODCALLTYPE*)(void*, Args...);
    Slot* const table = *static_cast<Slot* const*>(object);
    return reinterpret_cast<Method>(table[3 + index])(object, args...);
}

// IUIAutomation, IUIAutomation5 after it
constexpr int kElementFromHandle = 3;
constexpr int kCreateTrueCondition = 18;
constexpr int kAddNotificationEventHandler = 65;
constexpr int kRemoveNotificationEventHandler = 66;
// IUIAutomationElement
constexpr int kFindAll = 3;
constexpr int kGetCurrentPropertyValueEx = 8;
constexpr int kGetCurrentPatternAs = 11;
// IUIAutomationTextPattern, IUIAutomationTextRange
constexpr int kDocumentRange = 4;
constexpr int kGetText = 9;
// IUIAutomationElementArray
constexpr int kLength = 0;
constexpr int kGetElement = 1;

constexpr CLSID kCUIAutomation8 = {
    0xe22ad333, 0xb25f, 0x460c, {0x83, 0xd0, 0x05, 0x81, 0x10, 0x73, 0x95, 0xc9}};
constexpr CLSID kCUIAutomation = {
    0xff48dba4, 0x60ef, 0x4201, {0xaa, 0x87, 0x54, 0x10, 0x3e, 0xef, 0x59, 0x4e}};
constexpr IID kIUIAutomation = {
    0x30cbe57d, 0xd9d0, 0x452a, {0xab, 0x13, 0x7a, 0xc5, 0xac, 0x48, 0x25, 0xee}};
constexpr IID kIUIAutomation5 = {
    0x25f700c8, 0xd816, 0x4057, {0xa9, 0xdc, 0x3c, 0xbd, 0xee, 0x77, 0xe2, 0x56}};
constexpr IID kITextPattern = {
    0x32eba289, 0x3583, 0x42c9, {0x9c, 0x59, 0x3b, 0x6d, 0x9a, 0x1e, 0x9b, 0x6a}};
constexpr IID kINotificationHandler = {
    0xc7cb2637, 0xe6c2, 0x4d0c, {0x85, 0xde, 0x49, 0x48, 0xc0, 0x21, 0x75, 0xc7}};

constexpr int kTreeScopeSubtree = 7;

int fail(const char* what, HRESULT status = S_OK) {
    std::fprintf(stderr, "uiaprobe: %s (0x%08lx, error %lu)\n", what,
                 static_cast<unsigned long>(status), GetLastError());
    return 1;
}

std::string utf8(const wchar_t* text, int length) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(size_t(size > 0 ? size : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), size, nullptr, nullptr);
    return out;
}

// A text as one field of a line.
std::string field(BSTR text) {
    std::string out;
    for (char c : utf8(text, text ? int(SysStringLen(text)) : 0)) {
        switch (c) {
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// A property as text: a string as it is, a number or a flag in decimal, nothing else empty.
std::string property(void* element, int id) {
    VARIANT value;
    VariantInit(&value);
    std::string out;
    // What GetCurrentPropertyValue returns on Windows, default values included; Wine 10 has only
    // this form of it (the other is a stub there).
    if (SUCCEEDED(invoke(element, kGetCurrentPropertyValueEx, id, FALSE, &value))) {
        if (value.vt == VT_BSTR) {
            out = field(value.bstrVal);
        } else if (value.vt == VT_I4) {
            out = std::to_string(value.lVal);
        } else if (value.vt == VT_BOOL) {
            out = value.boolVal != VARIANT_FALSE ? "1" : "0";
        }
    }
    VariantClear(&value);
    return out;
}

// The whole text of an element with the Text pattern (the output screen), as its document
// range gives it; empty without the pattern.
std::string text(void* element) {
    void* pattern = nullptr;
    if (FAILED(
            invoke(element, kGetCurrentPatternAs, UIA_TextPatternId, &kITextPattern, &pattern)) ||
        pattern == nullptr) {
        return "";
    }
    std::string out;
    void* range = nullptr;
    if (SUCCEEDED(invoke(pattern, kDocumentRange, &range)) && range != nullptr) {
        BSTR all = nullptr;
        if (SUCCEEDED(invoke(range, kGetText, -1, &all))) {
            out = field(all);
            SysFreeString(all);
        }
        static_cast<IUnknown*>(range)->Release();
    }
    static_cast<IUnknown*>(pattern)->Release();
    return out;
}

void print(void* element) {
    std::printf("element\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n",
                property(element, UIA_ControlTypePropertyId).c_str(),
                property(element, UIA_AutomationIdPropertyId).c_str(),
                property(element, UIA_NamePropertyId).c_str(),
                property(element, UIA_FullDescriptionPropertyId).c_str(),
                property(element, UIA_AcceleratorKeyPropertyId).c_str(),
                property(element, UIA_AccessKeyPropertyId).c_str(),
                property(element, UIA_ValueValuePropertyId).c_str(),
                property(element, UIA_IsEnabledPropertyId).c_str(), text(element).c_str(),
                property(element, UIA_HasKeyboardFocusPropertyId).c_str());
}

HWND findWindow(const wchar_t* title, int seconds) {
    const ULONGLONG until = GetTickCount64() + ULONGLONG(seconds) * 1000;
    for (;;) {
        if (HWND hwnd = FindWindowW(nullptr, title)) {
            return hwnd;
        }
        if (GetTickCount64() >= until) {
            return nullptr;
        }
        Sleep(100);
    }
}

// The client: CUIAutomation8 where the system has it (IUIAutomation2 to 6), else CUIAutomation.
IUnknown* client(const IID& iid) {
    void* out = nullptr;
    if (FAILED(CoCreateInstance(kCUIAutomation8, nullptr, CLSCTX_INPROC_SERVER, iid, &out)) &&
        FAILED(CoCreateInstance(kCUIAutomation, nullptr, CLSCTX_INPROC_SERVER, iid, &out))) {
        return nullptr;
    }
    return static_cast<IUnknown*>(out);
}

int tree(const wchar_t* title, int seconds) {
    HWND hwnd = findWindow(title, seconds);
    if (hwnd == nullptr) {
        return fail("no window of that title");
    }
    IUnknown* uia = client(kIUIAutomation);
    if (uia == nullptr) {
        return fail("no UI Automation client");
    }
    IUnknown* window = nullptr;
    HRESULT status = invoke(uia, kElementFromHandle, static_cast<void*>(hwnd), &window);
    if (FAILED(status) || window == nullptr) {
        uia->Release();
        return fail("ElementFromHandle", status);
    }
    IUnknown* all = nullptr;
    IUnknown* found = nullptr;
    status = invoke(uia, kCreateTrueCondition, &all);
    if (SUCCEEDED(status)) {
        status = invoke(window, kFindAll, kTreeScopeSubtree, static_cast<void*>(all), &found);
    }
    int count = 0;
    if (SUCCEEDED(status) && found != nullptr) {
        invoke(found, kLength, &count);
        for (int i = 0; i < count; ++i) {
            IUnknown* element = nullptr;
            if (SUCCEEDED(invoke(found, kGetElement, i, &element)) && element != nullptr) {
                print(element);
                element->Release();
            }
        }
        found->Release();
    }
    if (all != nullptr) {
        all->Release();
    }
    window->Release();
    uia->Release();
    if (FAILED(status) || count == 0) {
        return fail("FindAll", status);
    }
    return 0;
}

// IUIAutomationNotificationEventHandler: each notification as a line, as it comes.
struct Handler {
    struct Table {
        HRESULT(STDMETHODCALLTYPE* query)(Handler*, REFIID, void**);
        ULONG(STDMETHODCALLTYPE* addRef)(Handler*);
        ULONG(STDMETHODCALLTYPE* release)(Handler*);
        HRESULT(STDMETHODCALLTYPE* handle)(Handler*, IUnknown*, int, int, BSTR, BSTR);
    };
    const Table* table;
    LONG references;
};

HRESULT STDMETHODCALLTYPE handlerQuery(Handler* self, REFIID iid, void** out) {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, kINotificationHandler)) {
        InterlockedIncrement(&self->references);
        *out = self;
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}
ULONG STDMETHODCALLTYPE handlerAddRef(Handler* self) {
    return ULONG(InterlockedIncrement(&self->references));
}
ULONG STDMETHODCALLTYPE handlerRelease(Handler* self) {
    return ULONG(InterlockedDecrement(&self->references));
}
HRESULT STDMETHODCALLTYPE handlerHandle(Handler*, IUnknown*, int kind, int processing, BSTR text,
                                        BSTR activity) {
    std::printf("notification\t%d\t%d\t%s\t%s\n", kind, processing, field(text).c_str(),
                field(activity).c_str());
    std::fflush(stdout);
    return S_OK;
}
constexpr Handler::Table kHandlerTable = {handlerQuery, handlerAddRef, handlerRelease,
                                          handlerHandle};

int listen(const wchar_t* title, const wchar_t* stopFile) {
    HWND hwnd = findWindow(title, 60);
    if (hwnd == nullptr) {
        return fail("no window of that title");
    }
    IUnknown* uia = client(kIUIAutomation5);
    if (uia == nullptr) {
        std::printf("refused\tno IUIAutomation5\n");
        return 0;
    }
    IUnknown* window = nullptr;
    HRESULT status = invoke(uia, kElementFromHandle, static_cast<void*>(hwnd), &window);
    if (FAILED(status) || window == nullptr) {
        uia->Release();
        return fail("ElementFromHandle", status);
    }
    Handler handler{&kHandlerTable, 1};
    // The program raises its notifications on its window's element.
    status = invoke(uia, kAddNotificationEventHandler, static_cast<void*>(window),
                    kTreeScopeSubtree, static_cast<void*>(nullptr), static_cast<void*>(&handler));
    if (FAILED(status)) {
        std::printf("refused\t0x%08lx\n", static_cast<unsigned long>(status));
    } else {
        std::printf("listening\n");
        std::fflush(stdout);
        while (GetFileAttributesW(stopFile) == INVALID_FILE_ATTRIBUTES) {
            Sleep(100);
        }
        invoke(uia, kRemoveNotificationEventHandler, static_cast<void*>(window),
               static_cast<void*>(&handler));
    }
    window->Release();
    uia->Release();
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    // Events come to a handler on a thread of the client's: the handler is free-threaded.
    if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {
        return fail("CoInitializeEx");
    }
    const std::wstring mode = argc > 1 ? argv[1] : L"";
    int status = 2;
    if (mode == L"tree" && argc >= 3) {
        status = tree(argv[2], argc > 3 ? _wtoi(argv[3]) : 30);
    } else if (mode == L"listen" && argc == 4) {
        status = listen(argv[2], argv[3]);
    } else {
        std::fprintf(stderr, "usage: uiaprobe tree TITLE [SECONDS] | listen TITLE STOPFILE\n");
    }
    std::fflush(stdout);
    CoUninitialize();
    return status;
}
