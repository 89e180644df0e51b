#pragma once

#include "../../shared/button.h"
