// A show source that reaches into a backend: the boundary check must refuse it.
#include "platform/app/sdl/SdlWindow.h"
