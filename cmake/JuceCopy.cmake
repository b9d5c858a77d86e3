# The JUCE the build uses: a copy of Debian's JUCE 7.0.5 package and modules in
# the build tree, with the small changes in cmake/juce-patches/ applied. The
# system's files stay as they are. Included before find_package (JUCE), on
# every platform, so the Linux and Windows modules are built from the same
# patched sources.
#
# Each patch is a unified diff against the modules folder, applied in name
# order; its header says which lines it changes and why. A patch that does not
# apply stops the configure step.

# Where Debian puts JUCE, and the patches; a test points these at a small
# fake package instead.
if (NOT KV_SYSTEM_JUCE_CMAKE_DIR)
    file (GLOB _kv_system_juce_config "/usr/lib/*/cmake/JUCE-7.0.5/JUCEConfig.cmake")
    if (NOT _kv_system_juce_config)
        message (FATAL_ERROR "Debian's JUCE 7.0.5 CMake package is missing: install juce-modules-source")
    endif()
    list (GET _kv_system_juce_config 0 _kv_system_juce_config)
    get_filename_component (KV_SYSTEM_JUCE_CMAKE_DIR "${_kv_system_juce_config}" DIRECTORY)
endif()
set (_kv_system_juce_dir "${KV_SYSTEM_JUCE_CMAKE_DIR}")
if (NOT KV_SYSTEM_JUCE_MODULES_DIR)
    set (KV_SYSTEM_JUCE_MODULES_DIR "/usr/share/juce/modules")
endif()
if (NOT KV_JUCE_PATCH_DIR)
    set (KV_JUCE_PATCH_DIR "${CMAKE_CURRENT_LIST_DIR}/juce-patches")
endif()

find_program (KV_PATCH_PROGRAM patch REQUIRED)

# CONFIGURE_DEPENDS: a patch added or removed reaches the copy at the next build.
file (GLOB KV_JUCE_PATCHES CONFIGURE_DEPENDS "${KV_JUCE_PATCH_DIR}/*.patch")
list (SORT KV_JUCE_PATCHES)

# The package's version, so that a new Debian revision gives a fresh copy.
# Without dpkg, the package's file names and CMake files stand in for it.
if (NOT DEFINED KV_JUCE_PACKAGE_VERSION)
    find_program (KV_DPKG_QUERY dpkg-query)
    if (KV_DPKG_QUERY)
        execute_process (COMMAND "${KV_DPKG_QUERY}" -W "-f=\${Version}" juce-modules-source
            OUTPUT_VARIABLE KV_JUCE_PACKAGE_VERSION ERROR_QUIET RESULT_VARIABLE _kv_result)
        if (NOT _kv_result EQUAL 0)
            set (KV_JUCE_PACKAGE_VERSION "")
        endif()
    endif()
    if (KV_JUCE_PACKAGE_VERSION STREQUAL "")
        file (GLOB_RECURSE _kv_package_files RELATIVE "${KV_SYSTEM_JUCE_MODULES_DIR}" "${KV_SYSTEM_JUCE_MODULES_DIR}/*")
        list (SORT _kv_package_files)
        file (GLOB _kv_package_cmake "${_kv_system_juce_dir}/*.cmake")
        set (_kv_package_text "${_kv_package_files}")
        foreach (_kv_file IN LISTS _kv_package_cmake)
            file (SHA256 "${_kv_file}" _kv_hash)
            string (APPEND _kv_package_text "${_kv_hash}")
        endforeach()
        string (SHA256 KV_JUCE_PACKAGE_VERSION "${_kv_package_text}")
    endif()
endif()

# A changed patch, this file or an upgraded package (dpkg rewrites its file
# list) makes a fresh copy at the next build.
file (GLOB _kv_package_list "/var/lib/dpkg/info/juce-modules-source.list" "/var/lib/dpkg/info/juce-modules-source:*.list")
set_property (DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${KV_JUCE_PATCHES} "${CMAKE_CURRENT_LIST_FILE}" ${_kv_package_list})
set (_kv_stamp_text "juce-modules-source ${KV_JUCE_PACKAGE_VERSION}\n")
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
    execute_process (COMMAND cp -R "${KV_SYSTEM_JUCE_MODULES_DIR}" "${_kv_modules_copy}" RESULT_VARIABLE _kv_result)
    if (NOT _kv_result EQUAL 0)
        message (FATAL_ERROR "Could not copy ${KV_SYSTEM_JUCE_MODULES_DIR} into the build tree")
    endif()

    # The package's version file rejects any pointer size but its own; the
    # modules are source, so any size is fine.
    file (READ "${_kv_juce_copy}/cmake/JUCEConfigVersion.cmake" _kv_text)
    string (REPLACE "if(\"FALSE\")" "if(TRUE)" _kv_text "${_kv_text}")
    file (WRITE "${_kv_juce_copy}/cmake/JUCEConfigVersion.cmake" "${_kv_text}")

    file (READ "${_kv_juce_copy}/cmake/JUCEConfig.cmake" _kv_text)
    string (REPLACE "${KV_SYSTEM_JUCE_MODULES_DIR}" "${_kv_modules_copy}" _kv_text "${_kv_text}")
    file (WRITE "${_kv_juce_copy}/cmake/JUCEConfig.cmake" "${_kv_text}")

    foreach (_kv_patch IN LISTS KV_JUCE_PATCHES)
        get_filename_component (_kv_name "${_kv_patch}" NAME)
        execute_process (
            # No fuzz: a patch whose context no longer matches must not apply
            # somewhere near its place. Offsets are fine.
            COMMAND "${KV_PATCH_PROGRAM}" -p1 --fuzz=0 --forward --batch --no-backup-if-mismatch -i "${_kv_patch}"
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
