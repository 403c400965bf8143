if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
    set(CMAKE_BUILD_TYPE Release CACHE STRING "Build type" FORCE)
endif()

# The engine flushes denormals by adding and removing a constant; -ffast-math would
# fold that away, so it must never be enabled.
string(REPLACE "-ffast-math" "" CMAKE_CXX_FLAGS "${CMAKE_CXX_FLAGS}")

# Debug builds keep their checks but run the rendering tests at a usable speed.
set(CMAKE_CXX_FLAGS_DEBUG "-g -O1")
set(CMAKE_C_FLAGS_DEBUG "-g -O1")

# BRENOR_SANITIZE=thread builds with ThreadSanitizer (for the tests that race an editor
# thread against the audio thread); any other true value with AddressSanitizer and
# UndefinedBehaviorSanitizer. The two cannot be combined.
if(BRENOR_SANITIZE STREQUAL "thread")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
elseif(BRENOR_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
    # A position-independent test program spends half its start-up relocating the sanitizer's
    # tables; the test command starts about a thousand of them.
    string(APPEND CMAKE_EXE_LINKER_FLAGS " -no-pie")
endif()
