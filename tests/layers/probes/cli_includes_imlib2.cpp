// The command line reading the pictures' decoder.
#include <Imlib2.h>
