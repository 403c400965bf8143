# JUCE includes <pluginterfaces/vst2.x/aeffect.h> and aeffectx.h; Debian's fst-dev installs
# its clean-room headers as pluginterfaces/fst/. We generate the folder JUCE expects inside
# the build tree, with two layout fixes JUCE 7 depends on, plus the fxstore declarations the
# VST3 wrapper needs for its VST2-compatible state.
find_file(BRENOR_FST_HEADER pluginterfaces/fst/fst.h REQUIRED)

set(BRENOR_VST2_SDK_DIR "${CMAKE_BINARY_DIR}/vst2sdk")
set(brenor_vst2_dir "${BRENOR_VST2_SDK_DIR}/pluginterfaces/vst2.x")
file(MAKE_DIRECTORY "${brenor_vst2_dir}")

file(READ "${BRENOR_FST_HEADER}" brenor_fst)

function(brenor_patch_fst from to what)
    string(FIND "${brenor_fst}" "${from}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "fst.h layout changed, cannot apply: ${what}")
    endif()
    string(REPLACE "${from}" "${to}" patched "${brenor_fst}")
    set(brenor_fst "${patched}" PARENT_SCOPE)
endfunction()

# JUCE's hosting code allocates a speaker arrangement as if 8 entries were embedded.
brenor_patch_fst("t_fstSpeakerProperties speakers[];" "t_fstSpeakerProperties speakers[8];"
                 "fixed speaker array")
# JUCE's wrapper writes 9 bytes into the 8-byte short label; the record has reserved bytes after it.
brenor_patch_fst("char shortLabel[8];\n}" "char shortLabel[8];\n  char future[48];\n}"
                 "pin properties reserve")

# fst leaves the output pin flags at 0, so hosts would see two mono outputs; hosts read them
# with the values 1 (active), 2 (stereo) and 4 (use the speaker arrangement).
brenor_patch_fst("FST_FLAG_UNKNOWN(PinIsActive)," "FST_FLAG(PinIsActive, 0)," "pin flag: active")
brenor_patch_fst("FST_FLAG_UNKNOWN(PinUseSpeaker)," "FST_FLAG(PinUseSpeaker, 2)," "pin flag: use speaker")
brenor_patch_fst("FST_FLAG_UNKNOWN(PinIsStereo)," "FST_FLAG(PinIsStereo, 1)," "pin flag: stereo")

# fst marks its open questions with #warning; they are not ours to act on.
string(REGEX REPLACE "\n# *warning[^\n]*" "" brenor_fst "${brenor_fst}")

file(CONFIGURE OUTPUT "${brenor_vst2_dir}/fst.h" CONTENT "${brenor_fst}" @ONLY)
foreach(name aeffect aeffectx)
    file(CONFIGURE OUTPUT "${brenor_vst2_dir}/${name}.h"
         CONTENT "#pragma once\n#define FST2VST 1\n#include \"fst.h\"\n" @ONLY)
endforeach()
configure_file("${CMAKE_SOURCE_DIR}/plugin/vst2/vstfxstore.h" "${brenor_vst2_dir}/vstfxstore.h" COPYONLY)

juce_set_vst2_sdk_path("${BRENOR_VST2_SDK_DIR}")
