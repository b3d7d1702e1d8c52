/*
 * Builds a table that pairs each short sample key with an embedded sound and its size in bytes;
 * the Cajon1 row is left out when ORVANDEL_TESSIVOX is set.
 */
#include "data/Images.h"

const std::array<Images::KeyedSample, Images::sampleCount>& Images::samplesByKey()
{
    // A function-local static, so it is built once on the first call and every later call returns
    // the same table.
    static const std::array<KeyedSample, sampleCount> table { {
        { "Surdo", { surdo1_wav, surdo1_wavSize } },
        { "Bdrum", { bdrum_wav, bdrum_wavSize } },
        { "Tamb", { tamborim_wav, tamborim_wavSize } },
        { "Pand1", { pandeiro1_wav, pandeiro1_wavSize } },
        { "Pand2", { pandeiro2_wav, pandeiro2_wavSize } },
        { "Shaker", { shaker_wav, shaker_wavSize } },
        { "Cuica1", { cuica1_wav, cuica1_wavSize } },
        { "Cuica2", { cuica2_wav, cuica2_wavSize } },
        { "Crash", { crash_wav, crash_wavSize } },
        { "HiHat", { hh_wav, hh_wavSize } },
        { "Agogo1", { agogo1_wav, agogo1_wavSize } },
        { "Agogo2", { agogo2_wav, agogo2_wavSize } },
#if ! ORVANDEL_TESSIVOX
        { "Cajon1", { cajon1b_wav, cajon1b_wavSize } },
#endif
    } };

    return table;
}
