// A running client for the updater's tests on Windows: a real program file in the dealer's
// folder that keeps running, as the client does, until the test puts "client-stop" beside it
// (or two minutes pass). Each start appends its release and process id to "client-runs.txt"
// beside it, so a test sees which program file ran and how often. Plain Windows API and no
// Qt, so that the file is small and runs from any folder.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <iterator>

namespace {
void besideProgram(wchar_t* path, DWORD size, const wchar_t* name)
{
    const DWORD length = GetModuleFileNameW(nullptr, path, size);
    wchar_t* slash = std::wcsrchr(path, L'\\');
    if (length == 0 || length >= size || !slash || size_t(slash - path) + 1 + std::wcslen(name) >= size)
        path[0] = L'\0';
    else
        std::wcscpy(slash + 1, name);
}
} // namespace

int main()
{
    wchar_t runs[MAX_PATH * 2];
    wchar_t stop[MAX_PATH * 2];
    besideProgram(runs, DWORD(std::size(runs)), L"client-runs.txt");
    besideProgram(stop, DWORD(std::size(stop)), L"client-stop");
    if (!runs[0] || !stop[0])
        return 2;

    char line[64];
    const int length = std::snprintf(line, sizeof line, "%s %lu\r\n", STANDIN_RELEASE, GetCurrentProcessId());
    HANDLE file = CreateFileW(runs, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 3;
    DWORD written = 0;
    WriteFile(file, line, DWORD(length), &written, nullptr);
    CloseHandle(file);

    for (int tick = 0; tick < 1200; ++tick) {
        if (GetFileAttributesW(stop) != INVALID_FILE_ATTRIBUTES)
            return 0;
        Sleep(100);
    }
    return 0;
}
