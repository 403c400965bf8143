# Packs the factory presets (one preset file each under presets/) into the bank document:
# the declaration, then "programs" holding every preset element, default.brenor first, in
# the preset-file text form (two spaces of indentation per level, CR LF line ends).
# Each file must carry its own place as its "path" attribute. CMake reads text without the
# CR of CR LF, so the text is handled with LF and written back with CR LF.

function(brenor_pack_factory_bank presets_dir output)
    file(GLOB_RECURSE files RELATIVE "${presets_dir}" "${presets_dir}/*.brenor")
    list(SORT files)
    list(REMOVE_ITEM files "default.brenor")
    if(NOT EXISTS "${presets_dir}/default.brenor")
        message(FATAL_ERROR "The factory bank needs ${presets_dir}/default.brenor")
    endif()
    list(PREPEND files "default.brenor")

    set(header "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n")
    set(bank "${header}<programs>")
    foreach(relative IN LISTS files)
        file(READ "${presets_dir}/${relative}" text)
        string(FIND "${text}" "${header}" at)
        string(FIND "${text}" " path=\"${relative}\"" path_at)
        if(NOT at EQUAL 0 OR path_at EQUAL -1)
            message(FATAL_ERROR "${relative}: not a preset file with path=\"${relative}\"")
        endif()
        string(LENGTH "${header}" header_length)
        string(SUBSTRING "${text}" ${header_length} -1 element)
        string(REGEX REPLACE "\n$" "" element "${element}")
        string(REPLACE "\n" "\n  " element "${element}")
        string(APPEND bank "\n  ${element}")
    endforeach()
    string(APPEND bank "\n</programs>\n")
    string(REPLACE "\n" "\r\n" bank "${bank}")

    file(WRITE "${output}.tmp" "${bank}")
    file(COPY_FILE "${output}.tmp" "${output}" ONLY_IF_DIFFERENT)
    file(REMOVE "${output}.tmp")
endfunction()
