#include "economy/bag_manager.h"
