/*
 * Trims glibc's heap with no padding kept; elsewhere does nothing.
 */
#include "platform/core/heap.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tw {

void ReturnFreedHeap() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace tw
