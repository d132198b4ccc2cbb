// The state file's own checksum library.
#include <libdeflate.h>
