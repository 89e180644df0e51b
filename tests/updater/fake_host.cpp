// Stands in for the host program in the installer's tests.
// Started with no arguments, as the installer starts it, it records the folder it runs in as "launched.txt".
// Started as "fake_host hold <milliseconds>" it just keeps running, so a test has a live process to wait for.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

int main(int argc, char** argv)
{
    if (argc >= 3 && std::string(argv[1]) == "hold") {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::stoll(argv[2])));
        return 0;
    }
    {
        std::ofstream marker("launched.tmp");
        marker << std::filesystem::current_path().string();
    }
    std::filesystem::rename("launched.tmp", "launched.txt");
    return 0;
}
