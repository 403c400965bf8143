# ccache keyed on paths relative to the folder above the checkout, so a fresh clone
# in a sibling folder reuses what an earlier build compiled.
find_program(BRENOR_CCACHE ccache)
if(BRENOR_CCACHE)
    get_filename_component(brenor_ccache_base "${CMAKE_SOURCE_DIR}/.." ABSOLUTE)
    set(brenor_launcher ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${brenor_ccache_base} CCACHE_NOHASHDIR=1
                        CCACHE_SLOPPINESS=pch_defines,time_macros ${BRENOR_CCACHE})
    set(CMAKE_C_COMPILER_LAUNCHER ${brenor_launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${brenor_launcher})
endif()
