#pragma once

#include <stdexcept>

// A shared library the client loads when one of its functions is first called, not at start-up:
// the spreadsheet libraries serve only the exports and imports, and loading them with the
// program would keep the login window waiting for them.
//
// The client declares the library's functions with its own header and defines each one as a
// forwarder (see DelayedCall), so callers use the library as if it were linked. The program is
// not linked with the library, and a forwarder is not exported, so the library's own calls stay
// inside it.
class DelayedLibrary
{
public:
    // fileName is the library's name with its ABI version ("libxlsxwriter.so.4"; on Windows it
    // stands for libxlsxwriter-4.dll, or libxlsxwriter.dll where the library carries no
    // version); purpose tells the dealer what it is for when it is missing ("Excel dosyaları").
    // Constant: a library object at namespace scope is ready before any code runs.
    constexpr DelayedLibrary(const char* fileName, const char* purpose)
        : m_fileName(fileName), m_purpose(purpose)
    {
    }
    DelayedLibrary(const DelayedLibrary&) = delete;
    DelayedLibrary& operator=(const DelayedLibrary&) = delete;

    // The address of the function, loading the library on the first call. Throws
    // std::runtime_error with a Turkish text when the library or the function is missing; the
    // next call tries again.
    void* function(const char* name);

private:
    void* handle();
    // The system's part: loads the library (nullptr when it cannot) and finds a function in it.
    void* load() const;
    static void* find(void* library, const char* name);
    // The file's name as the dealer's system spells it, for the messages.
    std::string shownName() const;

    const char* m_fileName;
    const char* m_purpose;
    void* m_handle = nullptr;
};

// The library's function, found once per function and then called straight.
template <auto Function> struct DelayedCall
{
    template <class... Arguments>
    static auto call(DelayedLibrary& library, const char* name, Arguments... arguments)
    {
        static const auto real = reinterpret_cast<decltype(Function)>(library.function(name));
        return real(arguments...);
    }
};

// The body of a forwarder: B2B_DELAYED_CALL(xlsxwriter, workbook_close, workbook);
#define B2B_DELAYED_CALL(library, function, ...)                                                             \
    return DelayedCall<&function>::call(library, #function __VA_OPT__(, ) __VA_ARGS__)
