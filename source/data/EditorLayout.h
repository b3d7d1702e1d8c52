#pragma once

#include <JuceHeader.h>

#include "data/Tracks.h"

#include <array>
#include <iterator>

/** Where everything stands in the editor's window, in window coordinates, and
    the captions' and kit buttons' looks: the one home of the editor's
    geometry. The editor lays itself out from it; the resource generator paints
    each instrument of the picture under its pad, draws this layout over the
    picture to check it, and writes it out for the end-to-end run.
*/
namespace EditorLayout
{
constexpr int width = 850;
constexpr int height = 638;

/** The entry of a layout table with the given id. */
template <typename Table, typename Id>
const auto& entryFor (const Table& table, Id id)
{
    for (const auto& entry : table)
        if (entry.id == id)
            return entry;

    jassertfalse;
    return *std::begin (table);
}

/** A rectangle as constant data. */
struct Box
{
    int x, y, width, height;

    juce::Rectangle<int> toRectangle() const { return { x, y, width, height }; }
};

//==============================================================================
// Pads and their instrument labels

struct Pad
{
    float shapeWidth, shapeHeight;
    bool roundedRectangle; // otherwise an ellipse
    float rotation;        // radians, clockwise on screen; 0 leaves the shape as it is
    float alpha;
    int x, y;           // the pad's top-left corner
    int labelX, labelY; // the instrument label's top-left corner
};

/** One row per track, track 1 first. Where pads overlap, the higher-numbered
    one lies in front and takes the click.
*/
inline constexpr Pad pads[Tracks::count] = {
    { 115.0f, 85.0f, false, 0.0f, 0.1f, 351, 331, 382, 353 },
    { 114.0f, 54.0f, false, 0.0f, 0.1f, 508, 437, 544, 450 },
    { 48.0f, 33.0f, false, 0.2f, 0.15f, 140, 350, 145, 356 },
    { 77.0f, 41.0f, false, 0.28f, 0.15f, 148, 424, 152, 427 },
    { 40.0f, 40.0f, false, 0.0f, 0.1f, 210, 457, 222, 465 },
    { 35.0f, 37.0f, false, 0.0f, 0.15f, 604, 300, 610, 304 },
    { 57.0f, 43.0f, false, 1.2f, 0.15f, 607, 360, 611, 373 },
    { 30.0f, 30.0f, false, 0.0f, 0.2f, 644, 417, 646, 418 },
    { 80.0f, 20.0f, false, 0.0f, 0.1f, 430, 398, 452, 395 },
    { 70.0f, 50.0f, false, 0.0f, 0.1f, 233, 383, 244, 398 },
    { 50.0f, 20.0f, false, 0.0f, 0.2f, 220, 341, 220, 340 },
    { 114.0f, 41.0f, false, 0.0f, 0.1f, 300, 268, 331, 280 },
    { 139.0f, 32.0f, false, 0.0f, 0.2f, 453, 275, 495, 280 },
    { 77.0f, 20.0f, false, 0.0f, 0.1f, 496, 319, 512, 317 },
    { 63.0f, 16.0f, false, 0.0f, 0.1f, 546, 366, 556, 362 },
    { 77.0f, 20.0f, false, 0.0f, 0.1f, 312, 397, 331, 395 },
    { 40.0f, 60.0f, true, 0.0f, 0.1f, 253, 530, 253, 545 },
    { 50.0f, 20.0f, false, 0.0f, 0.2f, 220, 298, 220, 297 },
    { 60.0f, 30.0f, false, 0.0f, 0.2f, 633, 527, 641, 530 },
    { 60.0f, 30.0f, false, 0.0f, 0.2f, 633, 452, 641, 455 },
};

inline const Pad& padFor (int track) { return pads[juce::jlimit (1, Tracks::count, track) - 1]; }

constexpr float padCornerSize = 4.0f;
constexpr int labelWidth = 60;
constexpr int labelHeight = 30;

// juce::ShapeButton's drop shadow: it grows the button by this much on every
// side of its shape, and draws the shape inside the button less this inset.
constexpr float padShadowMargin = 4.0f;
constexpr float padShadowInset = 2.0f;

/** The shape the pad button is given, before the button fits it. */
inline juce::Path padShape (const Pad& pad)
{
    juce::Path shape;

    if (pad.roundedRectangle)
        shape.addRoundedRectangle (0.0f, 0.0f, pad.shapeWidth, pad.shapeHeight, padCornerSize);
    else
        shape.addEllipse (0.0f, 0.0f, pad.shapeWidth, pad.shapeHeight);

    if (pad.rotation != 0.0f)
        shape.applyTransform (juce::AffineTransform::rotation (pad.rotation));

    return shape;
}

/** The pad button once it has fitted itself to its shape and drop shadow, as
    juce::ShapeButton::setShape sizes it; its top-left corner stays put.
*/
inline juce::Rectangle<int> padBounds (const Pad& pad)
{
    const auto fitted = padShape (pad).getBounds().expanded (padShadowMargin);
    return { pad.x, pad.y, 1 + (int) fitted.getWidth(), 1 + (int) fitted.getHeight() };
}

/** The pad's shape as the button draws it, in window coordinates: scaled
    proportionally into the button less the shadow's inset.
*/
inline juce::Path padOutline (const Pad& pad)
{
    auto shape = padShape (pad);
    const auto inner = padBounds (pad).toFloat().reduced (padShadowInset);
    shape.applyTransform (shape.getTransformToScaleToFit (inner, true));
    return shape;
}

inline juce::Rectangle<int> labelBounds (const Pad& pad) { return { pad.labelX, pad.labelY, labelWidth, labelHeight }; }

//==============================================================================
// The track strip: every track's control of one kind shares one place, and
// only the selected track's strip shows.

/** The controls of a track strip, one of each per track. */
enum class StripPart
{
    volume,
    pitch,
    pan,
    noteButton,
    instrumentButton,
    reverb,
    reverbOn,
    effects,
    highPass,
    lowPass,
    lowPassOn,
    highPassOn,
    mute
};

struct StripPlacement
{
    StripPart id;
    const char* name; // as the layout dump names it
    Box bounds;
};

/** Every strip control's place, in the order the layout pass places them. */
inline constexpr StripPlacement stripPlacements[] = {
    { StripPart::volume, "volume", { 355, 15, 15, height - 578 } }, // ends 563 above the window's bottom edge
    { StripPart::pitch, "pitch", { 380, 35, 50, 50 } },
    { StripPart::pan, "pan", { 430, 35, 50, 50 } },
    { StripPart::reverb, "reverb", { 490, 35, 50, 50 } },
    { StripPart::lowPass, "lowPass", { 540, 35, 50, 50 } },
    { StripPart::highPass, "highPass", { 590, 35, 50, 50 } },
    { StripPart::instrumentButton, "instrumentButton", { 440, 11, 100, 30 } },
    { StripPart::mute, "mute", { 388, 12, 10, 10 } },
    { StripPart::effects, "effects", { 614, 12, 10, 10 } },
    { StripPart::highPassOn, "highPassOn", { 584, 63, 8, 8 } },
    { StripPart::lowPassOn, "lowPassOn", { 534, 63, 8, 8 } },
    { StripPart::reverbOn, "reverbOn", { 484, 63, 8, 8 } },
    { StripPart::noteButton, "noteButton", { 543, 11, 60, 31 } },
};

constexpr int numStripParts = (int) std::size (stripPlacements);

inline Box stripBox (StripPart part) { return entryFor (stripPlacements, part).bounds; }

constexpr Box masterKnob { 206, 11, 65, 65 };

//==============================================================================
// Captions and the processor's labels

enum class CaptionId
{
    instrument,
    trackNumber,
    trackName,
    drumKit,
    hpf,
    lpf,
    rev,
    pitch,
    key,
    name,
    pan,
    vol,
    mute,
    master,
    drumKits,
    fx
};

struct Caption
{
    CaptionId id;
    const char* text; // nullptr: the selected track's number
    float fontHeight;
    juce::Colour colour;
    bool centred; // otherwise centred vertically, on the left
    Box bounds;
};

/** In the order the editor adds them; later ones lie in front. */
inline const std::array<Caption, 16>& captions()
{
    using C = CaptionId;
    namespace Colours = juce::Colours;

    static const std::array<Caption, 16> table { {
        { C::instrument, "Instrument", 14.0f, Colours::red, false, { 264, 5, 80, 40 } },
        { C::trackNumber, nullptr, 16.0f, Colours::white, true, { 279, 30, 40, 40 } },
        { C::trackName, "Track Name:", 14.0f, Colours::white, true, { 722, 50, 100, 20 } },
        { C::drumKit, "Drum Kit:", 19.0f, Colours::black, true, { 363, 100, 150, 40 } },
        { C::hpf, "Hpf", 10.0f, Colours::white, true, { 598, 35, 70, 20 } },
        { C::lpf, "Lpf", 10.0f, Colours::white, true, { 548, 35, 70, 20 } },
        { C::rev, "Rev", 10.0f, Colours::white, true, { 498, 35, 70, 20 } },
        { C::pitch, "Pitch", 10.0f, Colours::white, true, { 395, 35, 70, 20 } },
        { C::key, "Key", 9.0f, Colours::red, true, { 523, 9, 50, 20 } },
        { C::name, "Name", 9.0f, Colours::red, true, { 422, 9, 50, 20 } },
        { C::pan, "Pan", 10.0f, Colours::white, true, { 444, 35, 70, 20 } },
        { C::vol, "Vol", 10.0f, Colours::white, true, { 313, 21, 70, 20 } },
        { C::mute, "Mute", 12.0f, Colours::lightgrey, true, { 388, 12, 50, 20 } },
        { C::master, "Master", 13.0f, Colours::white, true, { 206, 42, 65, 65 } },
        { C::drumKits, "Drum Kits", 12.0f, Colours::lightgrey, true, { 735, 195, 70, 20 } },
        { C::fx, "Fx", 12.0f, Colours::lightgrey, true, { 603, 12, 60, 20 } },
    } };

    return table;
}

inline const Caption& caption (CaptionId id) { return entryFor (captions(), id); }

constexpr Box trackNameLabel { 722, 70, 100, 20 };
constexpr float trackNameFontHeight = 14.0f;

constexpr Box kitNameLabel { 361, 128, 150, 40 };
constexpr float kitNameFontHeight = 20.0f;
constexpr float kitNameAlpha = 0.8f;

//==============================================================================
// The kit column

enum class KitButtonId
{
    saveKit,
    cancel,
    save,
    factoryKit,
    userKit,
    deleteKit,
    deletePrompt
};

struct KitButton
{
    KitButtonId id;
    const char* text;
    juce::Colour textColour;
    Box bounds;
};

/** In the order the editor adds them. Buttons that share a place are
    never shown together: "Save Kit", "Save" and "Delete?", and "Delete" and
    "Cancel".
*/
inline const std::array<KitButton, 7>& kitButtons()
{
    using K = KitButtonId;
    namespace Colours = juce::Colours;

    static const std::array<KitButton, 7> table { {
        { K::saveKit, "Save Kit", Colours::orange, { 735, 230, 70, 20 } },
        { K::cancel, "Cancel", Colours::white, { 735, 270, 70, 20 } },
        { K::save, "Save", Colours::orange, { 735, 230, 70, 20 } },
        { K::factoryKit, "Factory Kit", Colours::lightgreen, { 735, 120, 70, 20 } },
        { K::userKit, "User Kit", Colours::lightgreen, { 735, 160, 70, 20 } },
        { K::deleteKit, "Delete", Colours::red, { 735, 270, 70, 20 } },
        { K::deletePrompt, "Delete?", Colours::red, { 735, 230, 70, 20 } },
    } };

    return table;
}

inline const KitButton& kitButton (KitButtonId id) { return entryFor (kitButtons(), id); }

constexpr Box kitNameEditor { 578, 195, 100, 20 };

//==============================================================================
// The rest

/** Its top edge is the window's bottom edge: the keyboard is a child but never seen. */
constexpr Box keyboard { 220, height, 560, 70 };

/** Below the lowest pad and clear of every control, so that a notice never
    stands between the user and playing.
*/
constexpr Box noticeBanner { 6, 600, 838, 36 };

/** Inside the notice banner: the text, then its dismiss button at the right
    end, both this far inside its edges and apart.
*/
constexpr int noticePadding = 4;
constexpr int noticeDismissWidth = 44;
constexpr int noticeDismissHeight = 24;

/** The dismiss button in the banner's own coordinates. */
inline juce::Rectangle<int> noticeDismissButton()
{
    return juce::Rectangle<int> (noticeBanner.width, noticeBanner.height)
        .reduced (noticePadding)
        .removeFromRight (noticeDismissWidth)
        .withSizeKeepingCentre (noticeDismissWidth, noticeDismissHeight);
}
} // namespace EditorLayout
