# Fixes to the framework that this project carries: each patch in cmake/juce-patches/ is named
# after the module it touches (<module>-<what>.patch) and is applied to a copy of Debian's
# module in the build tree; that copy's sources are compiled in place of the installed ones by
# the interface targets named below. The headers stay the installed ones, so a patch may change
# only .cpp files. `patch` comes with build-essential.
#
# juce_core-utf8-string-size.patch: the String constructor from zero-terminated UTF-8 sized its
# buffer by the characters the bytes decode to but copied the bytes, so a malformed sequence
# wrote past the buffer; the framework reaches it with outside bytes (file names in its own
# listings and file browser, link targets, a chooser's answer).
#
# juce_core-home-folder.patch: the home folder was HOME as it stood, and a path beginning with "~"
# is expanded from it, so a HOME of "~" recursed until the stack overflowed (the first font lookup
# reads such paths: the editor crashed its host), and "~name" or a relative HOME named another
# user's home or a folder below the working one. File also drops ".." segments above the root,
# so "/../~" reads as "~" and recursed the same way. Only a HOME that begins with "/" and has no
# "." or ".." segment is taken, else the password database's home when that has the same form.
#
# juce_core-xml-attribute-values.patch: the XML parser built an attribute value by appending
# each reference and each run of text after one to a String, which grows to its exact size and
# copies the value so far every time, so a value of many references took the square of its length
# (the framework writes every character beyond ASCII and every line end as a reference: a 4 MiB
# preset description took over a minute). The value is gathered in a stream that grows by
# doubling and becomes a String once, as a text element's content already is.
#
# juce_gui_basics-home-folder.patch: on X11 without an XSETTINGS service (a bare X server, a
# window manager without one) the look-and-feel's dark-mode probe and the display scale lookup
# start gsettings (and dconf where installed), GLib programs that inherit HOME as it stands and
# write .cache/dconf below it: under an empty, relative or "~" HOME that landed in the host's
# working folder. They are started only while HOME (or, when it is unset, the password database's
# home) begins with "/" and has no "." or ".." segment; the probe then reads as not dark and the
# scale comes from the display's resolution.
#
# juce_audio_processors-parameter-state-timer.patch: the parameter state started its timer
# before it made its parameters' adapters, and the timer's callback walks those adapters on the
# message thread. A host that makes the plug-in on another thread while the framework's message
# thread runs (the CLAP plug-in before the host's loop is attached, on a loaded machine) had the
# callback walk the adapter table while it was still being filled, or read it with no order
# between the threads. The timer now starts once every adapter is made.
#
# juce_audio_plugin_client-vst3-midi-mapping-bounds.patch: the VST3 wrapper answered a host's
# MIDI controller mapping query (IMidiMapping::getMidiControllerAssignment) by indexing its
# 16 x 130 table of stand-in parameters with the host's channel and controller, signed 16-bit
# numbers, unchecked. Steinberg's validator asks for controller 130 on every channel and got an
# assignment each time (on channel 15 read from past the table); a negative or large number read
# far outside the edit controller. A channel or controller outside the table now has no
# assignment (kResultFalse). The patches of one module apply in name order, so this one comes
# first and the state patch's hunks land a few lines lower.
#
# juce_audio_plugin_client-vst3-state-bounds.patch: the VST3 wrapper read the sizes and offsets
# in a host's state (a project file) without checking them against the bytes it was given: its
# private section's size, the VST2-compatible bank headers and the VST3 preset file's chunk list
# led it far outside the block (a crafted project crashed the host at load), and the private
# section's tree was read with counts and nesting taken on trust (a count reserved gigabytes, a
# deep tree overflowed the stack).
set(_brenor_juce_patch_dir "${CMAKE_SOURCE_DIR}/cmake/juce-patches")

# brenor_patch_juce_module(<module> <interface target>...): copies the module, applies its
# patches and points the targets' sources at the copy.
function(brenor_patch_juce_module module)
    set(installed "${JUCE_MODULES_DIR}/${module}")
    set(patched "${CMAKE_BINARY_DIR}/juce-patched/${module}")
    file(GLOB patches CONFIGURE_DEPENDS "${_brenor_juce_patch_dir}/${module}-*.patch")
    list(SORT patches)

    # Copied and patched again only when a patch or the installed module changed.
    file(GLOB_RECURSE module_files LIST_DIRECTORIES false "${installed}/*")
    list(SORT module_files)
    set(hashes "")
    foreach(file IN LISTS module_files)
        file(SHA256 "${file}" hash)
        string(APPEND hashes "${hash}")
    endforeach()
    string(SHA256 hash "${hashes}")
    set(key "${installed};${hash}")
    foreach(patch IN LISTS patches)
        file(SHA256 "${patch}" hash)
        string(APPEND key ";${patch}=${hash}")
    endforeach()
    # A build configures again when a patch or the installed module changes.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${patches} ${module_files})
    set(stamp "${patched}.stamp")
    set(previous_key "")
    if(EXISTS "${stamp}" AND EXISTS "${patched}")
        file(READ "${stamp}" previous_key)
    endif()

    if(NOT previous_key STREQUAL key)
        set(work "${patched}.new")
        file(REMOVE_RECURSE "${patched}" "${work}")
        file(COPY "${installed}/" DESTINATION "${work}")
        foreach(patch IN LISTS patches)
            execute_process(
                COMMAND patch --strip=1 --forward --batch --silent --input=${patch}
                WORKING_DIRECTORY "${work}"
                RESULT_VARIABLE result
                OUTPUT_VARIABLE output
                ERROR_VARIABLE output)
            if(NOT result EQUAL 0)
                file(REMOVE_RECURSE "${work}")
                message(FATAL_ERROR
                    "The JUCE patch ${patch} no longer applies to ${installed} (was Debian's JUCE "
                    "updated?). Make the patch again against the new sources, or drop it when the new "
                    "JUCE carries the fix.\npatch said:\n${output}")
            endif()
        endforeach()
        file(RENAME "${work}" "${patched}")
        file(WRITE "${stamp}" "${key}")
    endif()

    foreach(target IN LISTS ARGN)
        get_target_property(installed_sources ${target} INTERFACE_SOURCES)
        set(sources)
        foreach(source IN LISTS installed_sources)
            string(REPLACE "${installed}/" "${patched}/" source "${source}")
            list(APPEND sources "${source}")
        endforeach()
        if(sources STREQUAL installed_sources)
            message(FATAL_ERROR "${target}'s sources are not under ${installed}: the JUCE patches cannot apply")
        endif()
        set_property(TARGET ${target} PROPERTY INTERFACE_SOURCES "${sources}")
    endforeach()
endfunction()

brenor_patch_juce_module(juce_core juce_core)
brenor_patch_juce_module(juce_gui_basics juce_gui_basics)
brenor_patch_juce_module(juce_audio_processors juce_audio_processors)
# Only the VST3 wrapper is patched; the VST2 wrapper is compiled from the installed module.
brenor_patch_juce_module(juce_audio_plugin_client juce_audio_plugin_client_VST3)
