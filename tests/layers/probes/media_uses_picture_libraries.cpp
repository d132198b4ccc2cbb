// The pictures' own libraries: a decoder for each format, the colour reduction, PNG out.
#include <cstdio>  // before jpeglib.h, which needs it
#include <gif_lib.h>
#include <jpeglib.h>
#include <libimagequant.h>
#include <png.h>
#include <spng.h>
#include <stb/stb_image.h>
#include <webp/demux.h>
