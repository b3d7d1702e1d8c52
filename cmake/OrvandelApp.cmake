# One function builds either flavour of the instrument from the same sources.
# The target named after the product is JUCE's shared-code static library: the
# standalone app (<name>_Standalone) and the tests both link it, so the tests
# run exactly the code that ships.

file(GLOB_RECURSE ORVANDEL_SOURCES CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_LIST_DIR}/../source/*.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/../source/*.h")

function(orvandel_add_app name)
    cmake_parse_arguments(ARG "" "FLAVOUR_TESSIVOX;PLUGIN_CODE" "" ${ARGN})

    juce_add_plugin(${name}
        PRODUCT_NAME "${name}"
        COMPANY_NAME "Orvandel"
        BUNDLE_ID "org.orvandel.${name}"
        FORMATS Standalone
        IS_SYNTH TRUE
        NEEDS_MIDI_INPUT TRUE
        NEEDS_MIDI_OUTPUT FALSE
        IS_MIDI_EFFECT FALSE
        EDITOR_WANTS_KEYBOARD_FOCUS TRUE
        COPY_PLUGIN_AFTER_BUILD FALSE
        PLUGIN_MANUFACTURER_CODE Orvd
        PLUGIN_CODE ${ARG_PLUGIN_CODE})

    juce_generate_juce_header(${name})

    target_sources(${name} PRIVATE ${ORVANDEL_SOURCES})
    target_include_directories(${name} PUBLIC "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../source")

    target_compile_definitions(${name}
        PUBLIC
            ORVANDEL_TESSIVOX=${ARG_FLAVOUR_TESSIVOX}
            JUCE_WEB_BROWSER=0
            JUCE_USE_CURL=0
            JUCE_MODAL_LOOPS_PERMITTED=1
            # Our own application object (source/app/StandaloneApp.cpp) builds
            # JUCE's standalone window and guards the user's files around it.
            JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP=1
            JUCE_DISPLAY_SPLASH_SCREEN=0)

    target_link_libraries(${name}
        PRIVATE
            ${name}Images
            juce::juce_audio_utils
            juce::juce_audio_processors
            juce::juce_audio_plugin_client
            juce::juce_gui_extra
        PUBLIC
            PkgConfig::CODECS
            juce::juce_recommended_config_flags
            juce::juce_recommended_warning_flags)

    if(WIN32)
        # Windows: JUCE's WASAPI and DirectSound devices, its defaults there.
        target_link_libraries(${name} PUBLIC PkgConfig::IMAGE_CODECS)
    else()
        target_compile_definitions(${name} PUBLIC JUCE_JACK=1 JUCE_ALSA=1)
    endif()
endfunction()

# A program built on a flavour's shared code (its tests, the benchmark): linked
# against it, with the same definitions, include paths and options as the
# shipped code, without compiling JUCE's module sources a second time.
function(orvandel_use_shared_code target flavour)
    target_link_libraries(${target} PRIVATE ${flavour})
    target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:${flavour},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE $<TARGET_PROPERTY:${flavour},COMPILE_DEFINITIONS>)
    target_compile_options(${target} PRIVATE $<TARGET_PROPERTY:${flavour},COMPILE_OPTIONS>)
endfunction()
