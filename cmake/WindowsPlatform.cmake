# Windows cross build with MinGW-w64 on Debian's JUCE 7.0.5.
#
# Included before find_package (JUCE). The patched copy of Debian's JUCE
# (cmake/JuceCopy.cmake) accepts 32-bit targets and compiles with 32-bit MinGW.

set (KV_WINDOWS_DEPS_PREFIX "" CACHE PATH "Prefix holding the static Windows libpng, libjpeg and expat")
foreach (_kv_header jpeglib.h png.h expat.h)
    if (NOT EXISTS "${KV_WINDOWS_DEPS_PREFIX}/include/${_kv_header}")
        message (FATAL_ERROR "KV_WINDOWS_DEPS_PREFIX must name the static Windows libpng/libjpeg/expat prefix "
                             "(no ${_kv_header} there); scripts/build-windows.sh builds it")
    endif()
endforeach()

# find_package (EXPAT) takes the static expat of the prefix, never a DLL's
# import library. Found here, in the top directory, so that the target it
# makes is the one every subdirectory sees; XML_STATIC keeps expat's headers
# from declaring its functions as DLL imports.
set (EXPAT_INCLUDE_DIR "${KV_WINDOWS_DEPS_PREFIX}/include" CACHE PATH "Static Windows expat headers" FORCE)
set (EXPAT_LIBRARY "${KV_WINDOWS_DEPS_PREFIX}/lib/libexpat.a" CACHE FILEPATH "Static Windows expat" FORCE)
find_package (EXPAT REQUIRED)
set_property (TARGET EXPAT::EXPAT APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS XML_STATIC)

set (KV_MINGW_LIB_DIR "${CMAKE_FIND_ROOT_PATH}/lib")

# The DLLs import system DLLs only: the C and C++ runtimes go in statically.
add_link_options (-static -static-libgcc -static-libstdc++)
if (CMAKE_SIZEOF_VOID_P EQUAL 4)
    # The engine runs its filters in SSE2 lanes; every CPU a current 32-bit
    # Windows runs on has SSE2, and scalar float math then uses it too instead
    # of x87. Hosts may call in with the stack aligned to 4 bytes only, so
    # functions that keep SSE values on the stack realign it.
    add_compile_options (-msse2 -mfpmath=sse -mstackrealign)
    # Undecorated stdcall exports, or hosts look for GetPluginFactory and find
    # GetPluginFactory@0.
    add_link_options (-Wl,--kill-at)
endif()

# Called after find_package (JUCE): JUCE's own libpng and libjpeg are stripped
# from Debian's modules, so juce_graphics takes the static Windows builds.
function (kv_windows_setup_image_libraries)
    target_compile_definitions (juce_graphics INTERFACE
        JUCE_INCLUDE_PNGLIB_CODE=0
        JUCE_INCLUDE_JPEGLIB_CODE=0)
    target_include_directories (juce_graphics SYSTEM INTERFACE
        "${PROJECT_SOURCE_DIR}/cmake/windows-include"
        "${KV_WINDOWS_DEPS_PREFIX}/include")
    # zlib by path: -lz would take the import library and need zlib1.dll.
    target_link_libraries (juce_graphics INTERFACE
        "${KV_WINDOWS_DEPS_PREFIX}/lib/libpng16.a"
        "${KV_WINDOWS_DEPS_PREFIX}/lib/libjpeg.a"
        "${KV_MINGW_LIB_DIR}/libz.a")
    target_compile_definitions (juce_audio_devices INTERFACE JUCE_ASIO=0)
endfunction()
