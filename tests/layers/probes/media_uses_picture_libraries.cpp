// The pictures' own libraries.
#include <Imlib2.h>
#include <gif_lib.h>
#include <libimagequant.h>
#include <png.h>
