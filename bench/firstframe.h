#pragma once

// Marks a window's first painted frame: once its first paint has been flushed, prints
// "frame <CLOCK_MONOTONIC ns> <peak resident KiB>" and ends the process. On Windows, which has
// no clock the spawning process shares, it prints "frame-since-start <ms since the process was
// created> <peak working set KiB>".

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QObject>
#include <QTimer>

#include <cstdio>
#include <ctime>

#ifdef Q_OS_WIN
#include <windows.h>

#include <psapi.h>
#endif

class FirstFrame : public QObject {
public:
    using QObject::QObject;

#ifdef Q_OS_WIN
    static void report() {
        FILETIME created{}, exited{}, kernel{}, user{}, now{};
        GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
        GetSystemTimePreciseAsFileTime(&now);
        const auto ticks = [](const FILETIME& t) {
            return (static_cast<long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
        };
        PROCESS_MEMORY_COUNTERS memory{};
        GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
        std::printf("frame-since-start %.3f %ld\n", double(ticks(now) - ticks(created)) / 10000.0,
                    static_cast<long>(memory.PeakWorkingSetSize / 1024));
    }
#else
    static void report() {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::printf("frame %lld %ld\n",
                    static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                    peakResidentKiB());
    }

    static long peakResidentKiB() {
        QFile status("/proc/self/status");
        if (!status.open(QIODevice::ReadOnly)) {
            return -1;
        }
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:")) {
                return line.mid(6).trimmed().split(' ').first().toLong();
            }
        }
        return -1;
    }
#endif

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen) {
            seen = true;
            // A zero timer runs once the paint under way has been flushed to the display.
            QTimer::singleShot(0, [] {
                report();
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool seen = false;
};
