#pragma once

#include <JuceHeader.h>

// Painting of the individual instruments. Every instrument is lit from the
// upper left, and the surface that lies under its pad label is kept light, so
// the label's black text stays readable.
namespace painting
{
// An ellipse in window coordinates, possibly turned: drum heads, hoops,
// cymbals and the ends of cylinders.
struct Oval
{
    juce::Point<float> centre;
    float rx = 1.0f, ry = 1.0f;
    float angle = 0.0f; // radians, clockwise on screen

    juce::Point<float> at (float theta) const;
    juce::Path path() const;
    Oval shifted (juce::Point<float> offset) const { return { centre + offset, rx, ry, angle }; }
    Oval grown (float dx, float dy) const { return { centre, rx + dx, ry + dy, angle }; }
    Oval scaled (float factor) const { return { centre, rx * factor, ry * factor, angle }; }

    // Half the width of the oval's shadow on a line through its centre.
    float extentAlong (juce::Point<float> unitDirection) const;

    // The angle at the middle of the part of the rim whose outward normal
    // points along direction: the part of a cylinder wall that shows beyond
    // its end when the cylinder extends that way.
    float facingAngle (juce::Point<float> direction) const;
};

void drawSurdo (juce::Graphics& g, const Oval& head, juce::Point<float> depth);
void drawBassDrum (juce::Graphics& g, const Oval& head, juce::Point<float> depth);
void drawTamborim (juce::Graphics& g, const Oval& head);
void drawPandeiro (juce::Graphics& g, const Oval& head, juce::Point<float> depth, juce::int64 seed);
void drawCuica (juce::Graphics& g, const Oval& head, juce::Point<float> depth, bool painted);
void drawGanza (juce::Graphics& g, juce::Point<float> leftEnd, juce::Point<float> rightEnd, float radius);
void drawMaraca (juce::Graphics& g, juce::Point<float> centre, float rx, float ry, juce::Point<float> handleEnd);
void drawAgogo (juce::Graphics& g, juce::Rectangle<float> upperBell, juce::Rectangle<float> lowerBell, float lowerBellScale);
void drawCymbal (juce::Graphics& g, const Oval& plate, bool hiHat);
void drawStand (juce::Graphics& g, juce::Point<float> top, juce::Point<float> foot, float legSpread);
void drawCajon (juce::Graphics& g, juce::Rectangle<float> front, float sideDepth);
void drawMallet (juce::Graphics& g, juce::Point<float> handleEnd, juce::Point<float> headCentre, float headRadius);

// A soft shadow of an outline on the floor.
void castShadow (juce::Graphics& g, const juce::Path& outline, float opacity, int blur, juce::Point<int> offset);
} // namespace painting
