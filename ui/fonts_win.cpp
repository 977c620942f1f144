#include "fonts_p.h"

namespace fonts {

void makeTahomaAvailable() {} // Windows has it

} // namespace fonts
