// Movable memory blocks (GlobalAlloc and the calls on its handles): the hook point of their size
// limit.
#pragma once

#include <cstddef>

namespace dvplatform {

// GlobalAlloc refuses larger blocks as when memory runs out (SIZE_MAX: only the platform's own
// limit holds).
void SetAllocationLimit(size_t bytes);
// Memory blocks not yet freed.
size_t LiveBlockCount();

}  // namespace dvplatform
