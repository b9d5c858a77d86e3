# The JUCE the build uses: a copy of Debian's JUCE 7.0.5 package and modules in
# the build tree, with the small changes in cmake/juce-patches/ applied. The
# system's files stay as they are. Included before find_package (JUCE), on
# every platform, so the Linux and Windows modules are built from the same
# patched sources.
#
# Each patch is a unified diff against the modules folder, applied in name
# order; its header says which lines it changes and why. A patch that does not
# apply stops the configure step.

file (GLOB _kv_system_juce_config "/usr/lib/*/cmake/JUCE-7.0.5/JUCEConfig.cmake")
if (NOT _kv_system_juce_config)
    message (FATAL_ERROR "Debian's JUCE 7.0.5 CMake package is missing: install juce-modules-source")
endif()
list (GET _kv_system_juce_config 0 _kv_system_juce_config)
get_filename_component (_kv_system_juce_dir "${_kv_system_juce_config}" DIRECTORY)

find_program (KV_PATCH_PROGRAM patch REQUIRED)

file (GLOB KV_JUCE_PATCHES "${CMAKE_CURRENT_LIST_DIR}/juce-patches/*.patch")
list (SORT KV_JUCE_PATCHES)
# A changed patch (or this file) makes a fresh copy at the next configure.
set_property (DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${KV_JUCE_PATCHES} "${CMAKE_CURRENT_LIST_FILE}")
set (_kv_stamp_text "")
foreach (_kv_file IN LISTS KV_JUCE_PATCHES ITEMS "${CMAKE_CURRENT_LIST_FILE}")
    file (SHA256 "${_kv_file}" _kv_hash)
    string (APPEND _kv_stamp_text "${_kv_hash}\n")
endforeach()

set (_kv_juce_copy "${CMAKE_BINARY_DIR}/juce-patched")
set (_kv_modules_copy "${_kv_juce_copy}/modules")
set (_kv_stamp "${_kv_juce_copy}/.complete")

set (_kv_old_stamp_text "")
if (EXISTS "${_kv_stamp}")
    file (READ "${_kv_stamp}" _kv_old_stamp_text)
endif()

if (NOT _kv_old_stamp_text STREQUAL _kv_stamp_text)
    file (REMOVE_RECURSE "${_kv_juce_copy}")
    file (COPY "${_kv_system_juce_dir}/" DESTINATION "${_kv_juce_copy}/cmake")
    # Copied with fresh times: a file a removed patch had changed is older
    # than its object file otherwise, and would not be built again.
    file (MAKE_DIRECTORY "${_kv_juce_copy}")
    execute_process (COMMAND cp -R "/usr/share/juce/modules" "${_kv_modules_copy}" RESULT_VARIABLE _kv_result)
    if (NOT _kv_result EQUAL 0)
        message (FATAL_ERROR "Could not copy /usr/share/juce/modules into the build tree")
    endif()

    # The package's version file rejects any pointer size but its own; the
    # modules are source, so any size is fine.
    file (READ "${_kv_juce_copy}/cmake/JUCEConfigVersion.cmake" _kv_text)
    string (REPLACE "if(\"FALSE\")" "if(TRUE)" _kv_text "${_kv_text}")
    file (WRITE "${_kv_juce_copy}/cmake/JUCEConfigVersion.cmake" "${_kv_text}")

    file (READ "${_kv_juce_copy}/cmake/JUCEConfig.cmake" _kv_text)
    string (REPLACE "/usr/share/juce/modules" "${_kv_modules_copy}" _kv_text "${_kv_text}")
    file (WRITE "${_kv_juce_copy}/cmake/JUCEConfig.cmake" "${_kv_text}")

    foreach (_kv_patch IN LISTS KV_JUCE_PATCHES)
        get_filename_component (_kv_name "${_kv_patch}" NAME)
        execute_process (
            COMMAND "${KV_PATCH_PROGRAM}" -p1 --forward --batch --no-backup-if-mismatch -i "${_kv_patch}"
            WORKING_DIRECTORY "${_kv_modules_copy}"
            RESULT_VARIABLE _kv_result
            OUTPUT_VARIABLE _kv_output
            ERROR_VARIABLE _kv_output)
        if (NOT _kv_result EQUAL 0)
            message (FATAL_ERROR "JUCE patch ${_kv_name} does not apply to Debian's JUCE:\n${_kv_output}")
        endif()
        message (STATUS "JUCE patch applied: ${_kv_name}")
    endforeach()

    file (WRITE "${_kv_stamp}" "${_kv_stamp_text}")
endif()

set (JUCE_DIR "${_kv_juce_copy}/cmake" CACHE PATH "Patched copy of Debian's JUCE package" FORCE)
# The copy's module folder, for tests that check a patch is in place.
set (KV_JUCE_MODULES_DIR "${_kv_modules_copy}")
