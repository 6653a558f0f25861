// libjpeg's backing store for the coefficients of large progressive pictures (a temporary file).
#pragma once

namespace pictora {

// Whether libjpeg's request for a backing store reaches the one of this library, that is, the
// dynamic linker bound the name to it. Without it every coefficient must stay in memory.
bool JpegBackingStoreReached();

} // namespace pictora
