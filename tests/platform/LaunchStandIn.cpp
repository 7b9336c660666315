// Stands in for the updater: waits a little (so that a launcher that waited for it would be seen to
// wait), then writes where it ran and with how many arguments into launched.txt of its working folder.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

int main(int argc, char**)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const std::filesystem::path folder = std::filesystem::current_path();
    std::ofstream(folder / "launched.txt.tmp") << folder.string() << '\n' << (argc - 1) << '\n';
    std::filesystem::rename(folder / "launched.txt.tmp", folder / "launched.txt");
    return 0;
}
