// Inside the platform layer a backend header is at home.
#include <SDL.h>
