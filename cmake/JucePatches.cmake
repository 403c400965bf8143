# Fixes to the framework that this project carries: the patches in cmake/juce-patches/ are
# applied to a copy of Debian's juce_core (the only module they touch) in the build tree, and
# that copy's sources are compiled in place of the installed ones. The headers stay the
# installed ones, so a patch may change only the module's .cpp files. `patch` comes with
# build-essential.
#
# juce_core-utf8-string-size.patch: the String constructor from zero-terminated UTF-8 sized its
# buffer by the characters the bytes decode to but copied the bytes, so a malformed sequence
# wrote past the buffer; the framework reaches it with outside bytes (file names in its own
# listings and file browser, link targets, a chooser's answer).
set(_brenor_juce_core "${JUCE_MODULES_DIR}/juce_core")
set(_brenor_patched_core "${CMAKE_BINARY_DIR}/juce-patched/juce_core")
file(GLOB _brenor_juce_patches CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/cmake/juce-patches/*.patch")
list(SORT _brenor_juce_patches)

# Copied and patched again only when a patch or the installed module changed.
file(GLOB_RECURSE _brenor_core_files LIST_DIRECTORIES false "${_brenor_juce_core}/*")
list(SORT _brenor_core_files)
set(_brenor_patch_key "${_brenor_juce_core}")
set(_brenor_core_hashes "")
foreach(_file IN LISTS _brenor_core_files)
    file(SHA256 "${_file}" _hash)
    string(APPEND _brenor_core_hashes "${_hash}")
endforeach()
string(SHA256 _hash "${_brenor_core_hashes}")
string(APPEND _brenor_patch_key ";${_hash}")
foreach(_patch IN LISTS _brenor_juce_patches)
    file(SHA256 "${_patch}" _hash)
    string(APPEND _brenor_patch_key ";${_patch}=${_hash}")
endforeach()
# A build configures again when a patch or the installed module changes.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_brenor_juce_patches} ${_brenor_core_files})
set(_brenor_patch_stamp "${_brenor_patched_core}.stamp")
set(_brenor_previous_key "")
if(EXISTS "${_brenor_patch_stamp}" AND EXISTS "${_brenor_patched_core}")
    file(READ "${_brenor_patch_stamp}" _brenor_previous_key)
endif()

if(NOT _brenor_previous_key STREQUAL _brenor_patch_key)
    set(_work "${_brenor_patched_core}.new")
    file(REMOVE_RECURSE "${_brenor_patched_core}" "${_work}")
    file(COPY "${_brenor_juce_core}/" DESTINATION "${_work}")
    foreach(_patch IN LISTS _brenor_juce_patches)
        execute_process(
            COMMAND patch --strip=1 --forward --batch --silent --input=${_patch}
            WORKING_DIRECTORY "${_work}"
            RESULT_VARIABLE _result
            OUTPUT_VARIABLE _output
            ERROR_VARIABLE _output)
        if(NOT _result EQUAL 0)
            file(REMOVE_RECURSE "${_work}")
            message(FATAL_ERROR
                "The JUCE patch ${_patch} no longer applies to ${_brenor_juce_core} "
                "(was Debian's JUCE updated?). Make the patch again against the new sources, or drop it "
                "when the new JUCE carries the fix.\npatch said:\n${_output}")
        endif()
    endforeach()
    file(RENAME "${_work}" "${_brenor_patched_core}")
    file(WRITE "${_brenor_patch_stamp}" "${_brenor_patch_key}")
endif()

get_target_property(_brenor_installed_sources juce_core INTERFACE_SOURCES)
set(_brenor_core_sources)
foreach(_source IN LISTS _brenor_installed_sources)
    string(REPLACE "${_brenor_juce_core}/" "${_brenor_patched_core}/" _source "${_source}")
    list(APPEND _brenor_core_sources "${_source}")
endforeach()
if(_brenor_core_sources STREQUAL _brenor_installed_sources)
    message(FATAL_ERROR "juce_core's sources are not under ${_brenor_juce_core}: the JUCE patches cannot apply")
endif()
set_property(TARGET juce_core PROPERTY INTERFACE_SOURCES "${_brenor_core_sources}")
