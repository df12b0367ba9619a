# Windows programs cross-built with Debian's MinGW-w64. The posix thread model is the one whose
# libstdc++ has std::thread, std::mutex and std::condition_variable, which C++20 code needs.
# B2B_WINDOWS_SDK names the folder scripts/windows-sdk.sh made: qt/ (Qt for Windows) and deps/
# (SQLite, libsodium, libxlsxwriter, MariaDB Connector/C and MinGW's run-time libraries).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(B2B_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${B2B_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${B2B_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${B2B_MINGW_TRIPLET}-windres)

# try_compile projects read this file again: hand them the SDK folder too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES B2B_WINDOWS_SDK)
if(NOT B2B_WINDOWS_SDK AND DEFINED ENV{B2B_WINDOWS_SDK})
  set(B2B_WINDOWS_SDK $ENV{B2B_WINDOWS_SDK})
endif()

set(CMAKE_FIND_ROOT_PATH /usr/${B2B_MINGW_TRIPLET})
if(B2B_WINDOWS_SDK)
  list(APPEND CMAKE_FIND_ROOT_PATH ${B2B_WINDOWS_SDK}/deps ${B2B_WINDOWS_SDK}/qt)
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Wine shows the build machine's files on drive Z:. A program run from another drive's folder
# (a test in its temporary folder) reads "/work/..." on that drive: the paths the build hands to
# the programs it runs carry the drive.
set(B2B_RUN_PATH_PREFIX Z:)

# Qt's tools (moc, uic, rcc) run on the build machine: Debian's own, of the same Qt release.
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)

# The SDK's libraries are found through their pkg-config files, as on Linux; never the host's.
if(B2B_WINDOWS_SDK)
  set(ENV{PKG_CONFIG_LIBDIR} ${B2B_WINDOWS_SDK}/deps/lib/pkgconfig)
  set(ENV{PKG_CONFIG_PATH} "")
  # ctest runs the test programs under Wine (scripts/wine-run.sh).
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh ${B2B_WINDOWS_SDK})
endif()
