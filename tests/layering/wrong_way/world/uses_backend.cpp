#include "platform/backend/sdl/sdl_window_host.h"
#include "platform/core/scene.h"
