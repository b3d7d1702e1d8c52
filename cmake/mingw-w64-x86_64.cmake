# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (posix threads).
# Libraries, headers and CMake packages are searched only in the MinGW
# sysroot and in the folder of static third-party libraries that
# scripts/build-windows.sh builds (ORVANDEL_WINDOWS_DEPS, cache or environment);
# programs run at build time (juceaide, pkg-config) are the host's.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ORVANDEL_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ORVANDEL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ORVANDEL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ORVANDEL_MINGW_TRIPLE}-windres)

if(NOT ORVANDEL_WINDOWS_DEPS AND DEFINED ENV{ORVANDEL_WINDOWS_DEPS})
    set(ORVANDEL_WINDOWS_DEPS "$ENV{ORVANDEL_WINDOWS_DEPS}")
endif()
set(ORVANDEL_WINDOWS_DEPS "${ORVANDEL_WINDOWS_DEPS}" CACHE PATH "Static third-party libraries built for Windows")
# try_compile projects see the folder too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ORVANDEL_WINDOWS_DEPS)

set(CMAKE_FIND_ROOT_PATH /usr/${ORVANDEL_MINGW_TRIPLE})
if(ORVANDEL_WINDOWS_DEPS)
    list(PREPEND CMAKE_FIND_ROOT_PATH "${ORVANDEL_WINDOWS_DEPS}")
    # pkg-config answers for the Windows libraries only.
    set(ENV{PKG_CONFIG_LIBDIR} "${ORVANDEL_WINDOWS_DEPS}/lib/pkgconfig:${ORVANDEL_WINDOWS_DEPS}/share/pkgconfig:/usr/${ORVANDEL_MINGW_TRIPLE}/lib/pkgconfig")
    set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Nothing but system DLLs at run time: the compiler's own runtime goes in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# The tests are run under Wine, at ctest time (see scripts/build-windows.sh).
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/wine-run.sh")
