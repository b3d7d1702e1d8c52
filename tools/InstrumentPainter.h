#pragma once

#include <JuceHeader.h>

// Painting of the individual instruments. Every instrument is drawn from one
// viewpoint and lit from the upper left, and the surface that lies under its
// pad label is kept light, so the label's black text stays readable.
namespace painting
{
// The viewpoint: the camera looks down at the stage at about 37 degrees, so a
// level circle (a drum head, a cymbal, a footprint) shows 0.6 as high as it is
// wide, an upright length shows at 0.8 of its size and a level length running
// away from the viewer shows at 0.6 of its size, upwards on screen.
constexpr float levelAspect = 0.6f;
constexpr float uprightScale = 0.8f;
constexpr float depthScale = 0.6f;

// An upright length as it shows on screen: straight up.
inline juce::Point<float> rise (float height) { return { 0.0f, -height * uprightScale }; }

// A level length pointing away from the viewer, turned by yaw radians to the right.
inline juce::Point<float> away (float length, float yaw)
{
    return { length * std::sin (yaw), -length * depthScale * std::cos (yaw) };
}

// A circle as it shows on screen: an ellipse given by its centre and two
// conjugate half-diameters, so that points keep their place on the circle.
struct Oval
{
    juce::Point<float> centre;
    juce::Point<float> u { 1.0f, 0.0f }, v { 0.0f, 1.0f }; // at (t) = centre + u cos t + v sin t
    float radius = 1.0f;                                   // of the circle it shows

    // A circle lying level: a drum head, a cymbal, a footprint on the floor.
    static Oval level (juce::Point<float> centre, float radius);

    // A circle standing on its edge with its face towards the viewer, turned
    // by yaw radians so that its back points away (yaw) from the viewer.
    static Oval standing (juce::Point<float> centre, float radius, float yaw);

    // An ellipse given directly on screen.
    static Oval turned (juce::Point<float> centre, float rx, float ry, float angle);

    juce::Point<float> at (float theta) const { return centre + u * std::cos (theta) + v * std::sin (theta); }
    juce::Path path() const;
    juce::Rectangle<float> bounds() const;
    Oval shifted (juce::Point<float> offset) const;
    Oval scaled (float factor) const;
    Oval grown (float amount) const { return scaled ((radius + amount) / radius); }

    // Half the width of the oval's shadow on a line through its centre.
    float extentAlong (juce::Point<float> unitDirection) const;

    // The angle of the point whose radius points along direction: the middle
    // of the part of a cylinder wall that shows beyond this end when the
    // cylinder extends that way.
    float facingAngle (juce::Point<float> direction) const;
};

void drawSurdo (juce::Graphics& g, const Oval& head, float shellHeight);
void drawStandingBassDrum (juce::Graphics& g, const Oval& head, float shellHeight);
void drawTamborim (juce::Graphics& g, const Oval& head, float frameHeight);
void drawPandeiro (juce::Graphics& g, const Oval& head, float frameHeight, juce::int64 seed);

// A cuíca lying on its side with its open end, where the player's hand and
// cloth go in, towards the viewer: the stick shows inside.
struct CuicaPose
{
    enum class Cloth
    {
        none,
        overRim,      // the player's damp cloth hangs out over the lower rim
        besideOnFloor // folded on the floor beside the open end
    };

    juce::Point<float> mouth; // centre of the open end
    float radius, length;     // of the shell
    float yaw;                // how far the head end turns to the right from straight away
    bool blue;                // the painted band: blue for the low cuíca, red for the high one
    Cloth cloth;
};

void drawCuica (juce::Graphics& g, const CuicaPose& pose);
void drawCuicaCradle (juce::Graphics& g, const CuicaPose& pose, juce::Point<float> foot, bool front);

void drawGanza (juce::Graphics& g, juce::Point<float> leftEnd, juce::Point<float> rightEnd, float radius);
void drawMaraca (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Point<float> handleEnd);
void drawAgogo (juce::Graphics& g, juce::Rectangle<float> upperBell, juce::Rectangle<float> lowerBell, float lowerBellScale);
void drawCymbal (juce::Graphics& g, const Oval& plate);
void drawHiHat (juce::Graphics& g, const Oval& topPlate, float gap, juce::Point<float> foot, float legSpread);
void drawStand (juce::Graphics& g, juce::Point<float> top, juce::Point<float> foot, float legSpread);
void drawCajon (juce::Graphics& g, juce::Point<float> frontBottomLeft, float width, float height, float depth, float yaw);
void drawMallet (juce::Graphics& g, juce::Point<float> handleEnd, juce::Point<float> headCentre, float headRadius);
void drawTamborimStick (juce::Graphics& g, juce::Point<float> handleEnd, juce::Point<float> tip);

// The soft shadow an object standing on footprint casts on the floor; height
// is how tall the object shows on screen, so taller objects cast longer shadows.
void castFloorShadow (juce::Graphics& g, const Oval& footprint, float height, float opacity = 0.7f);

// A soft shadow of an outline on the floor.
void castShadow (juce::Graphics& g, const juce::Path& outline, float opacity, int blur, juce::Point<int> offset);
} // namespace painting
