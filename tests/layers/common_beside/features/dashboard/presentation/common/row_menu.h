#pragma once

#include "features/dashboard/presentation/positions/position_icons.h"
