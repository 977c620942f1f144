#include "streams.h"

#include <cerrno>

#include <fcntl.h>

namespace streams {

void openClosedOnes() {
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) {
            continue;
        }
        // open takes the lowest free number, which is this one: the lower ones are open by now.
        // Should it fail, nothing better is left to do than to go on as before.
        open("/dev/null", descriptor == 0 ? O_RDONLY : O_WRONLY);
    }
}

} // namespace streams
