#include "InstrumentPainter.h"

#include <vector>

namespace painting
{
namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

using Stops = std::vector<std::pair<float, juce::uint32>>;

// Palettes run across a surface from its lit side to its shaded side.
const Stops chrome { { 0.00f, 0xff2b2f34 }, { 0.07f, 0xff6d737b }, { 0.20f, 0xffd9dfe5 }, { 0.28f, 0xfff5f8fa }, { 0.38f, 0xffa4abb3 }, { 0.60f, 0xff5a6068 }, { 0.78f, 0xff8f969e }, { 0.90f, 0xffc3c9cf }, { 1.00f, 0xff33373c } };
const Stops brushedSteel { { 0.00f, 0xff555b62 }, { 0.15f, 0xffa9b0b7 }, { 0.33f, 0xffeef1f4 }, { 0.55f, 0xffc8cdd2 }, { 0.80f, 0xff979ea5 }, { 1.00f, 0xff4a5056 } };
const Stops redLacquer { { 0.00f, 0xff2a0508 }, { 0.12f, 0xff6a111b }, { 0.26f, 0xffc8404c }, { 0.33f, 0xffe06a73 }, { 0.42f, 0xff9e1f2c }, { 0.72f, 0xff5c0d16 }, { 0.88f, 0xff7d1a25 }, { 1.00f, 0xff22040a } };
const Stops blackFrame { { 0.00f, 0xff0c0c0e }, { 0.22f, 0xff3a3c42 }, { 0.30f, 0xff6a6d74 }, { 0.40f, 0xff2c2e33 }, { 1.00f, 0xff0a0a0b } };
const Stops lightWood { { 0.00f, 0xff5a3716 }, { 0.20f, 0xffb07a40 }, { 0.32f, 0xffd9a766 }, { 0.50f, 0xffa86f37 }, { 0.85f, 0xff74461c }, { 1.00f, 0xff3e2410 } };
const Stops brass { { 0.00f, 0xff4f3a10 }, { 0.15f, 0xffa98636 }, { 0.30f, 0xfff4dc98 }, { 0.40f, 0xfffbeec0 }, { 0.55f, 0xffd4ae5a }, { 0.80f, 0xff9a7528 }, { 1.00f, 0xff4a360c } };

juce::Colour colour (juce::uint32 argb) { return juce::Colour (argb); }

juce::ColourGradient gradient (juce::Point<float> from, juce::Point<float> to, const Stops& stops)
{
    juce::ColourGradient result (colour (stops.front().second), from, colour (stops.back().second), to, false);

    for (size_t i = 1; i + 1 < stops.size(); ++i)
        result.addColour (stops[i].first, colour (stops[i].second));

    return result;
}

juce::Point<float> rotated (juce::Point<float> p, float angle)
{
    const auto c = std::cos (angle), s = std::sin (angle);
    return { p.x * c - p.y * s, p.x * s + p.y * c };
}

// The silhouette of a cylinder: the back half of its near end joined to the
// front half of its far end.
juce::Path cylinder (const Oval& end, juce::Point<float> depth)
{
    const auto phi = end.facingAngle (depth);
    constexpr int steps = 72;
    juce::Path p;

    for (int i = 0; i <= steps; ++i)
    {
        const auto pt = end.at (phi + pi * 0.5f + pi * (float) i / steps);

        if (i == 0)
            p.startNewSubPath (pt);
        else
            p.lineTo (pt);
    }

    for (int i = 0; i <= steps; ++i)
        p.lineTo (end.at (phi - pi * 0.5f + pi * (float) i / steps) + depth);

    p.closeSubPath();
    return p;
}

// The half of an oval's rim that faces a direction, as an open path.
juce::Path facingArc (const Oval& oval, juce::Point<float> direction, float shrink = 0.0f)
{
    const auto phi = oval.facingAngle (direction);
    constexpr int steps = 48;
    const auto span = pi * (1.0f - shrink);
    juce::Path p;

    for (int i = 0; i <= steps; ++i)
    {
        const auto pt = oval.at (phi - span * 0.5f + span * (float) i / steps);

        if (i == 0)
            p.startNewSubPath (pt);
        else
            p.lineTo (pt);
    }

    return p;
}

// Shading across a cylinder, perpendicular to its axis, lit side first.
juce::ColourGradient acrossCylinder (const Oval& end, juce::Point<float> depth, const Stops& stops)
{
    const auto length = depth.getDistanceFromOrigin();
    auto normal = length > 0.001f ? juce::Point<float> (-depth.y / length, depth.x / length) : juce::Point<float> (1.0f, 0.0f);

    if (normal.x + normal.y < 0.0f)
        normal = -normal;

    const auto half = end.extentAlong (normal);
    const auto middle = end.centre + depth * 0.5f;
    return gradient (middle - normal * half, middle + normal * half, stops);
}

void fillCylinder (juce::Graphics& g, const Oval& end, juce::Point<float> depth, const Stops& stops)
{
    g.setGradientFill (acrossCylinder (end, depth, stops));
    g.fillPath (cylinder (end, depth));
}

// A drum head or skin: softly lit from the upper left, darker under the hoop.
struct HeadLook
{
    juce::uint32 light, dark;
    float mottling; // opacity of the blotches of a natural skin
};

const HeadLook coatedHead { 0xfffcfaf4, 0xffc9c0ae, 0.0f };
const HeadLook naturalSkin { 0xfff6e7c8, 0xffbf9f6c, 0.10f };
const HeadLook plasticHead { 0xfff4f5f6, 0xffb9bcc0, 0.0f };

void drawHead (juce::Graphics& g, const Oval& head, const HeadLook& look, juce::int64 seed)
{
    const auto outline = head.path();
    const auto hot = head.centre + rotated ({ -0.35f * head.rx, -0.45f * head.ry }, head.angle);
    juce::ColourGradient shade (colour (look.light), hot, colour (look.dark), hot + juce::Point<float> (1.5f * juce::jmax (head.rx, head.ry), 0.0f), true);
    shade.addColour (0.55, colour (look.light).interpolatedWith (colour (look.dark), 0.35f));
    g.setGradientFill (shade);
    g.fillPath (outline);

    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (outline);

    if (look.mottling > 0.0f)
    {
        juce::Random random (seed);
        const auto blots = (int) (head.rx * head.ry / 40.0f) + 6;

        for (int i = 0; i < blots; ++i)
        {
            const auto r = std::sqrt (random.nextFloat());
            const auto a = random.nextFloat() * 2.0f * pi;
            const auto p = head.centre + rotated ({ r * head.rx * std::cos (a), r * head.ry * std::sin (a) }, head.angle);
            const auto size = 2.0f + random.nextFloat() * juce::jmin (head.rx, head.ry) * 0.35f;
            const auto tint = random.nextBool() ? juce::Colour (0xff8a6634) : juce::Colour (0xfffff4dc);
            g.setColour (tint.withAlpha (look.mottling * random.nextFloat()));
            g.fillEllipse (p.x - size, p.y - size * head.ry / head.rx, size * 2.0f, size * 2.0f * head.ry / head.rx);
        }
    }

    // The hoop's shadow along the upper rim and a faint sheen across the head.
    g.setColour (juce::Colours::black.withAlpha (0.28f));
    g.strokePath (facingArc (head.grown (-1.0f, -1.0f), { -0.3f, -1.0f }, 0.1f), juce::PathStrokeType (2.5f));
    g.setColour (juce::Colours::black.withAlpha (0.16f));
    g.strokePath (outline, juce::PathStrokeType (1.5f));

    const auto sheen = head.centre + rotated ({ -0.25f * head.rx, -0.35f * head.ry }, head.angle);
    juce::ColourGradient glow (juce::Colours::white.withAlpha (0.35f), sheen, juce::Colours::white.withAlpha (0.0f), sheen + juce::Point<float> (0.55f * head.rx, 0.0f), true);
    g.setGradientFill (glow);
    g.fillPath (outline);
}

// A ring around a head: the hoop seen from above with a sliver of its side.
void drawHoop (juce::Graphics& g, const Oval& head, float width, juce::Point<float> depth, const Stops& stops)
{
    const auto hoop = head.grown (width, width * head.ry / head.rx);
    const auto side = depth * (3.5f / juce::jmax (1.0f, depth.getDistanceFromOrigin()));
    fillCylinder (g, hoop, side, stops);

    const auto bounds = hoop.path().getBounds();
    g.setGradientFill (gradient (bounds.getTopLeft(), bounds.getBottomRight(), stops));
    g.fillPath (hoop.path());
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.strokePath (hoop.path(), juce::PathStrokeType (0.8f));
}

// Tension rods and lugs on the visible side of a shell.
void drawLugs (juce::Graphics& g, const Oval& rim, juce::Point<float> depth, int count, float from, float to, float lugLength)
{
    const auto phi = rim.facingAngle (depth);

    for (int k = 0; k < count; ++k)
    {
        const auto theta = phi - pi * 0.5f + pi * ((float) k + 0.5f) / (float) count;
        const auto top = rim.at (theta);
        const auto a = top + depth * from;
        const auto b = top + depth * to;
        const auto facing = std::cos (theta - phi); // 1 in the middle, 0 at the edges

        g.setColour (juce::Colours::black.withAlpha (0.55f));
        g.drawLine ({ a, b }, 2.6f);
        g.setColour (colour (0xffdfe4e8).withAlpha (0.55f + 0.4f * facing));
        g.drawLine ({ a, b }, 1.3f);

        const auto lugCentre = b + depth * (lugLength * 0.5f);
        const auto lugWidth = 2.0f + 3.0f * facing;
        juce::Rectangle<float> lug (lugWidth, lugLength * depth.getDistanceFromOrigin());
        lug.setCentre (lugCentre);
        g.setGradientFill (gradient (lug.getTopLeft(), lug.getTopRight(), chrome));
        g.fillRoundedRectangle (lug, 1.5f);
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.drawRoundedRectangle (lug, 1.5f, 0.6f);
    }
}

void drawShellEdge (juce::Graphics& g, const Oval& end, juce::Point<float> depth)
{
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.strokePath (cylinder (end, depth), juce::PathStrokeType (1.0f));
}
} // namespace

//==============================================================================
juce::Point<float> Oval::at (float theta) const
{
    return centre + rotated ({ rx * std::cos (theta), ry * std::sin (theta) }, angle);
}

juce::Path Oval::path() const
{
    juce::Path p;
    p.addEllipse (-rx, -ry, 2.0f * rx, 2.0f * ry);
    p.applyTransform (juce::AffineTransform::rotation (angle).translated (centre));
    return p;
}

float Oval::extentAlong (juce::Point<float> unitDirection) const
{
    const auto local = rotated (unitDirection, -angle);
    return std::sqrt (rx * rx * local.x * local.x + ry * ry * local.y * local.y);
}

float Oval::facingAngle (juce::Point<float> direction) const
{
    const auto local = rotated (direction, -angle);
    return std::atan2 (local.y / ry, local.x / rx);
}

void castShadow (juce::Graphics& g, const juce::Path& outline, float opacity, int blur, juce::Point<int> offset)
{
    juce::DropShadow (juce::Colours::black.withAlpha (opacity), blur, offset).drawForPath (g, outline);
}

//==============================================================================
void drawSurdo (juce::Graphics& g, const Oval& head, juce::Point<float> depth)
{
    const auto hoop = head.grown (4.0f, 4.0f * head.ry / head.rx);
    castShadow (g, cylinder (hoop, depth), 0.75f, 16, { 7, 6 });

    // Aluminium shell with a rim at each end, rods running the whole length.
    fillCylinder (g, hoop.grown (-1.0f, -1.0f), depth, chrome);
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.strokePath (facingArc (hoop.shifted (depth * 0.5f), depth), juce::PathStrokeType (1.0f));
    g.setColour (juce::Colours::white.withAlpha (0.25f));
    g.strokePath (facingArc (hoop.shifted (depth * 0.5f + juce::Point<float> (0.0f, 1.0f)), depth), juce::PathStrokeType (0.8f));

    const auto bottom = hoop.shifted (depth);
    g.setGradientFill (acrossCylinder (hoop, depth, chrome));
    g.strokePath (facingArc (bottom.shifted (depth * -0.03f), depth), juce::PathStrokeType (4.0f));
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.strokePath (facingArc (bottom.shifted (depth * -0.07f), depth), juce::PathStrokeType (0.8f));

    drawLugs (g, hoop, depth, 6, 0.04f, 0.90f, 0.06f);
    drawShellEdge (g, hoop.grown (-1.0f, -1.0f), depth);
    drawHoop (g, head, 4.0f, depth, chrome);
    drawHead (g, head, coatedHead, 11);
}

void drawBassDrum (juce::Graphics& g, const Oval& head, juce::Point<float> depth)
{
    const auto hoop = head.grown (5.0f, 5.0f * head.ry / head.rx);
    castShadow (g, cylinder (hoop, depth), 0.75f, 16, { 7, 6 });

    // Red lacquered wood, wooden hoops with a pale inlay, claw hooks.
    fillCylinder (g, hoop.grown (-1.0f, -1.0f), depth, redLacquer);

    const auto bottom = hoop.shifted (depth);
    g.setGradientFill (acrossCylinder (hoop, depth, redLacquer));
    g.strokePath (facingArc (bottom.shifted (depth * -0.06f), depth), juce::PathStrokeType (6.0f));
    g.setColour (colour (0xffe9dcc0).withAlpha (0.85f));
    g.strokePath (facingArc (bottom.shifted (depth * -0.06f), depth), juce::PathStrokeType (1.2f));
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.strokePath (facingArc (bottom.shifted (depth * -0.14f), depth), juce::PathStrokeType (0.8f));

    drawLugs (g, hoop, depth, 7, 0.10f, 0.30f, 0.10f);
    drawShellEdge (g, hoop.grown (-1.0f, -1.0f), depth);
    drawHoop (g, head, 5.0f, depth, redLacquer);

    // The inlay stripe on the top hoop.
    g.setColour (colour (0xffefe4c8).withAlpha (0.9f));
    g.strokePath (head.grown (2.5f, 2.5f * head.ry / head.rx).path(), juce::PathStrokeType (1.0f));
    drawHead (g, head, coatedHead, 12);

    // A faint ring where the beater has worn the coating.
    g.setColour (juce::Colours::black.withAlpha (0.10f));
    g.strokePath (head.scaled (0.78f).path(), juce::PathStrokeType (1.0f));
}

void drawTamborim (juce::Graphics& g, const Oval& head)
{
    const juce::Point<float> depth { 0.0f, 8.0f };
    const auto frame = head.grown (3.0f, 3.0f * head.ry / head.rx);
    castShadow (g, cylinder (frame, depth), 0.7f, 10, { 5, 5 });

    fillCylinder (g, frame, depth, blackFrame);
    drawLugs (g, frame, depth, 5, 0.15f, 0.25f, 0.55f);
    drawShellEdge (g, frame, depth);

    const auto bounds = frame.path().getBounds();
    g.setGradientFill (gradient (bounds.getTopLeft(), bounds.getBottomRight(), blackFrame));
    g.fillPath (frame.path());
    drawHead (g, head, plasticHead, 13);
}

void drawPandeiro (juce::Graphics& g, const Oval& head, juce::Point<float> depth, juce::int64 seed)
{
    const auto& wood = lightWood;
    const auto ring = 4.5f;
    const auto frame = head.grown (ring, ring * head.ry / head.rx);
    castShadow (g, cylinder (frame, depth), 0.7f, 12, { 6, 5 });

    fillCylinder (g, frame, depth, wood);
    drawShellEdge (g, frame, depth);

    // Jingle slots cut in the visible side of the frame, each holding a pair of discs.
    const auto phi = frame.facingAngle (depth);
    const auto side = depth.getDistanceFromOrigin();
    const int slots = 5;

    for (int k = 0; k < slots; ++k)
    {
        const auto theta = phi - pi * 0.5f + pi * ((float) k + 0.5f) / (float) slots;
        const auto facing = std::cos (theta - phi);
        const auto centre = frame.at (theta) + depth * 0.5f;
        const auto tangent = frame.at (theta + 0.01f) - frame.at (theta - 0.01f);
        const auto along = std::atan2 (tangent.y, tangent.x);
        const auto w = 3.0f + 6.0f * facing;
        const auto h = juce::jmax (2.5f, side * 0.75f);

        g.setColour (colour (0xff140b05));
        g.fillEllipse (juce::Rectangle<float> (w + 2.0f, h).withCentre (centre).transformedBy (juce::AffineTransform::rotation (along, centre.x, centre.y)));

        juce::Path disc;
        disc.addEllipse (juce::Rectangle<float> (w, h * 0.8f).withCentre (centre));
        disc.applyTransform (juce::AffineTransform::rotation (along, centre.x, centre.y));
        const auto db = disc.getBounds();
        g.setGradientFill (gradient (db.getTopLeft(), db.getBottomRight(), chrome));
        g.fillPath (disc);
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.strokePath (disc, juce::PathStrokeType (0.5f));
    }

    const auto bounds = frame.path().getBounds();
    g.setGradientFill (gradient (bounds.getTopLeft(), bounds.getBottomRight(), wood));
    g.fillPath (frame.path());
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.strokePath (frame.path(), juce::PathStrokeType (0.8f));

    // Seen from above, the slots also show as dark gaps in the rim with the discs' edges inside.
    for (int k = 0; k < 6; ++k)
    {
        const auto theta = pi * 2.0f * (float) k / 6.0f + 0.3f;
        const auto centre = head.grown (ring * 0.5f, ring * 0.5f * head.ry / head.rx).at (theta);
        const auto tangent = frame.at (theta + 0.01f) - frame.at (theta - 0.01f);
        const auto along = std::atan2 (tangent.y, tangent.x);
        const auto slot = juce::Rectangle<float> (9.0f, ring * 0.9f).withCentre (centre);
        juce::Path gap;
        gap.addRoundedRectangle (slot, 1.2f);
        gap.applyTransform (juce::AffineTransform::rotation (along, centre.x, centre.y));
        g.setColour (colour (0xff1a0e06));
        g.fillPath (gap);

        juce::Path discs;
        discs.addEllipse (slot.reduced (1.2f, ring * 0.25f).translated (-1.0f, 0.0f));
        discs.applyTransform (juce::AffineTransform::rotation (along, centre.x, centre.y));
        g.setColour (colour (0xffd8dde2));
        g.fillPath (discs);
        g.setColour (juce::Colours::white.withAlpha (0.8f));
        g.strokePath (discs, juce::PathStrokeType (0.4f));
    }

    drawHead (g, head, naturalSkin, seed);
}

void drawCuica (juce::Graphics& g, const Oval& head, juce::Point<float> depth, bool painted)
{
    const auto hoop = head.grown (2.5f, 2.5f * head.ry / head.rx);
    castShadow (g, cylinder (hoop, depth), 0.7f, 12, { 6, 5 });

    fillCylinder (g, hoop.grown (-0.5f, -0.5f), depth, brushedSteel);

    // A coloured band towards the far end tells the two cuícas apart.
    const auto bandColour = painted ? colour (0xff2f6fb8) : colour (0xffc23b2e);
    const auto band = hoop.shifted (depth * 0.72f);
    g.setGradientFill (acrossCylinder (hoop, depth, { { 0.0f, bandColour.darker (0.8f).getARGB() }, { 0.3f, bandColour.brighter (0.5f).getARGB() }, { 0.6f, bandColour.getARGB() }, { 1.0f, bandColour.darker (1.0f).getARGB() } }));
    g.strokePath (facingArc (band, depth), juce::PathStrokeType (juce::jmax (2.0f, depth.getDistanceFromOrigin() * 0.12f)));

    drawLugs (g, hoop, depth, 5, 0.05f, 0.22f, 0.10f);
    drawShellEdge (g, hoop.grown (-0.5f, -0.5f), depth);
    drawHoop (g, head, 2.5f, depth, chrome);
    drawHead (g, head, naturalSkin, painted ? 21 : 22);

    // The bamboo stick's knot in the middle of the skin.
    const auto knot = head.scaled (0.09f);
    g.setColour (colour (0xff6b4a22).withAlpha (0.8f));
    g.fillPath (knot.path());
}

void drawGanza (juce::Graphics& g, juce::Point<float> leftEnd, juce::Point<float> rightEnd, float radius)
{
    const Oval cap { leftEnd, radius * 0.32f, radius, 0.0f };
    const auto depth = rightEnd - leftEnd;
    castShadow (g, cylinder (cap, depth), 0.7f, 10, { 5, 8 });

    fillCylinder (g, cap, depth, brushedSteel);

    // Rolled seams and rivets along the tube.
    for (auto t : { 0.08f, 0.5f, 0.92f })
    {
        const auto seam = cap.shifted (depth * t);
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.strokePath (facingArc (seam, depth), juce::PathStrokeType (1.6f));
        g.setColour (juce::Colours::white.withAlpha (0.55f));
        g.strokePath (facingArc (seam.shifted ({ 1.2f, 0.0f }), depth), juce::PathStrokeType (0.8f));
    }

    for (int i = 0; i < 7; ++i)
    {
        const auto p = leftEnd + depth * (0.14f + 0.12f * (float) i) + juce::Point<float> (0.0f, radius * 0.62f);
        g.setColour (juce::Colours::black.withAlpha (0.4f));
        g.fillEllipse (p.x - 1.2f, p.y - 1.0f, 2.4f, 2.0f);
        g.setColour (juce::Colours::white.withAlpha (0.7f));
        g.fillEllipse (p.x - 0.8f, p.y - 1.0f, 1.2f, 1.0f);
    }

    drawShellEdge (g, cap, depth);

    const auto bounds = cap.path().getBounds();
    g.setGradientFill (gradient (bounds.getTopLeft(), bounds.getBottomRight(), chrome));
    g.fillPath (cap.path());
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.strokePath (cap.path(), juce::PathStrokeType (0.8f));
    g.fillPath (cap.scaled (0.25f).path());
}

void drawMaraca (juce::Graphics& g, juce::Point<float> centre, float rx, float ry, juce::Point<float> handleEnd)
{
    const Oval body { centre, rx, ry, -0.35f };
    const auto neck = centre + (handleEnd - centre) * (rx / (handleEnd - centre).getDistanceFromOrigin());

    juce::Path handle;
    handle.startNewSubPath (neck);
    handle.lineTo (handleEnd);
    juce::Path handleOutline;
    juce::PathStrokeType (8.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded).createStrokedPath (handleOutline, handle);

    juce::Path both = body.path();
    both.addPath (handleOutline);
    castShadow (g, both, 0.7f, 10, { 5, 7 });

    g.setGradientFill (gradient (handleEnd + juce::Point<float> (-3.0f, -5.0f), handleEnd + juce::Point<float> (3.0f, 5.0f), lightWood));
    g.fillPath (handleOutline);
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.strokePath (handleOutline, juce::PathStrokeType (0.8f));

    // A painted gourd: warm yellow with red and green bands.
    const auto hot = centre + juce::Point<float> (-0.35f * rx, -0.4f * ry);
    juce::ColourGradient shade (colour (0xfffff1b8), hot, colour (0xffc47a1c), hot + juce::Point<float> (1.7f * rx, 0.0f), true);
    shade.addColour (0.5, colour (0xfff0c04e));
    g.setGradientFill (shade);
    g.fillPath (body.path());

    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (body.path());

        for (auto [offset, argb] : { std::pair<float, juce::uint32> { -0.55f, 0xffc8372d }, { 0.62f, 0xff2f8a43 } })
        {
            juce::Path stripe;
            const auto a = body.at (pi + 0.4f), b = body.at (-0.4f);
            const auto shift = rotated ({ 0.0f, offset * ry }, body.angle);
            stripe.startNewSubPath (a + shift);
            stripe.quadraticTo (centre + shift * 1.25f, b + shift);
            g.setColour (colour (argb).withAlpha (0.55f));
            g.strokePath (stripe, juce::PathStrokeType (2.5f));
        }
    }

    g.setColour (juce::Colours::black.withAlpha (0.4f));
    g.strokePath (body.path(), juce::PathStrokeType (0.8f));
}

void drawAgogo (juce::Graphics& g, juce::Rectangle<float> upperBell, juce::Rectangle<float> lowerBell, float lowerBellScale)
{
    // Two brass cones lying on their sides, mouths to the right, welded to one
    // bent handle that loops round on the left.
    auto bellPath = [] (juce::Rectangle<float> area, float scale, juce::Path& mouthOut)
    {
        const auto cy = area.getCentreY();
        const auto mouthRadius = area.getHeight() * 0.5f * scale;
        const auto narrowRadius = mouthRadius * 0.42f;
        const auto left = area.getX() + 3.0f;
        const auto right = area.getRight() - 3.5f;
        juce::Path p;
        p.startNewSubPath (left, cy - narrowRadius);
        p.quadraticTo ((left + right) * 0.5f, cy - narrowRadius - (mouthRadius - narrowRadius) * 0.35f, right, cy - mouthRadius);
        p.lineTo (right, cy + mouthRadius);
        p.quadraticTo ((left + right) * 0.5f, cy + narrowRadius + (mouthRadius - narrowRadius) * 0.35f, left, cy + narrowRadius);
        p.quadraticTo (left - narrowRadius * 0.6f, cy, left, cy - narrowRadius);
        p.closeSubPath();
        mouthOut.clear();
        mouthOut.addEllipse (right - mouthRadius * 0.3f, cy - mouthRadius, mouthRadius * 0.6f, mouthRadius * 2.0f);
        return p;
    };

    juce::Path upperMouth, lowerMouth;
    const auto upper = bellPath (upperBell, 1.0f, upperMouth);
    const auto lower = bellPath (lowerBell, lowerBellScale, lowerMouth);

    juce::Path handle;
    const auto a = juce::Point<float> (upperBell.getX() + 4.0f, upperBell.getCentreY());
    const auto b = juce::Point<float> (lowerBell.getX() + 4.0f, lowerBell.getCentreY());
    const auto bend = (b.y - a.y) * 0.55f;
    handle.startNewSubPath (a);
    handle.cubicTo (a.x - bend, a.y, b.x - bend, b.y, b.x, b.y);
    juce::Path handleOutline;
    juce::PathStrokeType (3.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded).createStrokedPath (handleOutline, handle);

    juce::Path all = upper;
    all.addPath (lower);
    all.addPath (handleOutline);
    castShadow (g, all, 0.7f, 10, { 5, 8 });

    const auto hb = handleOutline.getBounds();
    g.setGradientFill (gradient (hb.getTopLeft(), hb.getTopRight(), chrome));
    g.fillPath (handleOutline);
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.strokePath (handleOutline, juce::PathStrokeType (0.7f));

    for (auto* bell : { &upper, &lower })
    {
        const auto& mouth = bell == &upper ? upperMouth : lowerMouth;
        const auto bb = bell->getBounds();
        g.setGradientFill (gradient ({ bb.getCentreX(), bb.getY() }, { bb.getCentreX(), bb.getBottom() }, brass));
        g.fillPath (*bell);

        // The rim and the dim inside of the mouth.
        const auto mb = mouth.getBounds();
        g.setGradientFill (gradient (mb.getTopLeft(), mb.getBottomRight(), brass));
        g.fillPath (mouth);
        juce::Path inside;
        inside.addEllipse (mb.reduced (mb.getWidth() * 0.28f, mb.getHeight() * 0.14f));
        g.setGradientFill (juce::ColourGradient (colour (0xff6b5220), mb.getTopLeft(), colour (0xffb89a5a), mb.getBottomRight(), false));
        g.fillPath (inside);
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.strokePath (mouth, juce::PathStrokeType (0.7f));
        g.strokePath (*bell, juce::PathStrokeType (0.8f));
    }
}

void drawCymbal (juce::Graphics& g, const Oval& plate, bool hiHat)
{
    const Stops bronze { { 0.00f, 0xff4a300c }, { 0.18f, 0xffa8782c }, { 0.36f, 0xfff0cf7e }, { 0.48f, 0xffd6a94f }, { 0.66f, 0xff9a6c24 }, { 0.85f, 0xff6a4714 }, { 1.00f, 0xff3a2608 } };

    auto drawPlate = [&] (const Oval& p, float brightness)
    {
        const auto outline = p.path();
        const auto bounds = outline.getBounds();
        g.setGradientFill (gradient (bounds.getTopLeft(), bounds.getBottomRight(), bronze));
        g.fillPath (outline);

        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (outline);

        // The lathe's grooves, then the spinning sheen a lit cymbal shows.
        for (int k = 1; k <= 22; ++k)
        {
            g.setColour ((k % 2 == 0 ? juce::Colours::black : juce::Colours::white).withAlpha (k % 2 == 0 ? 0.09f : 0.07f));
            g.strokePath (p.scaled ((float) k / 22.0f).path(), juce::PathStrokeType (0.7f));
        }

        for (int i = 0; i < 96; ++i)
        {
            const auto a0 = 2.0f * pi * (float) i / 96.0f, a1 = 2.0f * pi * (float) (i + 1) / 96.0f;
            const auto lobe = std::pow (std::abs (std::cos (a0 + 0.6f)), 4.0f) + 0.4f * std::pow (std::abs (std::sin (a0 + 0.6f)), 10.0f);
            juce::Path wedge;
            wedge.startNewSubPath (p.centre);
            wedge.lineTo (p.grown (2.0f, 2.0f).at (a0));
            wedge.lineTo (p.grown (2.0f, 2.0f).at (a1));
            wedge.closeSubPath();
            g.setColour (juce::Colour (0xfffff4d0).withAlpha (0.42f * lobe * brightness));
            g.fillPath (wedge);
        }

        g.setColour (juce::Colours::black.withAlpha (0.1f * (2.0f - brightness)));
        g.fillPath (outline);
    };

    if (hiHat)
        drawPlate (plate.shifted ({ 0.0f, 6.0f }), 0.5f);

    drawPlate (plate, 1.0f);
    g.setColour (colour (0xff2a1a05).withAlpha (0.8f));
    g.strokePath (plate.path(), juce::PathStrokeType (0.9f));

    // The raised bell, the felt and the nut that hold it.
    const auto bell = Oval { plate.centre + juce::Point<float> (0.0f, -plate.ry * 0.10f), plate.rx * 0.2f, plate.ry * 0.32f, plate.angle };
    const auto bb = bell.path().getBounds();
    juce::ColourGradient dome (colour (0xfffbe7a8), bb.getTopLeft() + juce::Point<float> (bb.getWidth() * 0.3f, bb.getHeight() * 0.2f), colour (0xff8a5e1c), bb.getBottomRight(), true);
    g.setGradientFill (dome);
    g.fillPath (bell.path());
    g.setColour (colour (0xff2a1a05).withAlpha (0.7f));
    g.strokePath (bell.path(), juce::PathStrokeType (0.8f));

    const auto nut = bell.centre + juce::Point<float> (0.0f, -bell.ry * 0.4f);
    g.setColour (colour (0xff1b1b1d));
    g.fillEllipse (nut.x - 3.0f, nut.y - 2.0f, 6.0f, 4.0f);
    g.setGradientFill (gradient ({ nut.x - 1.5f, 0.0f }, { nut.x + 1.5f, 0.0f }, chrome));
    g.fillRect (juce::Rectangle<float> (nut.x - 1.3f, nut.y - 9.0f, 2.6f, 8.0f));
}

void drawStand (juce::Graphics& g, juce::Point<float> top, juce::Point<float> foot, float legSpread)
{
    auto rod = [&] (juce::Point<float> a, juce::Point<float> b, float width)
    {
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.drawLine ({ a, b }, width + 1.2f);
        g.setGradientFill (gradient ({ a.x - width, a.y }, { a.x + width, a.y }, chrome));
        g.drawLine ({ a, b }, width);
    };

    const auto hub = foot + juce::Point<float> (0.0f, -legSpread * 0.9f);

    for (auto dx : { -1.0f, 1.0f, 0.25f })
    {
        const auto toe = foot + juce::Point<float> (dx * legSpread, dx == 0.25f ? legSpread * 0.15f : -legSpread * 0.1f);
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.fillEllipse (toe.x - 4.0f, toe.y - 1.5f, 8.0f, 4.0f);
        rod (hub, toe, 2.2f);
    }

    rod (top, foot + juce::Point<float> (0.0f, -legSpread * 0.2f), 3.4f);
}

void drawCajon (juce::Graphics& g, juce::Rectangle<float> front, float sideDepth)
{
    // A plywood box seen slightly from the right and above.
    const juce::Point<float> back { sideDepth, -sideDepth * 0.8f };

    juce::Path top, side, whole;
    top.startNewSubPath (front.getTopLeft());
    top.lineTo (front.getTopLeft() + back);
    top.lineTo (front.getTopRight() + back);
    top.lineTo (front.getTopRight());
    top.closeSubPath();
    side.startNewSubPath (front.getTopRight());
    side.lineTo (front.getTopRight() + back);
    side.lineTo (front.getBottomRight() + back);
    side.lineTo (front.getBottomRight());
    side.closeSubPath();
    whole.addRectangle (front);
    whole.addPath (top);
    whole.addPath (side);
    castShadow (g, whole, 0.8f, 12, { 6, 6 });

    g.setGradientFill (juce::ColourGradient (colour (0xffa16c36), front.getTopRight(), colour (0xff6a4220), front.getBottomRight() + back, false));
    g.fillPath (side);
    g.setGradientFill (juce::ColourGradient (colour (0xffe2b77a), front.getTopLeft() + back, colour (0xffb9864a), front.getTopRight(), false));
    g.fillPath (top);

    // The front plate: pale birch with fine grain, screwed at the corners,
    // framed by the darker edges of the box's sides.
    g.setGradientFill (juce::ColourGradient (colour (0xfff1d9ae), front.getTopLeft(), colour (0xffc99e66), front.getBottomRight(), false));
    g.fillRect (front);

    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (front.toNearestInt());
        juce::Random random (17);

        for (int i = 0; i < 26; ++i)
        {
            const auto x = front.getX() + random.nextFloat() * front.getWidth();
            juce::Path grain;
            grain.startNewSubPath (x, front.getY());
            grain.cubicTo (x + random.nextFloat() * 4.0f - 2.0f, front.getY() + front.getHeight() * 0.33f, x + random.nextFloat() * 4.0f - 2.0f, front.getY() + front.getHeight() * 0.66f, x + random.nextFloat() * 3.0f - 1.5f, front.getBottom());
            g.setColour (colour (0xff8a5a2a).withAlpha (0.06f + 0.08f * random.nextFloat()));
            g.strokePath (grain, juce::PathStrokeType (0.6f + random.nextFloat()));
        }
    }

    g.setColour (colour (0xff5a361a));
    g.drawRect (front, 2.0f);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.strokePath (whole, juce::PathStrokeType (0.8f));

    for (auto corner : { front.getTopLeft() + juce::Point<float> (4.5f, 4.5f), front.getTopRight() + juce::Point<float> (-4.5f, 4.5f), front.getBottomLeft() + juce::Point<float> (4.5f, -4.5f), front.getBottomRight() + juce::Point<float> (-4.5f, -4.5f) })
    {
        g.setColour (colour (0xff3a3a3a));
        g.fillEllipse (corner.x - 1.6f, corner.y - 1.6f, 3.2f, 3.2f);
        g.setColour (juce::Colours::white.withAlpha (0.6f));
        g.fillEllipse (corner.x - 1.0f, corner.y - 1.2f, 1.2f, 1.2f);
    }
}

void drawMallet (juce::Graphics& g, juce::Point<float> handleEnd, juce::Point<float> headCentre, float headRadius)
{
    juce::Path stick;
    stick.startNewSubPath (handleEnd);
    stick.lineTo (headCentre);
    juce::Path outline;
    juce::PathStrokeType (3.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded).createStrokedPath (outline, stick);
    juce::Path all = outline;
    all.addEllipse (headCentre.x - headRadius, headCentre.y - headRadius, headRadius * 2.0f, headRadius * 2.0f);
    castShadow (g, all, 0.7f, 6, { 4, 5 });

    g.setGradientFill (gradient (handleEnd + juce::Point<float> (-2.0f, -2.0f), handleEnd + juce::Point<float> (2.0f, 2.0f), lightWood));
    g.fillPath (outline);

    juce::ColourGradient felt (colour (0xfff4f1ea), headCentre + juce::Point<float> (-headRadius * 0.4f, -headRadius * 0.4f), colour (0xff9d978b), headCentre + juce::Point<float> (headRadius, headRadius), true);
    g.setGradientFill (felt);
    g.fillEllipse (headCentre.x - headRadius, headCentre.y - headRadius, headRadius * 2.0f, headRadius * 2.0f);
    g.setColour (juce::Colours::black.withAlpha (0.4f));
    g.drawEllipse (headCentre.x - headRadius, headCentre.y - headRadius, headRadius * 2.0f, headRadius * 2.0f, 0.7f);
}
} // namespace painting
