#pragma once

#include "features/b/b_page.h"
