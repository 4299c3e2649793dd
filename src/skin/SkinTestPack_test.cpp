#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "skin/SkinTestPack_test.h"
