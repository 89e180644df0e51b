#include "core/network/request_cancel.h"

void RequestCancel::cancel()
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    emit cancelled();
}
