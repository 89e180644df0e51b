#pragma once

#include "features/a/a_page.h"
