// The one definition of the stb_image reader for the image tests, which use it
// as an outside decoder to check ours against.
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
