// The window's frame on Windows, read through the Win32 API from inside the process: Wine keeps
// a window's menus and its class's icons per process, so the end-to-end probe cannot read those
// from outside.

#include "facts.h"
#include "formrig.h"
#include "pictures.h"

#include <QtTest>

#include <windows.h>

class TestWindowsFrame : public QObject {
    Q_OBJECT
private slots:
    void systemMenuHoldsMoveAndClose() {
        FormRig r;
        const auto hwnd = reinterpret_cast<HWND>(r.form->winId());
        HMENU menu = GetSystemMenu(hwnd, FALSE);
        QVERIFY(menu != nullptr);
        QStringList items;
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            MENUITEMINFOW info{};
            info.cbSize = sizeof info;
            info.fMask = MIIM_ID | MIIM_FTYPE;
            QVERIFY(GetMenuItemInfoW(menu, UINT(i), TRUE, &info));
            items << ((info.fType & MFT_SEPARATOR) ? QStringLiteral("-")
                      : info.wID == SC_MOVE        ? QStringLiteral("Move")
                      : info.wID == SC_CLOSE       ? QStringLiteral("Close")
                                                   : QString::number(info.wID, 16));
        }
        QCOMPARE(items.join(' '), QStringLiteral("Move - Close"));
    }

    void frameStyles() {
        FormRig r;
        const auto hwnd = reinterpret_cast<HWND>(r.form->winId());
        const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
        const LONG_PTR exStyle = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
        QCOMPARE(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), LONG_PTR(0));
        QCOMPARE(style & (WS_CAPTION | WS_SYSMENU), LONG_PTR(WS_CAPTION | WS_SYSMENU));
        QVERIFY(exStyle & WS_EX_DLGMODALFRAME);
        QVERIFY(exStyle & WS_EX_APPWINDOW);
        QVERIFY(!(exStyle & WS_EX_TOOLWINDOW));
        RECT client{};
        GetClientRect(hwnd, &client);
        QCOMPARE(int(client.right - client.left), facts::kClientSize.width());
        QCOMPARE(int(client.bottom - client.top), facts::kClientSize.height());
    }

    // Centred on the whole desktop by the outer rectangle the system has.
    void centredByItsOuterRectangle() {
        FormRig r;
        RECT outer{};
        GetWindowRect(reinterpret_cast<HWND>(r.form->winId()), &outer);
        const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
        const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
        QCOMPARE(int(outer.left), left + GetSystemMetrics(SM_CXVIRTUALSCREEN) / 2 -
                                      int(outer.right - outer.left) / 2);
        QCOMPARE(int(outer.top), top + GetSystemMetrics(SM_CYVIRTUALSCREEN) / 2 -
                                     int(outer.bottom - outer.top) / 2);
    }

    // The title bar draws no icon; the task bar takes the window class's, the application's.
    void iconOnTheClassNotInTheTitleBar() {
        // As at start-up: Qt then gives every window the application's icon of its own, which
        // a dialog frame draws in its title bar.
        QApplication::setWindowIcon(pictures::applicationIcon());
        FormRig r;
        const auto hwnd = reinterpret_cast<HWND>(r.form->winId());
        QCOMPARE(SendMessageW(hwnd, WM_GETICON, ICON_SMALL, 0), LRESULT(0));
        QCOMPARE(SendMessageW(hwnd, WM_GETICON, ICON_BIG, 0), LRESULT(0));
        const auto classIcon = reinterpret_cast<HICON>(GetClassLongPtrW(hwnd, GCLP_HICON));
        QVERIFY(classIcon != nullptr);
        // Without the resource Qt would give the class the system's default icon.
        const auto resourceIcon = static_cast<HICON>(
            LoadImageW(GetModuleHandleW(nullptr), L"IDI_ICON1", IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
        QVERIFY(resourceIcon != nullptr);
        const QImage shown = QImage::fromHICON(classIcon);
        QVERIFY(!shown.isNull());
        QCOMPARE(shown, QImage::fromHICON(resourceIcon));
        DestroyIcon(resourceIcon);
    }
};

QTEST_MAIN(TestWindowsFrame)
#include "tst_windowsframe.moc"
