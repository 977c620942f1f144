#include "voice_p.h"

namespace voice {

// AT-SPI has no announcement of its own before Orca 45: the status line's notification says it.
void announce(QWidget&, const QString&, bool) {}

} // namespace voice
