# The embedded samples and background picture, compiled into one binary-data
# library per flavour (namespace Images, header ImagesData.h). OrvandelApp.cmake
# links ${name}Images into the app target named ${name}.
# The files themselves are written by tools/ResourceGenerator and committed.

set(ORVANDEL_RESOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/../resources")

# Shared by both flavours, in the order of the instrument keys.
set(ORVANDEL_SHARED_RESOURCES
    "${ORVANDEL_RESOURCE_DIR}/surdo1.wav"
    "${ORVANDEL_RESOURCE_DIR}/bdrum.wav"
    "${ORVANDEL_RESOURCE_DIR}/tamborim.wav"
    "${ORVANDEL_RESOURCE_DIR}/pandeiro1.wav"
    "${ORVANDEL_RESOURCE_DIR}/pandeiro2.wav"
    "${ORVANDEL_RESOURCE_DIR}/shaker.wav"
    "${ORVANDEL_RESOURCE_DIR}/cuica1.wav"
    "${ORVANDEL_RESOURCE_DIR}/cuica2.wav"
    "${ORVANDEL_RESOURCE_DIR}/crash.wav"
    "${ORVANDEL_RESOURCE_DIR}/hh.wav"
    "${ORVANDEL_RESOURCE_DIR}/agogo1.wav"
    "${ORVANDEL_RESOURCE_DIR}/agogo2.wav"
    "${ORVANDEL_RESOURCE_DIR}/batback6.png")

if(ORVANDEL_BUILD_ORVANDEL)
    juce_add_binary_data(OrvandelImages
        NAMESPACE Images
        HEADER_NAME ImagesData.h
        SOURCES ${ORVANDEL_SHARED_RESOURCES} "${ORVANDEL_RESOURCE_DIR}/cajon1b.wav")
endif()

# Tessivox ships without the cajón.
if(ORVANDEL_BUILD_TESSIVOX)
    juce_add_binary_data(TessivoxImages
        NAMESPACE Images
        HEADER_NAME ImagesData.h
        SOURCES ${ORVANDEL_SHARED_RESOURCES})
endif()

# Regenerated resources must reach an incremental build too.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${ORVANDEL_SHARED_RESOURCES} "${ORVANDEL_RESOURCE_DIR}/cajon1b.wav")
