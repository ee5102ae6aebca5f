#include "world/player.h"
