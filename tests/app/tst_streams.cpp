// The standard streams a launcher may leave closed: each closed one is opened on /dev/null, an
// open one is left as it is, and a file opened after takes a number above them.

#include "streams.h"

#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace {

bool isNull(int descriptor) {
    struct stat null = {};
    struct stat seen = {};
    return stat("/dev/null", &null) == 0 && fstat(descriptor, &seen) == 0 &&
           S_ISCHR(seen.st_mode) && seen.st_rdev == null.st_rdev;
}

bool isPipe(int descriptor) {
    struct stat seen = {};
    return fstat(descriptor, &seen) == 0 && S_ISFIFO(seen.st_mode);
}

// In a child, with every standard stream on a pipe and then the given ones closed: a bit set in
// the exit status for each stream that is not as it should be, 8 for a file opened after that
// takes one of their numbers, 16 for a stream opened for the wrong direction.
int childStatus(const std::vector<int>& closed) {
    const pid_t child = fork();
    if (child == 0) {
        int ends[2];
        if (pipe(ends) != 0) {
            _exit(64);
        }
        for (int descriptor = 0; descriptor <= 2; ++descriptor) {
            dup2(ends[descriptor == 0 ? 0 : 1], descriptor);
        }
        for (int descriptor : closed) {
            close(descriptor);
        }
        streams::openClosedOnes();
        int status = 0;
        for (int descriptor = 0; descriptor <= 2; ++descriptor) {
            const bool wasClosed =
                std::find(closed.begin(), closed.end(), descriptor) != closed.end();
            if (wasClosed ? !isNull(descriptor) : !isPipe(descriptor)) {
                status |= 1 << descriptor;
            }
            const int mode = fcntl(descriptor, F_GETFL) & O_ACCMODE;
            if (wasClosed && mode != (descriptor == 0 ? O_RDONLY : O_WRONLY)) {
                status |= 16;
            }
        }
        if (open("/dev/null", O_RDONLY) <= 2) {
            status |= 8;
        }
        _exit(status);
    }
    int status = -1;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

} // namespace

class TestStreams : public QObject {
    Q_OBJECT

private slots:
    void closedOnesOpenOnNull_data() {
        QTest::addColumn<std::vector<int>>("closed");
        QTest::newRow("none") << std::vector<int>{};
        QTest::newRow("input") << std::vector<int>{0};
        QTest::newRow("output") << std::vector<int>{1};
        QTest::newRow("error") << std::vector<int>{2};
        QTest::newRow("output and error") << std::vector<int>{1, 2};
        QTest::newRow("input and error") << std::vector<int>{0, 2};
        QTest::newRow("all three") << std::vector<int>{0, 1, 2};
    }
    void closedOnesOpenOnNull() {
        QFETCH(std::vector<int>, closed);
        QCOMPARE(childStatus(closed), 0);
    }
};

QTEST_APPLESS_MAIN(TestStreams)
#include "tst_streams.moc"
