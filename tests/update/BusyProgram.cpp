// Stands for a running program whose file an update replaces: it runs until it is killed, or for a
// minute at most.
#include <chrono>
#include <thread>

int main()
{
    std::this_thread::sleep_for(std::chrono::minutes(1));
    return 0;
}
