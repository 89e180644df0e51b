#include "standard_streams.h"

#include <cerrno>
#include <fcntl.h>

namespace updater::platform {

void StandardStreams::attachClosedToNull()
{
    for (int stream = 0; stream <= 2; ++stream) {
        if (fcntl(stream, F_GETFD) != -1 || errno != EBADF)
            continue;
        // open() takes the lowest free descriptor, which is this one since the lower ones are open.
        ::open("/dev/null", stream == 0 ? O_RDONLY : O_WRONLY);
    }
}

} // namespace updater::platform
