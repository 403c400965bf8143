# The layers (engine, processor, gui) are static libraries. Each layer's headers are
# reachable only through an include root in the build tree that holds that layer's folder
# alone, and a target sees a root only by linking the layer that exports it. So the
# dependency rules (processor uses engine, gui uses processor; nothing in engine/ includes
# processor/ or gui/, nothing in processor/ includes gui/) are compile errors to break.

# Gives `target` the include root of `folder` (a top-level folder name), with the scope
# given (PUBLIC for a layer, whose users see its headers).
function(brenor_include_root target scope folder)
    set(root "${CMAKE_BINARY_DIR}/layer-includes/${folder}")
    if(NOT EXISTS "${root}/${folder}")
        file(MAKE_DIRECTORY "${root}")
        file(CREATE_LINK "${CMAKE_SOURCE_DIR}/${folder}" "${root}/${folder}" SYMBOLIC)
    endif()
    target_include_directories(${target} ${scope} "${root}")
endfunction()

# Makes `target` a layer library over the sources of `folder`.
function(brenor_add_layer target folder)
    add_library(${target} STATIC ${ARGN})
    brenor_include_root(${target} PUBLIC ${folder})

    # Linked into the plug-in modules like JUCE itself: position independent, not exported.
    set_target_properties(${target} PROPERTIES
        POSITION_INDEPENDENT_CODE ON
        VISIBILITY_INLINES_HIDDEN ON
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden)
endfunction()
