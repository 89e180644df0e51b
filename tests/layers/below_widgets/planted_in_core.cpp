// Compiled by tests/layers/CMakeLists.txt with the flags of the layers below the user interface: a core
// header, and beside it the header that -DPLANTED names, as a source of core would include it.
#include "core/services/reminder_service.h"

#include PLANTED
