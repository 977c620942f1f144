#pragma once

// The standard streams as a program expects them. A launcher may start the program with
// descriptor 0, 1 or 2 closed; the next file opened would take that number, and Qt's first
// warning would then go into it, be it the X server's socket (where it corrupts the protocol and
// the program waits for good for a reply). On Linux each closed one is opened on /dev/null; on
// Windows a program with a window has no standard streams to keep, and nothing is done.

namespace streams {

// Called first in main(), before anything opens a file.
void openClosedOnes();

} // namespace streams
