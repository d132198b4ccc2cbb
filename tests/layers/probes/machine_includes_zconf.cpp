// zlib's configuration header, which sits at the top of /usr/include.
#include <zconf.h>
