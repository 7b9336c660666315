// Takes the updater's place when the Windows test starts a program elevated: it leaves a file in its
// working folder, so the test sees that it ran and where.
#include <windows.h>

int main()
{
    HANDLE file = CreateFileW(L"standin-started.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    CloseHandle(file);
    return 0;
}
