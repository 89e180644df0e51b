// Built only while the other list screens have no cases of their own in this program.
#include "screen_hold_case.h"

std::vector<ScreenHoldCase> listScreenHoldCases()
{
    return {};
}
