# Compiler warnings. Our own code compiles with the flags below and, in the test build, a
# warning is an error, so a new one fails the CI run instead of scrolling past. JUCE is not
# ours to fix: its headers are system headers for our code and its module sources compile
# silently (brenor_quiet_juce_sources, called once every target exists).

option(BRENOR_WARNINGS_AS_ERRORS "Fail the build on a compiler warning in our own code" ${BRENOR_BUILD_TESTS})

# JUCE's recommended set for GCC, for clang too. -Wswitch-enum stays: a switch over one of our
# small enums names every value even when it has a default; the few switches over the whole
# parameter-ID table that leave most IDs to a default on purpose opt out where they are built.
add_compile_options(
    -Wall -Wextra -Wpedantic -Wshadow -Wsign-conversion -Wunreachable-code -Wcast-align -Wswitch-enum
    -Wno-implicit-fallthrough -Wno-ignored-qualifiers
    "$<$<COMPILE_LANGUAGE:CXX>:-Woverloaded-virtual;-Wzero-as-null-pointer-constant>"
    # GCC's guesses at uninitialised use change with the optimiser and the sanitizers.
    "$<$<CXX_COMPILER_ID:GNU>:-Wredundant-decls;-Wno-maybe-uninitialized>")
if(BRENOR_WARNINGS_AS_ERRORS)
    add_compile_options(-Werror)
endif()

# Every folder's targets compile JUCE's module sources (juce_core.cpp, the plug-in wrappers,
# ...) without warnings; they are JUCE's, and Debian's copy is what we build against (with the
# patched copy of juce_core, cmake/JucePatches.cmake).
function(brenor_quiet_juce_sources)
    file(GLOB sources "${JUCE_MODULES_DIR}/*/*.cpp" "${JUCE_MODULES_DIR}/*/*.c" "${CMAKE_BINARY_DIR}/juce-patched/*/*.cpp")
    set(folders "${CMAKE_SOURCE_DIR}")
    set(pending "${CMAKE_SOURCE_DIR}")
    while(pending)
        list(POP_FRONT pending folder)
        get_property(children DIRECTORY "${folder}" PROPERTY SUBDIRECTORIES)
        list(APPEND folders ${children})
        list(APPEND pending ${children})
    endwhile()
    set_source_files_properties(${sources} DIRECTORY ${folders} PROPERTIES COMPILE_OPTIONS -w)
endfunction()

# JUCE's include folders as system folders, so warnings inside JUCE's headers (also those our
# code instantiates there) stay JUCE's. Every JUCE module links juce_core; the VST3 SDK's
# headers come with juce_audio_processors.
target_include_directories(juce_core SYSTEM INTERFACE "${JUCE_MODULES_DIR}")
target_include_directories(juce_vst3_headers SYSTEM INTERFACE
                           "${JUCE_MODULES_DIR}/juce_audio_processors/format_types/VST3_SDK")
