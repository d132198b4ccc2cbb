// The C library's iconv, which only the text wing converts with.
#include <iconv.h>
