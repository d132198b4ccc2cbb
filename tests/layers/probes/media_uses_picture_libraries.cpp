// The pictures' own libraries.
#include <Imlib2.h>
#include <libimagequant.h>
#include <png.h>
