// The renderer tests' picture, pixel and PDF helpers (tests/render/RenderFixtures.cpp), compiled
// into this test program as well instead of being copied.
#include "../render/RenderFixtures.cpp"
