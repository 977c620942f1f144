#include "streams.h"

namespace streams {

void openClosedOnes() {}

} // namespace streams
