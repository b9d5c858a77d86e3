# Windows cross build with MinGW-w64 on Debian's JUCE 7.0.5.
#
# Included before find_package (JUCE). Debian's JUCE package refuses 32-bit
# targets and its COM smart-pointer header does not compile with 32-bit MinGW,
# so the build uses a copy of the package and modules in the build tree with
# those two things changed; the system's files stay as they are.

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

file (GLOB _kv_system_juce_config "/usr/lib/*/cmake/JUCE-7.0.5/JUCEConfig.cmake")
if (NOT _kv_system_juce_config)
    message (FATAL_ERROR "Debian's JUCE 7.0.5 CMake package is missing: install juce-modules-source")
endif()
list (GET _kv_system_juce_config 0 _kv_system_juce_config)
get_filename_component (_kv_system_juce_dir "${_kv_system_juce_config}" DIRECTORY)

set (_kv_juce_copy "${CMAKE_BINARY_DIR}/juce-mingw")
set (_kv_modules_copy "${_kv_juce_copy}/modules")

if (NOT EXISTS "${_kv_juce_copy}/.complete")
    file (REMOVE_RECURSE "${_kv_juce_copy}")
    file (COPY "${_kv_system_juce_dir}/" DESTINATION "${_kv_juce_copy}/cmake")
    file (COPY "/usr/share/juce/modules/" DESTINATION "${_kv_modules_copy}")

    # The package's version file rejects any pointer size but its own; the
    # modules are source, so any size is fine.
    file (READ "${_kv_juce_copy}/cmake/JUCEConfigVersion.cmake" _kv_text)
    string (REPLACE "if(\"FALSE\")" "if(TRUE)" _kv_text "${_kv_text}")
    file (WRITE "${_kv_juce_copy}/cmake/JUCEConfigVersion.cmake" "${_kv_text}")

    file (READ "${_kv_juce_copy}/cmake/JUCEConfig.cmake" _kv_text)
    string (REPLACE "/usr/share/juce/modules" "${_kv_modules_copy}" _kv_text "${_kv_text}")
    file (WRITE "${_kv_juce_copy}/cmake/JUCEConfig.cmake" "${_kv_text}")

    # MinGW's own __uuidof works on 32-bit x86 too; JUCE 7.0.5's replacement
    # for it does not compile there (fixed the same way in later JUCE).
    set (_kv_com "${_kv_modules_copy}/juce_core/native/juce_win32_ComSmartPtr.h")
    file (READ "${_kv_com}" _kv_text)
    string (REPLACE "#if (JUCE_MINGW && JUCE_32BIT) || (! defined (_MSC_VER) && ! defined (__uuidof))"
                    "#if ! defined (_MSC_VER) && ! defined (__uuidof)" _kv_text "${_kv_text}")
    file (WRITE "${_kv_com}" "${_kv_text}")

    file (TOUCH "${_kv_juce_copy}/.complete")
endif()

set (JUCE_DIR "${_kv_juce_copy}/cmake" CACHE PATH "JUCE package for the Windows cross build" FORCE)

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
