# Drives cmake/JuceCopy.cmake on a small fake JUCE package in a tiny project,
# as a build dir sees it over time: patches added and removed after the first
# configure, a new package revision, and a patch that only applies with fuzz.
# Run with: cmake -DJUCE_COPY_SCRIPT=<JuceCopy.cmake> -DWORK_DIR=<empty dir> -P JuceCopyTests.cmake

foreach (var IN ITEMS JUCE_COPY_SCRIPT WORK_DIR)
    if (NOT ${var})
        message (FATAL_ERROR "${var} is not set")
    endif()
endforeach()

file (REMOVE_RECURSE "${WORK_DIR}")
set (package "${WORK_DIR}/package")
set (patches "${WORK_DIR}/patches")
set (copied "${WORK_DIR}/build/juce-patched/modules/kv_fake/fake.txt")

set (lines "")
foreach (i RANGE 1 10)
    string (APPEND lines "line ${i}\n")
endforeach()
file (WRITE "${package}/modules/kv_fake/fake.txt" "${lines}")
file (WRITE "${package}/cmake/JUCEConfig.cmake" "set (JUCE_MODULES_DIR \"${package}/modules\")\n")
file (WRITE "${package}/cmake/JUCEConfigVersion.cmake" "if(\"FALSE\")\nendif()\n")
file (WRITE "${package}/version" "7.0.5+ds-1")
file (WRITE "${package}/dpkg-query" "#!/bin/sh\ncat '${package}/version'\n")
file (CHMOD "${package}/dpkg-query" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

file (WRITE "${WORK_DIR}/project/CMakeLists.txt"
    "cmake_minimum_required (VERSION 3.22)\n"
    "project (juce_copy_test NONE)\n"
    "include (\"${JUCE_COPY_SCRIPT}\")\n")

# hunk FILE FIRST OLD NEW: a one-line change of "line FIRST+1" with a line of context each side.
function (hunk name first old new)
    math (EXPR before "${first}")
    math (EXPR after "${first} + 2")
    file (WRITE "${patches}/${name}"
        "Why-header of a test patch.\n\n"
        "--- a/kv_fake/fake.txt\n+++ b/kv_fake/fake.txt\n"
        "@@ -${first},3 +${first},3 @@\n line ${before}\n-${old}\n+${new}\n line ${after}\n")
endfunction()

function (run what)
    execute_process (COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    set (result "${result}" PARENT_SCOPE)
    set (output "${output}" PARENT_SCOPE)
    message (STATUS "${what}: exit ${result}")
endfunction()

function (configure dir)
    run ("configure ${dir}" "${CMAKE_COMMAND}" -S "${WORK_DIR}/project" -B "${WORK_DIR}/${dir}" -G Ninja
        "-DKV_SYSTEM_JUCE_CMAKE_DIR=${package}/cmake" "-DKV_SYSTEM_JUCE_MODULES_DIR=${package}/modules"
        "-DKV_JUCE_PATCH_DIR=${patches}" "-DKV_DPKG_QUERY=${package}/dpkg-query" ${ARGN})
    set (result "${result}" PARENT_SCOPE)
    set (output "${output}" PARENT_SCOPE)
endfunction()

# expect_copy WHAT TEXT...: the copied file holds each "+TEXT" and lacks each "-TEXT".
function (expect_copy what)
    if (NOT EXISTS "${copied}")
        message (SEND_ERROR "${what}: no copy of the fake package at ${copied}")
        return()
    endif()
    file (READ "${copied}" text)
    foreach (expectation IN LISTS ARGN)
        string (SUBSTRING "${expectation}" 0 1 sign)
        string (SUBSTRING "${expectation}" 1 -1 wanted)
        string (FIND "${text}" "${wanted}\n" at)
        if ((sign STREQUAL "+" AND at EQUAL -1) OR (sign STREQUAL "-" AND NOT at EQUAL -1))
            message (SEND_ERROR "${what}: the copy should ${sign}hold \"${wanted}\", it reads:\n${text}")
        endif()
    endforeach()
endfunction()

hunk (10-first.patch 2 "line 3" "line three")
configure (build)
if (NOT result EQUAL 0)
    message (FATAL_ERROR "first configure failed:\n${output}")
endif()
expect_copy ("first configure" "+line three" "+line 7")

# A build dir configured before a patch was added sees it at its next build,
# and sees it go when it is removed.
hunk (20-second.patch 6 "line 7" "line seven")
run ("build after adding a patch" "${CMAKE_COMMAND}" --build "${WORK_DIR}/build")
expect_copy ("patch added" "+line three" "+line seven")

file (REMOVE "${patches}/20-second.patch")
run ("build after removing a patch" "${CMAKE_COMMAND}" --build "${WORK_DIR}/build")
expect_copy ("patch removed" "+line three" "+line 7" "-line seven")

# A new revision of the package gives a fresh copy, from dpkg's version and,
# without dpkg, from the package's own files.
file (WRITE "${package}/modules/kv_fake/fake.txt" "${lines}line 11 of revision 2\n")
file (WRITE "${package}/version" "7.0.5+ds-2")
configure (build)
expect_copy ("new package version" "+line three" "+line 11 of revision 2")

configure (build "-DKV_DPKG_QUERY=${WORK_DIR}/no-such-dpkg-query")
file (WRITE "${package}/modules/kv_fake/added.txt" "a file revision 3 adds\n")
file (WRITE "${package}/modules/kv_fake/fake.txt" "${lines}line 11 of revision 3\n")
configure (build "-DKV_DPKG_QUERY=${WORK_DIR}/no-such-dpkg-query")
expect_copy ("new package files, no dpkg" "+line three" "+line 11 of revision 3")

# A patch whose first and last context lines no longer match applies only
# with fuzz: configure must stop, not call it applied.
file (WRITE "${package}/modules/kv_fake/fake.txt" "${lines}")
file (WRITE "${patches}/30-fuzzy.patch"
    "Why-header of a test patch.\n\n"
    "--- a/kv_fake/fake.txt\n+++ b/kv_fake/fake.txt\n"
    "@@ -4,5 +4,5 @@\n line 4 as it was\n line 5\n-line 6\n+line six\n line 7\n line 8 as it was\n")
configure (fuzzy)
if (result EQUAL 0 OR NOT output MATCHES "30-fuzzy.patch does not apply")
    message (SEND_ERROR "a patch that needs fuzz was applied (exit ${result}):\n${output}")
endif()
