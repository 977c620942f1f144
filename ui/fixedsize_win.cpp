#include "fixedsize.h"

// Windows keeps a window at its fixed size itself (Qt corrects every size change to the size
// limits), and the window's frame offers no maximise box: no desktop holds it.
FixedSize* FixedSize::installOn(QWidget&, std::function<void()>) {
    return nullptr;
}
