#include "windowframe.h"

#include <QWidget>

#include <windows.h>

namespace windowframe {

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

    // The system menu keeps Move and Close, with a separator between them as on the system's
    // dialogs; anything else goes, separators too, and what a compatibility layer adds.
    if (HMENU menu = GetSystemMenu(hwnd, FALSE)) {
        for (int i = GetMenuItemCount(menu) - 1; i >= 0; --i) {
            const UINT id = GetMenuItemID(menu, i);
            if (id != SC_MOVE && id != SC_CLOSE) {
                DeleteMenu(menu, UINT(i), MF_BYPOSITION);
            }
        }
        InsertMenuW(menu, SC_CLOSE, MF_BYCOMMAND | MF_SEPARATOR, 0, nullptr);
    }

    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void followFrame(QWidget&, std::function<void()>) {}

QRect outerFrame(const QWidget& window) {
    RECT outer{};
    if (!GetWindowRect(reinterpret_cast<HWND>(window.winId()), &outer)) {
        return window.frameGeometry();
    }
    return QRect(QPoint(outer.left, outer.top), QPoint(outer.right - 1, outer.bottom - 1));
}

void moveOuterFrame(QWidget& window, QPoint topLeft) {
    SetWindowPos(reinterpret_cast<HWND>(window.winId()), nullptr, topLeft.x(), topLeft.y(), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace windowframe
