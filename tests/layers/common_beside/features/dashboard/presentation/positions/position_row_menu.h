#pragma once

#include "features/dashboard/presentation/common/row_menu.h"
