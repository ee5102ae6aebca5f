#pragma once
// Particle draw lists are declared beside the renderer that draws them; effects include this.

#include "platform/render/particle_draw_list.h"
