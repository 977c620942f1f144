#include "voice_p.h"

#include <QWidget>

#include <windows.h>

#include <oleauto.h>
// Not uiautomationcoreapi.h, which MinGW-w64 ships with a parameter named "new": the two
// functions are taken from the DLL by name.
#include <uiautomationcore.h>

namespace {

// UiaRaiseNotificationEvent is Windows 10 1709's, which Narrator and NVDA speak; older systems and
// Wine lack it, and then only the status line speaks. Its enumerations are not in every SDK's
// headers: these are their values.
constexpr int kNotificationKindOther = 4;
constexpr int kProcessingAll = 2;                   // NotificationProcessing_All
constexpr int kProcessingCurrentThenMostRecent = 4; // NotificationProcessing_CurrentThenMostRecent

using RaiseNotification = HRESULT(WINAPI*)(IRawElementProviderSimple*, int, int, BSTR, BSTR);
using HostProvider = HRESULT(WINAPI*)(HWND, IRawElementProviderSimple**);

struct Automation {
    RaiseNotification raise = nullptr;
    HostProvider host = nullptr;
};

template <class Function> Function entry(HMODULE module, const char* name) {
    // Through a pointer to a function without arguments, as GetProcAddress's own result is one.
    using Plain = void (*)();
    return reinterpret_cast<Function>(reinterpret_cast<Plain>(GetProcAddress(module, name)));
}

const Automation& automation() {
    static const Automation found = [] {
        Automation a;
        if (HMODULE core = LoadLibraryW(L"UIAutomationCore.dll")) {
            a.raise = entry<RaiseNotification>(core, "UiaRaiseNotificationEvent");
            a.host = entry<HostProvider>(core, "UiaHostProviderFromHwnd");
        }
        return a;
    }();
    return found;
}

} // namespace

namespace voice {

bool announcesAlone() {
    return false;
}

void announce(QWidget& window, const QString& text, bool replacing) {
    const Automation& uia = automation();
    if (uia.raise == nullptr || uia.host == nullptr) {
        return;
    }
    IRawElementProviderSimple* provider = nullptr;
    if (FAILED(uia.host(reinterpret_cast<HWND>(window.winId()), &provider)) ||
        provider == nullptr) {
        return;
    }
    BSTR said = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.utf16()),
                                  static_cast<UINT>(text.size()));
    BSTR activity = SysAllocString(L"arraydemo.narration");
    // A tick's sentence gives way to a newer one; a step's waits its turn.
    uia.raise(provider, kNotificationKindOther,
              replacing ? kProcessingCurrentThenMostRecent : kProcessingAll, said, activity);
    SysFreeString(activity);
    SysFreeString(said);
    provider->Release();
}

} // namespace voice
