#pragma once

#include <JuceHeader.h>

#include <array>

// Where the editor puts its twenty pads and the instrument labels over them,
// so each instrument can be painted exactly under the pad that plays it.
namespace layout
{
enum class Instrument
{
    surdo,
    bassDrum,
    tamborim,
    pandeiroOpen,
    pandeiroSlap,
    shaker,
    cuica1,
    cuica2,
    agogo1,
    agogo2,
    hiHat,
    crash,
    cajon
};

struct Pad
{
    int track;
    Instrument instrument;         // what the default kit plays on this track
    const char* key;               // the text the label over the pad shows
    float shapeWidth, shapeHeight; // the ellipse (or box) the pad button is given
    float rotation;                // radians, clockwise on screen
    bool box;                      // a rounded rectangle instead of an ellipse
    int x, y;                      // top-left corner of the pad button
    int width, height;             // the button's size once it has fitted itself to its shape
    int labelX, labelY;            // the 60 x 30 instrument label
};

inline const std::array<Pad, 20>& pads()
{
    using I = Instrument;
    static const std::array<Pad, 20> table { {
        { 1, I::surdo, "Surdo", 115.0f, 85.0f, 0.0f, false, 351, 331, 124, 94, 382, 353 },
        { 2, I::bassDrum, "Bdrum", 114.0f, 54.0f, 0.0f, false, 508, 437, 123, 63, 544, 450 },
        { 3, I::tamborim, "Tamb", 48.0f, 33.0f, 0.2f, false, 140, 350, 59, 46, 145, 356 },
        { 4, I::pandeiroOpen, "Pand1", 77.0f, 41.0f, 0.28f, false, 148, 424, 89, 60, 152, 427 },
        { 5, I::pandeiroSlap, "Pand2", 40.0f, 40.0f, 0.0f, false, 210, 457, 49, 49, 222, 465 },
        { 6, I::shaker, "Shaker", 35.0f, 37.0f, 0.0f, false, 604, 300, 44, 46, 610, 304 },
        { 7, I::cuica1, "Cuica1", 57.0f, 43.0f, 1.2f, false, 607, 360, 60, 70, 611, 373 },
        { 8, I::cuica2, "Cuica2", 30.0f, 30.0f, 0.0f, false, 644, 417, 39, 39, 646, 418 },
        { 9, I::surdo, "Surdo", 80.0f, 20.0f, 0.0f, false, 430, 398, 89, 29, 452, 395 },
        { 10, I::bassDrum, "Bdrum", 70.0f, 50.0f, 0.0f, false, 233, 383, 79, 59, 244, 398 },
        { 11, I::agogo1, "Agogo1", 50.0f, 20.0f, 0.0f, false, 220, 341, 59, 29, 220, 340 },
        { 12, I::hiHat, "HiHat", 114.0f, 41.0f, 0.0f, false, 300, 268, 123, 50, 331, 280 },
        { 13, I::crash, "Crash", 139.0f, 32.0f, 0.0f, false, 453, 275, 148, 41, 495, 280 },
        { 14, I::shaker, "Shaker", 77.0f, 20.0f, 0.0f, false, 496, 319, 86, 29, 512, 317 },
        { 15, I::cuica1, "Cuica1", 63.0f, 16.0f, 0.0f, false, 546, 366, 72, 25, 556, 362 },
        { 16, I::cuica2, "Cuica2", 77.0f, 20.0f, 0.0f, false, 312, 397, 86, 29, 331, 395 },
        { 17, I::cajon, "Cajon1", 40.0f, 60.0f, 0.0f, true, 253, 530, 49, 69, 253, 545 },
        { 18, I::agogo2, "Agogo2", 50.0f, 20.0f, 0.0f, false, 220, 298, 59, 29, 220, 297 },
        { 19, I::cuica1, "Cuica1", 60.0f, 30.0f, 0.0f, false, 633, 527, 69, 39, 641, 530 },
        { 20, I::cuica2, "Cuica2", 60.0f, 30.0f, 0.0f, false, 633, 452, 69, 39, 641, 455 },
    } };

    return table;
}

// The pad's outline in window coordinates, fitted the way juce::ShapeButton
// draws its shape: the button is the shape's bounds grown by 4 for the drop
// shadow, and the shape is drawn proportionally into the bounds less 2.
inline juce::Path padOutline (const Pad& pad)
{
    juce::Path shape;

    if (pad.box)
        shape.addRoundedRectangle (0.0f, 0.0f, pad.shapeWidth, pad.shapeHeight, 4.0f);
    else
        shape.addEllipse (0.0f, 0.0f, pad.shapeWidth, pad.shapeHeight);

    if (pad.rotation != 0.0f)
        shape.applyTransform (juce::AffineTransform::rotation (pad.rotation));

    const auto inner = juce::Rectangle<float> ((float) pad.x, (float) pad.y, (float) pad.width, (float) pad.height).reduced (2.0f);
    shape.applyTransform (shape.getTransformToScaleToFit (inner, true));
    return shape;
}

// The scale at which juce::ShapeButton draws the pad's shape.
inline float padScale (const Pad& pad)
{
    juce::Path shape;
    shape.addEllipse (0.0f, 0.0f, pad.shapeWidth, pad.shapeHeight);

    if (pad.rotation != 0.0f)
        shape.applyTransform (juce::AffineTransform::rotation (pad.rotation));

    const auto bounds = shape.getBounds();
    const auto inner = juce::Rectangle<float> ((float) pad.x, (float) pad.y, (float) pad.width, (float) pad.height).reduced (2.0f);
    return juce::jmin (inner.getWidth() / bounds.getWidth(), inner.getHeight() / bounds.getHeight());
}

inline juce::Point<float> padCentre (const Pad& pad)
{
    return padOutline (pad).getBounds().getCentre();
}
} // namespace layout
