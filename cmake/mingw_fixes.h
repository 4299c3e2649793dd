// Force-included into every Windows translation unit: the one place for
// MinGW-w64 toolchain quirks.
#pragma once
