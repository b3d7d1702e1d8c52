#pragma once

// The embedded resources: the instrument samples and the background picture.
// The data comes from the flavour's binary-data library (cmake/Resources.cmake),
// which declares, in namespace Images, a data accessor and a size accessor for
// each file of resources/:
//
//   Images::surdo1_wav     Images::surdo1_wavSize      (also bdrum, tamborim,
//   pandeiro1, pandeiro2, shaker, cuica1, cuica2, crash, hh, agogo1, agogo2)
//   Images::cajon1b_wav    Images::cajon1b_wavSize     (Orvandel only)
//   Images::batback6_png   Images::batback6_pngSize
#include "ImagesData.h"

#include <array>

//==============================================================================
/** One embedded sample: its bytes and their count, always read together. */
struct EmbeddedSample
{
    const char* data;
    int size;
};

namespace Images
{
// The cajón is the one sample the Tessivox flavour leaves out.
#if ! ORVANDEL_TESSIVOX
constexpr int sampleCount = 13;
static_assert (cajon1b_wavSize > 0, "the Orvandel flavour embeds the cajón");
#else
constexpr int sampleCount = 12;
#endif

/** An embedded sample with the instrument key that names it in kits and states. */
struct KeyedSample
{
    const char* key;
    EmbeddedSample sample;
};

/** Every embedded sample under its instrument key, in the order keys are
    compared. Tracks point into this table, so an entry's bytes and size
    always travel together.
*/
const std::array<KeyedSample, sampleCount>& samplesByKey();
} // namespace Images
