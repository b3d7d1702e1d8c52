/*
 * Builds a JSON text of the editor's layout: the window size, two debug-line values, one entry per
 * pad with its bounds, label box and a press point, then the strip, caption, kit-button and other
 * boxes. Each rectangle is written as an array [x, y, width, height], and each group of named
 * boxes becomes an object keyed by name. pressPoint() is the only costly step: it scans every
 * pixel of a pad's bounds, and layoutAsJson() calls it once per track.
 */
#include "LayoutDump.h"

#include "data/DebugLines.h"
#include "data/EditorLayout.h"

#include <limits>

namespace painting
{
namespace
{
using namespace EditorLayout;

juce::var boxValue (juce::Rectangle<int> r)
{
    // A box at (10, 20) sized 30 by 40 becomes [10, 20, 30, 40].
    return juce::Array<juce::var> { r.getX(), r.getY(), r.getWidth(), r.getHeight() };
}

juce::var boxValue (const Box& box) { return boxValue (box.toRectangle()); }

const char* nameOf (CaptionId id)
{
    // An id matching no case falls through to "?". Two ids both giving "?" would share one JSON
    // key, and the later one would replace the earlier.
    switch (id)
    {
        case CaptionId::instrument:
            return "instrument";
        case CaptionId::trackNumber:
            return "trackNumber";
        case CaptionId::trackName:
            return "trackName";
        case CaptionId::drumKit:
            return "drumKit";
        case CaptionId::hpf:
            return "hpf";
        case CaptionId::lpf:
            return "lpf";
        case CaptionId::rev:
            return "rev";
        case CaptionId::pitch:
            return "pitch";
        case CaptionId::key:
            return "key";
        case CaptionId::name:
            return "name";
        case CaptionId::pan:
            return "pan";
        case CaptionId::vol:
            return "vol";
        case CaptionId::mute:
            return "mute";
        case CaptionId::master:
            return "master";
        case CaptionId::drumKits:
            return "drumKits";
        case CaptionId::fx:
            return "fx";
    }

    return "?";
}

const char* nameOf (KitButtonId id)
{
    switch (id)
    {
        case KitButtonId::saveKit:
            return "saveKit";
        case KitButtonId::cancel:
            return "cancel";
        case KitButtonId::save:
            return "save";
        case KitButtonId::factoryKit:
            return "factoryKit";
        case KitButtonId::userKit:
            return "userKit";
        case KitButtonId::deleteKit:
            return "deleteKit";
        case KitButtonId::deletePrompt:
            return "deletePrompt";
    }

    return "?";
}

/** The point nearest the centre of a pad's button that lies inside the shape
    it draws and outside every higher-numbered pad, which lies in front.
*/
juce::Point<int> pressPoint (int track)
{
    const auto& pad = padFor (track);
    const auto bounds = padBounds (pad);
    const auto outline = padOutline (pad);
    const auto centre = bounds.getCentre();

    juce::Point<int> best = centre;
    auto bestDistance = std::numeric_limits<int>::max();

    // Scans rows top to bottom and then left to right, so of two points equally near the centre,
    // the first one scanned is kept.
    for (int y = bounds.getY(); y < bounds.getBottom(); ++y)
    {
        for (int x = bounds.getX(); x < bounds.getRight(); ++x)
        {
            const juce::Point<int> p { x, y };
            // Squared distance, so no square root is needed: with the centre at (10, 10), the
            // point (13, 14) gives 9 + 16 = 25.
            const auto distance = (p - centre).x * (p - centre).x + (p - centre).y * (p - centre).y;

            // Testing the distance first skips the outline test and the covering loop for any
            // point no nearer than the best found so far.
            if (distance >= bestDistance || ! outline.contains (p.toFloat()))
                continue;

            bool covered = false;

            // Tracks run from 1 to Tracks::count, so the highest track is never covered. A point
            // counts as covered when it lies in a later pad's bounding rectangle, not in its drawn
            // outline.
            for (int front = track + 1; front <= Tracks::count && ! covered; ++front)
                covered = padBounds (padFor (front)).contains (p);

            if (! covered)
            {
                best = p;
                bestDistance = distance;
            }
        }
    }

    // If no pixel qualifies, a debug build stops here and a release build returns the bounds'
    // centre.
    jassert (bestDistance != std::numeric_limits<int>::max());
    return best;
}
} // namespace

juce::String layoutAsJson()
{
    // The raw objects are handed to juce::var, which counts references to them, so nothing here
    // deletes them.
    auto* root = new juce::DynamicObject();

    auto* window = new juce::DynamicObject();
    window->setProperty ("width", width);
    window->setProperty ("height", height);
    root->setProperty ("window", window);

    auto* debugLines = new juce::DynamicObject();
    debugLines->setProperty ("processorBuilt", DebugLines::processorBuilt);
    debugLines->setProperty ("stateWithoutNotes", DebugLines::stateWithoutNotes);
    root->setProperty ("debugLines", debugLines);

    juce::Array<juce::var> padList;

    for (int track = 1; track <= Tracks::count; ++track)
    {
        auto* entry = new juce::DynamicObject();
        const auto press = pressPoint (track);
        entry->setProperty ("track", track);
        entry->setProperty ("bounds", boxValue (padBounds (padFor (track))));
        entry->setProperty ("label", boxValue (labelBounds (padFor (track))));
        entry->setProperty ("press", juce::Array<juce::var> { press.x, press.y });
        padList.add (entry);
    }

    root->setProperty ("pads", padList);

    auto* strip = new juce::DynamicObject();

    for (const auto& placement : stripPlacements)
        strip->setProperty (placement.name, boxValue (placement.bounds));

    root->setProperty ("strip", strip);

    auto* captionBoxes = new juce::DynamicObject();

    for (const auto& entry : captions())
        captionBoxes->setProperty (nameOf (entry.id), boxValue (entry.bounds));

    root->setProperty ("captions", captionBoxes);

    auto* kitColumn = new juce::DynamicObject();

    for (const auto& entry : kitButtons())
        kitColumn->setProperty (nameOf (entry.id), boxValue (entry.bounds));

    root->setProperty ("kitButtons", kitColumn);

    root->setProperty ("masterKnob", boxValue (masterKnob));
    root->setProperty ("trackNameLabel", boxValue (trackNameLabel));
    root->setProperty ("kitNameLabel", boxValue (kitNameLabel));
    root->setProperty ("kitNameEditor", boxValue (kitNameEditor));
    root->setProperty ("keyboard", boxValue (keyboard));
    root->setProperty ("noticeBanner", boxValue (noticeBanner));
    // Moves the dismiss button's box by the banner's top-left corner: a box at (4, 2) in a banner
    // at (100, 500) is written at (104, 502).
    root->setProperty ("noticeDismissButton", boxValue (noticeDismissButton() + noticeBanner.toRectangle().getPosition()));

    return juce::JSON::toString (juce::var (root));
}
} // namespace painting
