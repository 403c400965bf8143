# The layers (engine, processor, gui) are static libraries. Each layer's headers are
# reachable only through an include root in the build tree that holds that layer's folder
# alone, and a target sees a root only by linking the layer that exports it. So the
# dependency rules (processor uses engine, gui uses processor; nothing in engine/ includes
# processor/ or gui/, nothing in processor/ includes gui/) are compile errors to break.

# Makes `target` a layer library over the sources of `folder` (a top-level folder name).
function(brenor_add_layer target folder)
    add_library(${target} STATIC ${ARGN})

    set(root "${CMAKE_BINARY_DIR}/layer-includes/${folder}")
    if(NOT EXISTS "${root}/${folder}")
        file(MAKE_DIRECTORY "${root}")
        file(CREATE_LINK "${CMAKE_SOURCE_DIR}/${folder}" "${root}/${folder}" SYMBOLIC)
    endif()
    target_include_directories(${target} PUBLIC "${root}")

    # Linked into the plug-in modules like JUCE itself: position independent, not exported.
    set_target_properties(${target} PROPERTIES
        POSITION_INDEPENDENT_CODE ON
        VISIBILITY_INLINES_HIDDEN ON
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden)
endfunction()
