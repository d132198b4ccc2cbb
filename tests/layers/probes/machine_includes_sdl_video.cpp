// One of SDL's headers by a name no list of file names would hold.
#include <SDL2/SDL_video.h>
