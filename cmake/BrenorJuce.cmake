# JUCE compiled once: one static library that every layer, the plug-in formats and the tests
# link. Debian's JUCE modules are INTERFACE libraries that add their sources to whatever links
# them, so they are linked PRIVATE here and nowhere else; their include paths and definitions
# are passed on through INTERFACE properties instead.
add_library(BrenorJuce STATIC)

target_link_libraries(BrenorJuce
    PRIVATE
        juce::juce_audio_utils
        juce::juce_audio_processors
        juce::juce_gui_basics
        # Debian's JUCE reads images through the system's libpng and libjpeg.
        juce::pkgconfig_JUCE_IMG_LINUX_DEPS
    PUBLIC
        juce::juce_recommended_config_flags)

target_compile_definitions(BrenorJuce
    PUBLIC
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_VST3_CAN_REPLACE_VST2=1
        JUCE_MODAL_LOOPS_PERMITTED=0
        JUCE_REPORT_APP_USAGE=0
        # Debug builds would print JUCE's version into every host's (and test's) stderr.
        JUCE_DISABLE_JUCE_VERSION_PRINTING=1
    PRIVATE
        # The name assistive technologies announce for the editor's windows.
        JucePlugin_Name="Brenor"
    INTERFACE
        $<TARGET_PROPERTY:BrenorJuce,COMPILE_DEFINITIONS>)

# System folders for the code that includes JUCE, as JUCE's own targets give them.
target_include_directories(BrenorJuce SYSTEM INTERFACE $<TARGET_PROPERTY:BrenorJuce,INCLUDE_DIRECTORIES>)

# Linked into the plug-in modules, so position independent and, like all of the plug-in's
# code, not exported from them.
set_target_properties(BrenorJuce PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    VISIBILITY_INLINES_HIDDEN ON
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden)
