/*
 * Fills closed standard streams before anything else opens a descriptor, then runs the
 * application.
 */
#include "display.h"
#include "startup.h"
#include "streams.h"

int main(int argc, char* argv[]) {
    streams::openClosedOnes();
    return runApplication(argc, argv, {}, &display::endBeforeTeardown);
}
