#pragma once

#include "shared/widgets/money_field.h"
