#include "windowsframe.h"

#include <QWidget>

#include <windows.h>

namespace windowsframe {

void apply(QWidget& window) {
    const auto hwnd = reinterpret_cast<HWND>(window.winId());

    const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
    SetWindowLongPtrW(hwnd, GWL_STYLE,
                      (style | WS_CAPTION | WS_SYSMENU) &
                          ~LONG_PTR(WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
    const LONG_PTR exStyle = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
    SetWindowLongPtrW(hwnd, GWL_EXSTYLE,
                      (exStyle | WS_EX_DLGMODALFRAME | WS_EX_APPWINDOW) &
                          ~LONG_PTR(WS_EX_TOOLWINDOW));

    // A dialog frame draws no icon unless the window is given one of its own.
    SendMessageW(hwnd, WM_SETICON, ICON_SMALL, 0);
    SendMessageW(hwnd, WM_SETICON, ICON_BIG, 0);

    // The system menu keeps Move, its separator and Close.
    if (HMENU menu = GetSystemMenu(hwnd, FALSE)) {
        for (const UINT command : {SC_RESTORE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE}) {
            DeleteMenu(menu, command, MF_BYCOMMAND);
        }
    }

    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace windowsframe
