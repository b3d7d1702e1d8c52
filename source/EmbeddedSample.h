#pragma once

//==============================================================================
/** One embedded sample: its bytes and their count, always read together. */
struct EmbeddedSample
{
    const char* data;
    int size;
};
