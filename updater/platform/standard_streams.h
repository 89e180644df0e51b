#pragma once

namespace updater::platform {

// A program started without standard streams would hand descriptors 0 to 2 to the first files it opens,
// and its messages would then land inside the files it installs. Closed ones are pointed at /dev/null first.
class StandardStreams {
public:
    static void attachClosedToNull();
};

} // namespace updater::platform
