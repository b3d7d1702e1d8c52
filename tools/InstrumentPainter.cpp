/*
 * Draws the kit's instruments into a juce::Graphics as shaded vector art seen from above. Round
 * parts are built on Oval, a centre plus two axis vectors u and v. From an Oval the helpers derive
 * a cylinder's silhouette, the half of a rim that faces a direction, and shading across a shell.
 * Most public draw functions lay down floor shadow, body, fittings and head in painter's order, so
 * each later stroke covers the earlier ones. Colours come from fixed palettes of gradient stops
 * ordered from lit side to shaded side, and random details use seeded juce::Random so repeated
 * renders match.
 */
#include "InstrumentPainter.h"

#include <vector>

namespace painting
{
namespace
{
// Kept as float so the angle arithmetic below stays in float without casts.
constexpr float pi = juce::MathConstants<float>::pi;

using Stops = std::vector<std::pair<float, juce::uint32>>;

// Palettes run across a surface from its lit side to its shaded side.
const Stops chrome { { 0.00f, 0xff2b2f34 }, { 0.07f, 0xff6d737b }, { 0.20f, 0xffd9dfe5 }, { 0.28f, 0xfff5f8fa }, { 0.38f, 0xffa4abb3 }, { 0.60f, 0xff5a6068 }, { 0.78f, 0xff8f969e }, { 0.90f, 0xffc3c9cf }, { 1.00f, 0xff33373c } };
const Stops brushedSteel { { 0.00f, 0xff555b62 }, { 0.15f, 0xffa9b0b7 }, { 0.33f, 0xffeef1f4 }, { 0.55f, 0xffc8cdd2 }, { 0.80f, 0xff979ea5 }, { 1.00f, 0xff4a5056 } };
const Stops redLacquer { { 0.00f, 0xff2a0508 }, { 0.12f, 0xff6a111b }, { 0.26f, 0xffc8404c }, { 0.33f, 0xffe06a73 }, { 0.42f, 0xff9e1f2c }, { 0.72f, 0xff5c0d16 }, { 0.88f, 0xff7d1a25 }, { 1.00f, 0xff22040a } };
const Stops blackFrame { { 0.00f, 0xff0c0c0e }, { 0.22f, 0xff3a3c42 }, { 0.30f, 0xff6a6d74 }, { 0.40f, 0xff2c2e33 }, { 1.00f, 0xff0a0a0b } };
const Stops lightWood { { 0.00f, 0xff5a3716 }, { 0.20f, 0xffb07a40 }, { 0.32f, 0xffd9a766 }, { 0.50f, 0xffa86f37 }, { 0.85f, 0xff74461c }, { 1.00f, 0xff3e2410 } };
const Stops brass { { 0.00f, 0xff4f3a10 }, { 0.15f, 0xffa98636 }, { 0.30f, 0xfff4dc98 }, { 0.40f, 0xfffbeec0 }, { 0.55f, 0xffd4ae5a }, { 0.80f, 0xff9a7528 }, { 1.00f, 0xff4a360c } };
const Stops bronze { { 0.00f, 0xff4a300c }, { 0.18f, 0xffa8782c }, { 0.36f, 0xfff0cf7e }, { 0.48f, 0xffd6a94f }, { 0.66f, 0xff9a6c24 }, { 0.85f, 0xff6a4714 }, { 1.00f, 0xff3a2608 } };

juce::Colour colour (juce::uint32 argb) { return juce::Colour (argb); }

// The first stop's colour sits at 'from' and the last stop's at 'to'; only the stops in between
// are added by position. The first and last positions are therefore never read, and a palette only
// looks as written if it starts at 0 and ends at 1. Needs at least one stop; with exactly one,
// front and back are the same stop and the loop adds nothing.
juce::ColourGradient gradient (juce::Point<float> from, juce::Point<float> to, const Stops& stops)
{
    juce::ColourGradient result (colour (stops.front().second), from, colour (stops.back().second), to, false);

    // Starts at 1 and stops before the last stop so the two end colours are not added a second
    // time.
    for (size_t i = 1; i + 1 < stops.size(); ++i)
        result.addColour (stops[i].first, colour (stops[i].second));

    return result;
}

// The z part of the 2D cross product. With y pointing down the screen, a positive value means b
// lies clockwise of a; e.g. (1,0)×(0,1) = 1.
float cross (juce::Point<float> a, juce::Point<float> b) { return a.x * b.y - a.y * b.x; }

// Rotation by an angle in radians; with y down, a positive angle turns clockwise on screen: (1,0)
// turned by pi/2 gives (0,1), straight down. Calls with pi/2 throughout use it to get a
// perpendicular.
juce::Point<float> rotated (juce::Point<float> p, float angle)
{
    const auto c = std::cos (angle), s = std::sin (angle);
    return { p.x * c - p.y * s, p.x * s + p.y * c };
}

// Near-zero vectors fall back to (1,0) instead of dividing by almost nothing, so a zero-length rod
// or axis still gets a finite direction.
juce::Point<float> unit (juce::Point<float> p)
{
    const auto length = p.getDistanceFromOrigin();
    return length > 0.0001f ? p / length : juce::Point<float> (1.0f, 0.0f);
}

juce::Path line (juce::Point<float> a, juce::Point<float> b)
{
    juce::Path p;
    p.startNewSubPath (a);
    p.lineTo (b);
    return p;
}

// Returns the filled outline of a stroke with curved joints and rounded ends, so the stroke can be
// shadowed, gradient-filled and outlined like any other shape.
juce::Path strokeOutline (const juce::Path& centreLine, float width)
{
    juce::Path outline;
    juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded).createStrokedPath (outline, centreLine);
    return outline;
}

// A soft closed outline through the midpoints of a ring of points, each
// point pulling the curve towards it: for cloth and other limp shapes.
juce::Path softOutline (const std::vector<juce::Point<float>>& points)
{
    // Each segment runs from one midpoint to the next with the point itself as the quadratic
    // control. The curve passes through the midpoints and generally not through the points; e.g. a
    // square's four corners give a rounded blob touching the middle of each side. An empty vector
    // yields an empty path.
    juce::Path p;
    const auto n = points.size();

    for (size_t i = 0; i < n; ++i)
    {
        const auto& corner = points[i];
        // Adding n - 1 before the modulo makes the first point's predecessor the last point
        // without unsigned underflow.
        const auto from = (points[(i + n - 1) % n] + corner) * 0.5f;
        const auto to = (corner + points[(i + 1) % n]) * 0.5f;

        // Only the first midpoint starts the path; each later segment continues from the previous
        // 'to', which is this 'from'.
        if (i == 0)
            p.startNewSubPath (from);

        p.quadraticTo (corner, to);
    }

    p.closeSubPath();
    return p;
}

// A round chrome rod: a dark edge with a lit core.
void drawRod (juce::Graphics& g, juce::Point<float> a, juce::Point<float> b, float width)
{
    // The gradient spans 2·width across the rod while the chrome stroke is only width wide, so the
    // rod shows roughly the middle half of the palette.
    const auto across = rotated (unit (b - a), pi * 0.5f) * width;
    const auto middle = (a + b) * 0.5f;
    // The black stroke is 1.2 wider than the chrome one drawn over it, leaving a 0.6 px dark edge
    // on each side.
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.strokePath (line (a, b), juce::PathStrokeType (width + 1.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setGradientFill (gradient (middle - across, middle + across, chrome));
    g.strokePath (line (a, b), juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// The silhouette of a cylinder: the back half of its near end joined to the
// front half of its far end.
juce::Path cylinder (const Oval& end, juce::Point<float> depth)
{
    // Example: for a level oval with depth (0, 40) straight down, phi faces down. The first loop
    // traces the upper half of the near end, the second the lower half of the end 40 px below, and
    // closing the path joins them into a shell's outline. Each half uses 73 points.
    const auto phi = end.facingAngle (depth);
    constexpr int steps = 72;
    juce::Path p;

    for (int i = 0; i <= steps; ++i)
    {
        // Runs from phi + pi/2 through phi + pi to phi + 3pi/2: the half of the near end turned
        // away from depth.
        const auto pt = end.at (phi + pi * 0.5f + pi * (float) i / steps);

        if (i == 0)
            p.startNewSubPath (pt);
        else
            p.lineTo (pt);
    }

    // Runs from phi - pi/2 to phi + pi/2, the half facing depth, moved by depth. The first lineTo
    // draws one side of the silhouette and closeSubPath draws the other.
    for (int i = 0; i <= steps; ++i)
        p.lineTo (end.at (phi - pi * 0.5f + pi * (float) i / steps) + depth);

    p.closeSubPath();
    return p;
}

// The half of an oval's rim that faces a direction, as an open path.
juce::Path facingArc (const Oval& oval, juce::Point<float> direction, float shrink = 0.0f)
{
    // The arc is centred on the facing point and narrowed by the shrink fraction: shrink 0.1
    // leaves 0.9π, which keeps the ends of the arc off the silhouette's edges. Each arc uses 49
    // points.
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
    // The normal runs across the axis and is flipped when x + y < 0, so it points right or down
    // and the gradient starts on the upper-left, lit side. E.g. depth (0,40): the unit (0,1) turns
    // to (-1,0), whose sum is -1, so it flips to (1,0) and the shading runs left to right.
    auto normal = rotated (unit (depth), pi * 0.5f);

    if (normal.x + normal.y < 0.0f)
        normal = -normal;

    // half is the end's extent across the axis, so the palette spans exactly the silhouette's
    // width. The gradient is centred halfway along the length so it lines up with the whole shell.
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
    // Colour at the hot spot and colour towards the rim.
    juce::uint32 light, dark;
    float mottling; // opacity of the blotches of a natural skin
};

// Only naturalSkin has mottling above zero; the other looks get plain shading.
const HeadLook coatedHead { 0xfffcfaf4, 0xffc9c0ae, 0.0f };
const HeadLook naturalSkin { 0xfff6e7c8, 0xffbf9f6c, 0.10f };
const HeadLook plasticHead { 0xfff4f5f6, 0xffb9bcc0, 0.0f };

// Fills the head with a radial gradient around a hot spot up and left of the centre. It then clips
// to the head for blotches, a shadow arc under the hoop, a faint rim line and a white radial
// sheen. The seed fixes the blotch pattern, so a given drum looks the same on every render; it
// matters only when mottling is above zero.
void drawHead (juce::Graphics& g, const Oval& head, const HeadLook& look, juce::int64 seed)
{
    const auto outline = head.path();
    const auto box = head.bounds();
    // ex and ey are half the head's on-screen width and height, taken from the tight bounds.
    const auto ex = box.getWidth() * 0.5f, ey = box.getHeight() * 0.5f;
    const auto hot = head.centre + juce::Point<float> (-0.35f * ex, -0.45f * ey);
    // Example: ex 30 and ey 18 put the hot spot at centre + (-10.5, -8.1) with a gradient radius
    // of 1.5·30 = 45.
    juce::ColourGradient shade (colour (look.light), hot, colour (look.dark), hot + juce::Point<float> (1.5f * juce::jmax (ex, ey), 0.0f), true);
    // The extra stop at 0.55 holds the middle of the head near the light colour, only 35% of the
    // way to dark.
    shade.addColour (0.55, colour (look.light).interpolatedWith (colour (look.dark), 0.35f));
    g.setGradientFill (shade);
    g.fillPath (outline);

    // Restores the clip and fill on return, so clipping to the head does not leak into whatever
    // the caller draws next.
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (outline);

    if (look.mottling > 0.0f)
    {
        juce::Random random (seed);
        // The number of blotches grows with the head's area: ex 30 and ey 18 give 540 / 40 = 13
        // after truncation, plus 6, so 19.
        const auto blots = (int) (ex * ey / 40.0f) + 6;

        for (int i = 0; i < blots; ++i)
        {
            // Taking the square root of a uniform value spreads blotches evenly over the area
            // instead of crowding them at the centre. Because r stays below 1 and scales the
            // oval's own axes, each blotch centre lies inside the head.
            const auto r = std::sqrt (random.nextFloat());
            const auto a = random.nextFloat() * 2.0f * pi;
            const auto p = head.centre + (head.u * std::cos (a) + head.v * std::sin (a)) * r;
            const auto size = 2.0f + random.nextFloat() * juce::jmin (ex, ey) * 0.35f;
            const auto tint = random.nextBool() ? juce::Colour (0xff8a6634) : juce::Colour (0xfffff4dc);
            g.setColour (tint.withAlpha (look.mottling * random.nextFloat()));
            // The ellipse height is scaled by ey/ex so each blotch is squashed like the head
            // itself.
            g.fillEllipse (p.x - size, p.y - size * ey / ex, size * 2.0f, size * 2.0f * ey / ex);
        }
    }

    // The hoop's shadow along the upper rim and a faint sheen across the head.
    g.setColour (juce::Colours::black.withAlpha (0.28f));
    // The hoop's shadow is the arc of an oval 1 px inside the rim that faces up and slightly left,
    // spanning 0.9π.
    g.strokePath (facingArc (head.grown (-1.0f), { -0.3f, -1.0f }, 0.1f), juce::PathStrokeType (2.5f));
    g.setColour (juce::Colours::black.withAlpha (0.16f));
    g.strokePath (outline, juce::PathStrokeType (1.5f));

    const auto sheen = head.centre + juce::Point<float> (-0.25f * ex, -0.35f * ey);
    juce::ColourGradient glow (juce::Colours::white.withAlpha (0.35f), sheen, juce::Colours::white.withAlpha (0.0f), sheen + juce::Point<float> (0.55f * ex, 0.0f), true);
    g.setGradientFill (glow);
    g.fillPath (outline);
}

// A ring around a head: the hoop seen from above with a sliver of its side.
void drawHoop (juce::Graphics& g, const Oval& head, float width, juce::Point<float> depth, const Stops& stops)
{
    // The whole grown oval is filled, not just a ring. The caller must draw the head afterwards so
    // that only the rim stays visible, as the drum functions below do.
    const auto hoop = head.grown (width);
    // The side sliver is depth rescaled to 3.5 px long whatever the shell height, e.g. depth
    // (0,80) becomes (0,3.5). Shorter depths are divided by 1, so a zero depth gives no sliver and
    // no division by zero.
    const auto side = depth * (3.5f / juce::jmax (1.0f, depth.getDistanceFromOrigin()));
    fillCylinder (g, hoop, side, stops);

    const auto bounds = hoop.bounds();
    // The hoop's top gets a diagonal gradient from top-left to bottom-right over its box.
    g.setGradientFill (gradient (bounds.getTopLeft(), bounds.getBottomRight(), stops));
    g.fillPath (hoop.path());
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.strokePath (hoop.path(), juce::PathStrokeType (0.8f));
}

// Tension rods and lugs on the visible side of a shell.
void drawLugs (juce::Graphics& g, const Oval& rim, juce::Point<float> depth, int count, float from, float to, float lugLength, float thickness = 1.0f)
{
    // phi faces along depth, so the lugs sit on the half of the rim whose side of the shell is
    // visible.
    const auto phi = rim.facingAngle (depth);

    for (int k = 0; k < count; ++k)
    {
        // Using k + 0.5 places each lug at the centre of one of count equal slices of the
        // half-rim, keeping lugs off the silhouette's edges. Six lugs sit at ±15°, ±45° and ±75°
        // from phi.
        const auto theta = phi - pi * 0.5f + pi * ((float) k + 0.5f) / (float) count;
        const auto top = rim.at (theta);
        // from and to are fractions of depth: each rod runs from top + depth·from to top +
        // depth·to.
        const auto a = top + depth * from;
        const auto b = top + depth * to;
        // facing brightens the rods and widens the lugs towards the middle. At ±75° it is about
        // 0.26, giving a lug width of 2.8·thickness; at ±15° it is about 0.97, giving 4.9.
        const auto facing = std::cos (theta - phi); // 1 in the middle, 0 at the edges

        g.setColour (juce::Colours::black.withAlpha (0.55f));
        g.drawLine ({ a, b }, 2.6f * thickness);
        g.setColour (colour (0xffdfe4e8).withAlpha (0.55f + 0.4f * facing));
        g.drawLine ({ a, b }, 1.3f * thickness);

        // The lug continues past the rod's end by a further lugLength fraction of depth.
        const auto lugEnd = b + depth * lugLength;
        const auto lugWidth = (2.0f + 3.0f * facing) * thickness;
        const auto across = rotated (unit (depth), pi * 0.5f) * lugWidth;
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.strokePath (line (b, lugEnd), juce::PathStrokeType (lugWidth + 1.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.setGradientFill (gradient (b - across * 0.5f, b + across * 0.5f, chrome));
        g.strokePath (line (b, lugEnd), juce::PathStrokeType (lugWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}

void drawShellEdge (juce::Graphics& g, const Oval& end, juce::Point<float> depth)
{
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    // A thin dark outline of the whole cylinder silhouette, shell sides and both half-ends.
    g.strokePath (cylinder (end, depth), juce::PathStrokeType (1.0f));
}

// A cotton towel with two woven stripes near its hem; folds run across it
// as pairs of a shaded and a lit crease.
struct Towel
{
    // Used both as the fill shape and as the clip, so the stripe and crease lines may overshoot it
    // freely.
    juce::Path outline;
    juce::Point<float> stripeFrom, stripeTo; // the hem stripes run parallel to this line
    juce::Point<float> stripeStep;           // from one stripe to the next
    // Each pair gives the two endpoints of one crease.
    std::vector<std::pair<juce::Point<float>, juce::Point<float>>> creases;
};

void drawTowel (juce::Graphics& g, const Towel& towel, juce::Colour stripe)
{
    // The shadow is cast before the fill so the towel covers its own shadow except for the offset
    // edge.
    castShadow (g, towel.outline, 0.65f, 4, { 2, 2 });
    const auto box = towel.outline.getBounds();
    juce::ColourGradient cotton (colour (0xfffdfbf5), box.getTopLeft(), colour (0xffbdb3a0), box.getBottomRight(), false);
    cotton.addColour (0.45, colour (0xffeee7d8));
    g.setGradientFill (cotton);
    g.fillPath (towel.outline);

    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (towel.outline);

    // Two stripes: the first, 1.6 px wide, on stripeFrom–stripeTo, and the second, 0.9 px wide,
    // one stripeStep further on.
    for (int k = 0; k < 2; ++k)
    {
        const auto offset = towel.stripeStep * (float) k;
        g.setColour (stripe.withAlpha (0.75f));
        g.strokePath (line (towel.stripeFrom + offset, towel.stripeTo + offset), juce::PathStrokeType (k == 0 ? 1.6f : 0.9f));
    }

    for (const auto& [from, to] : towel.creases)
    {
        juce::Path crease;
        crease.startNewSubPath (from);
        // A control point 1.5 px to one side of the midpoint bows the crease. A dark stroke goes
        // first, then a thinner white one moved by (-1, -0.8), which gives the fold a lit
        // upper-left edge.
        crease.quadraticTo ((from + to) * 0.5f + rotated (unit (to - from), pi * 0.5f) * 1.5f, to);
        g.setColour (colour (0xff7d705a).withAlpha (0.5f));
        g.strokePath (crease, juce::PathStrokeType (1.3f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.setColour (juce::Colours::white.withAlpha (0.75f));
        g.strokePath (crease, juce::PathStrokeType (0.7f), juce::AffineTransform::translation (-1.0f, -0.8f));
    }

    g.setColour (colour (0xff6f6350).withAlpha (0.75f));
    g.strokePath (towel.outline, juce::PathStrokeType (0.7f));
}
} // namespace

//==============================================================================
Oval Oval::level (juce::Point<float> centre, float radius)
{
    // u is horizontal at full radius and v vertical at radius·levelAspect; radius keeps the
    // nominal size for callers.
    return { centre, { radius, 0.0f }, { 0.0f, radius * levelAspect }, radius };
}

// With yaw 0, u is (radius, 0). As yaw grows, u's horizontal part shrinks by cos yaw and it gains
// a vertical part of radius·depthScale·sin yaw.
Oval Oval::standing (juce::Point<float> centre, float radius, float yaw)
{
    // The face's level direction runs across the axis; its upright one straight up.
    return { centre, { radius * std::cos (yaw), radius * depthScale * std::sin (yaw) }, { 0.0f, -radius * uprightScale }, radius };
}

Oval Oval::turned (juce::Point<float> centre, float rx, float ry, float angle)
{
    // Both axes are turned by the same angle; radius records the larger of rx and ry.
    return { centre, rotated ({ rx, 0.0f }, angle), rotated ({ 0.0f, ry }, angle), juce::jmax (rx, ry) };
}

// The unit circle is mapped so each (x, y) becomes centre + u·x + v·y. This works for any pair of
// axes, including non-perpendicular ones from standing().
juce::Path Oval::path() const
{
    juce::Path p;
    p.addEllipse (-1.0f, -1.0f, 2.0f, 2.0f);
    p.applyTransform (juce::AffineTransform (u.x, v.x, centre.x, u.y, v.y, centre.y));
    return p;
}

// The widest horizontal reach of u·cos t + v·sin t is sqrt(u.x² + v.x²), and likewise vertically,
// so the box is tight. E.g. u (10,0) and v (0,6) give a 20×12 box centred on the centre.
juce::Rectangle<float> Oval::bounds() const
{
    const auto ex = std::sqrt (u.x * u.x + v.x * v.x);
    const auto ey = std::sqrt (u.y * u.y + v.y * v.y);
    return { centre.x - ex, centre.y - ey, 2.0f * ex, 2.0f * ey };
}

Oval Oval::shifted (juce::Point<float> offset) const
{
    return { centre + offset, u, v, radius };
}

// Scales the axes and radius about the centre by a factor, unlike a fixed-margin grow.
Oval Oval::scaled (float factor) const
{
    return { centre, u * factor, v * factor, radius * factor };
}

// Gives the oval's half-width measured along a direction, by the same reasoning as bounds(). The
// direction must be a unit vector, or the result scales with its length.
float Oval::extentAlong (juce::Point<float> unitDirection) const
{
    const auto a = u.getDotProduct (unitDirection), b = v.getDotProduct (unitDirection);
    return std::sqrt (a * a + b * b);
}

float Oval::facingAngle (juce::Point<float> direction) const
{
    // at (t) - centre is parallel to direction where u cos t + v sin t has no
    // component across it; of the two such points, the one along direction.
    const auto orientation = cross (u, v) >= 0.0f ? 1.0f : -1.0f;
    // Example: u (1,0), v (0,1), d (0,1) give orientation 1, cross(u,d) = 1 and cross(v,d) = 0, so
    // the result is atan2(1, -0) = π/2, where u·cos + v·sin is (0,1), along d. The orientation
    // factor flips both arguments when v is anticlockwise of u; otherwise the result would face
    // the opposite way.
    return std::atan2 (orientation * cross (u, direction), -orientation * cross (v, direction));
}

void castShadow (juce::Graphics& g, const juce::Path& outline, float opacity, int blur, juce::Point<int> offset)
{
    juce::DropShadow (juce::Colours::black.withAlpha (opacity), blur, offset).drawForPath (g, outline);
}

void castFloorShadow (juce::Graphics& g, const Oval& footprint, float height, float opacity)
{
    // The lamps hang high at the back left, so shadows fall short towards the front right.
    const juce::Point<float> fall { height * 0.42f, height * 0.10f };
    // Sweeping the footprint along fall and adding the footprint itself makes the shadow cover
    // both the contact patch and the cast part. E.g. height 100 gives fall (42, 10) and a blur of
    // jlimit(6, 18, 20) = 18; height 20 gives a blur of 6.
    auto shade = cylinder (footprint, fall);
    shade.addPath (footprint.path());
    // Cast at 55% of the opacity with no offset, since the shape is already displaced by fall.
    castShadow (g, shade, opacity * 0.55f, juce::jlimit (6, 18, (int) (height * 0.2f)), { 0, 0 });

    // Darkest right where the object meets the boards.
    castShadow (g, footprint.path(), opacity, 4, { 1, 1 });
}

//==============================================================================
void drawSurdo (juce::Graphics& g, const Oval& head, float shellHeight)
{
    // The shell hangs straight down from the head by shellHeight, so the head oval is the top end.
    const juce::Point<float> depth { 0.0f, shellHeight };
    const auto hoop = head.grown (4.0f);
    // The footprint is the bottom hoop, and the height adds the hoop's on-screen height to the
    // shell's.
    castFloorShadow (g, hoop.shifted (depth), shellHeight + hoop.bounds().getHeight());

    // Aluminium shell with a rim at each end, rods running the whole length.
    fillCylinder (g, hoop.grown (-1.0f), depth, chrome);
    // The seam halfway down is a dark arc with a light arc 1 px below it, reading as a rolled
    // ridge.
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.strokePath (facingArc (hoop.shifted (depth * 0.5f), depth), juce::PathStrokeType (1.0f));
    g.setColour (juce::Colours::white.withAlpha (0.25f));
    g.strokePath (facingArc (hoop.shifted (depth * 0.5f + juce::Point<float> (0.0f, 1.0f)), depth), juce::PathStrokeType (0.8f));

    const auto bottom = hoop.shifted (depth);
    // The bottom rim is a 4 px band 3% of the depth above the bottom, shaded across the shell like
    // the shell itself. The dark line at 7% marks its upper edge.
    g.setGradientFill (acrossCylinder (hoop, depth, chrome));
    g.strokePath (facingArc (bottom.shifted (depth * -0.03f), depth), juce::PathStrokeType (4.0f));
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.strokePath (facingArc (bottom.shifted (depth * -0.07f), depth), juce::PathStrokeType (0.8f));

    // Six rods run from 4% to 88% down the shell, each ending in a short lug.
    drawLugs (g, hoop, depth, 6, 0.04f, 0.88f, 0.05f);
    drawShellEdge (g, hoop.grown (-1.0f), depth);
    // The hoop comes after the shell and the head last, since each later fill covers the one
    // before.
    drawHoop (g, head, 4.0f, depth, chrome);
    drawHead (g, head, coatedHead, 11);
}

/** A bass drum's wooden hoop in red lacquer with its pale inlay, along the
    edge of the shell that faces the viewer.
*/
void strokeInlaidHoop (juce::Graphics& g, const Oval& hoop, const Oval& edge, juce::Point<float> depth, float width, float inlayWidth)
{
    // A wide lacquer band, then a narrow inlay along its middle, both on the half of the edge that
    // faces depth.
    g.setGradientFill (acrossCylinder (hoop, depth, redLacquer));
    g.strokePath (facingArc (edge, depth), juce::PathStrokeType (width));
    g.setColour (colour (0xffe9dcc0).withAlpha (0.85f));
    g.strokePath (facingArc (edge, depth), juce::PathStrokeType (inlayWidth));
}

void drawStandingBassDrum (juce::Graphics& g, const Oval& head, float shellHeight)
{
    const juce::Point<float> depth { 0.0f, shellHeight };
    // The hoop is 5 px wider than the head, matching the hoop width given to drawHoop below.
    const auto hoop = head.grown (5.0f);
    castFloorShadow (g, hoop.shifted (depth), shellHeight + hoop.bounds().getHeight());

    // Red lacquered wood, wooden hoops with a pale inlay, claw hooks.
    fillCylinder (g, hoop.grown (-1.0f), depth, redLacquer);

    const auto bottom = hoop.shifted (depth);
    // The bottom hoop sits 6% of the depth above the bottom edge, 6 px wide with a 1.2 px inlay;
    // the dark line at 14% marks its top.
    strokeInlaidHoop (g, hoop, bottom.shifted (depth * -0.06f), depth, 6.0f, 1.2f);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.strokePath (facingArc (bottom.shifted (depth * -0.14f), depth), juce::PathStrokeType (0.8f));

    // Seven short rods from 10% to 30% of the depth, each with a lug, close under the top hoop.
    drawLugs (g, hoop, depth, 7, 0.10f, 0.30f, 0.10f);
    drawShellEdge (g, hoop.grown (-1.0f), depth);
    drawHoop (g, head, 5.0f, depth, redLacquer);

    // The inlay stripe on the top hoop.
    g.setColour (colour (0xffefe4c8).withAlpha (0.9f));
    // The inlay ring lies 2.5 px out, halfway across the 5 px top hoop, outside the head, so the
    // head drawn next does not cover it.
    g.strokePath (head.grown (2.5f).path(), juce::PathStrokeType (1.0f));
    drawHead (g, head, coatedHead, 12);

    // A faint ring where the mallet has worn the coating.
    g.setColour (juce::Colours::black.withAlpha (0.10f));
    // The worn ring is drawn after the head, at 78% of its size.
    g.strokePath (head.scaled (0.78f).path(), juce::PathStrokeType (1.0f));
}

void drawTamborim (juce::Graphics& g, const Oval& head, float frameHeight)
{
    const juce::Point<float> depth { 0.0f, frameHeight };
    const auto frame = head.grown (3.0f);
    // The shadow's height is the frame depth plus 4.
    castFloorShadow (g, frame.shifted (depth), frameHeight + 4.0f);

    fillCylinder (g, frame, depth, blackFrame);
    // Six short rods, each with a long lug of 45% of the frame depth.
    drawLugs (g, frame, depth, 6, 0.15f, 0.25f, 0.45f);
    drawShellEdge (g, frame, depth);

    // The frame's top covers the shell's upper end; the head drawn over it leaves a 3 px black
    // ring.
    const auto bounds = frame.bounds();
    g.setGradientFill (gradient (bounds.getTopLeft(), bounds.getBottomRight(), blackFrame));
    g.fillPath (frame.path());
    drawHead (g, head, plasticHead, 13);
}

void drawPandeiro (juce::Graphics& g, const Oval& head, float frameHeight, juce::int64 seed)
{
    const juce::Point<float> depth { 0.0f, frameHeight };
    const auto& wood = lightWood;
    // Ring width, used both to grow the frame and to size the slots seen from above.
    const auto ring = 4.5f;
    const auto frame = head.grown (ring);
    castFloorShadow (g, frame.shifted (depth), frameHeight + 3.0f);

    fillCylinder (g, frame, depth, wood);
    drawShellEdge (g, frame, depth);

    // Jingle slots cut in the visible side of the frame, each holding a pair of discs.
    const auto phi = frame.facingAngle (depth);
    const int slots = 5;

    for (int k = 0; k < slots; ++k)
    {
        // The same even spacing as drawLugs: with five slots, they sit at 0°, ±36° and ±72° from
        // the facing point.
        const auto theta = phi - pi * 0.5f + pi * ((float) k + 0.5f) / (float) slots;
        const auto facing = std::cos (theta - phi);
        const auto centre = frame.at (theta) + depth * 0.5f;
        // A central difference of ±0.01 rad along the rim gives the tangent; its angle turns each
        // slot to follow the rim.
        const auto tangent = frame.at (theta + 0.01f) - frame.at (theta - 0.01f);
        const auto along = std::atan2 (tangent.y, tangent.x);
        // Slots narrow towards the silhouette's edges: w is about 9 at the middle slot, 7.9 at
        // ±36° and 3.9 at ±72°. The height is at least 2.5 px, otherwise 75% of the frame depth.
        const auto w = 3.0f + 6.0f * facing;
        const auto h = juce::jmax (2.5f, frameHeight * 0.75f);

        g.setColour (colour (0xff140b05));
        // The dark cut is 2 px wider than its disc and drawn behind it.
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

    // The frame's top ring, which the head later covers except for a band of width ring.
    const auto bounds = frame.bounds();
    g.setGradientFill (gradient (bounds.getTopLeft(), bounds.getBottomRight(), wood));
    g.fillPath (frame.path());
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.strokePath (frame.path(), juce::PathStrokeType (0.8f));

    // Seen from above, the slots also show as dark gaps in the rim with the discs' edges inside.
    const auto slotLength = juce::jmin (9.0f, head.radius * 0.42f);

    for (int k = 0; k < 6; ++k)
    {
        // Six gaps every 60°, turned by 0.3 rad. Unlike the side slots, they go all round, since
        // the whole top is seen from above.
        const auto theta = pi * 2.0f * (float) k / 6.0f + 0.3f;
        // Each gap is centred halfway across the ring.
        const auto centre = head.grown (ring * 0.5f).at (theta);
        const auto tangent = frame.at (theta + 0.01f) - frame.at (theta - 0.01f);
        const auto along = std::atan2 (tangent.y, tangent.x);
        // A gap spans 90% of the ring's width across it.
        const auto slot = juce::Rectangle<float> (slotLength, ring * 0.9f).withCentre (centre);
        juce::Path gap;
        gap.addRoundedRectangle (slot, 1.2f);
        gap.applyTransform (juce::AffineTransform::rotation (along, centre.x, centre.y));
        g.setColour (colour (0xff1a0e06));
        g.fillPath (gap);

        juce::Path discs;
        // The discs are inset within the gap and nudged 1 px before being turned with it.
        discs.addEllipse (slot.reduced (1.2f, ring * 0.25f).translated (-1.0f, 0.0f));
        discs.applyTransform (juce::AffineTransform::rotation (along, centre.x, centre.y));
        g.setColour (colour (0xffd8dde2));
        g.fillPath (discs);
        g.setColour (juce::Colours::white.withAlpha (0.8f));
        g.strokePath (discs, juce::PathStrokeType (0.4f));
    }

    // The skin goes last; the caller's seed makes each pandeiro mottle differently but the same on
    // every render.
    drawHead (g, head, naturalSkin, seed);
}

//==============================================================================
void drawCuica (juce::Graphics& g, const CuicaPose& pose)
{
    // mouth is the open end; head is mouth moved along axis, the skin end.
    const auto mouth = Oval::standing (pose.mouth, pose.radius, pose.yaw);
    const auto axis = away (pose.length, pose.yaw);
    const auto head = mouth.shifted (axis);
    // lowest equals minus the mouth oval's v axis; the floor level below is measured from the
    // mouth centre by it.
    const auto lowest = juce::Point<float> (0.0f, pose.radius * uprightScale);

    // Lying on the floor, the shell touches it along its lowest line.
    {
        // The footprint is centred halfway along the shell at that floor level, with axes of 60%
        // of the axis and 75% of the radius across. The shadow's height is the shell's upright
        // diameter.
        const auto across = juce::Point<float> (std::cos (pose.yaw), depthScale * std::sin (pose.yaw)) * (pose.radius * 0.75f);
        const Oval footprint { pose.mouth + lowest + axis * 0.5f, axis * 0.6f, across, pose.radius };
        castFloorShadow (g, footprint, pose.radius * 2.0f * uprightScale);
    }

    // The steel shell with a thin painted line at each end, and the tension
    // rods of a drum running its whole length from the lugs near the open
    // end to the hooks on the head's hoop.
    fillCylinder (g, mouth, axis, brushedSteel);
    const auto band = pose.blue ? colour (0xff2f6fb8) : colour (0xffc23b2e);
    // Four stops derived from the band colour, dark to bright to dark, used like the fixed
    // palettes.
    const Stops bandStops { { 0.0f, band.darker (0.8f).getARGB() }, { 0.3f, band.brighter (0.5f).getARGB() }, { 0.6f, band.getARGB() }, { 1.0f, band.darker (1.0f).getARGB() } };
    {
        juce::Graphics::ScopedSaveState state (g);
        // Clipping to the silhouette keeps the band arcs near the ends from spilling past the
        // shell's outline.
        g.reduceClipRegion (cylinder (mouth, axis));
        g.setGradientFill (acrossCylinder (mouth, axis, bandStops));

        // The bands sit at 7% and 84% of the length from the mouth.
        for (auto at : { 0.07f, 0.84f })
            g.strokePath (facingArc (mouth.shifted (axis * at), axis), juce::PathStrokeType (1.4f));
    }

    // Three slightly thinner rods from 14% to 88% of the length.
    drawLugs (g, mouth, axis, 3, 0.14f, 0.88f, 0.09f, 0.9f);
    g.setGradientFill (acrossCylinder (mouth, axis, chrome));
    // The hoop at the skin end is an arc of the head grown by 1, pulled back 3% along the axis.
    // Its width is at least 2.5, otherwise 7% of the length, e.g. 4.2 for a length of 60.
    g.strokePath (facingArc (head.grown (1.0f).shifted (axis * -0.03f), axis), juce::PathStrokeType (juce::jmax (2.5f, pose.length * 0.07f)));
    drawShellEdge (g, mouth, axis);

    // Inside the open end: the shell's inner wall, in shade, then the back of
    // the skin glowing where the lamps shine through it, and the bamboo stick
    // tied to its middle, reaching towards the player.
    {
        juce::Graphics::ScopedSaveState state (g);
        // Everything in this block is clipped to the opening, so the far-end skin shows only
        // through the mouth.
        g.reduceClipRegion (mouth.path());

        const auto deep = unit (axis);
        // reach is the mouth's half-extent along the axis; the wall gradient runs light on the
        // near side to dark on the far side across the opening.
        const auto reach = mouth.extentAlong (deep);
        juce::ColourGradient wall (colour (0xffc3c8cd), pose.mouth - deep * reach, colour (0xff2a2d31), pose.mouth + deep * reach, false);
        wall.addColour (0.45, colour (0xff7d838a));
        g.setGradientFill (wall);
        g.fillPath (mouth.path());

        // The skin is the far end at 96% of its size, lit by a radial gradient from up-left.
        const auto inner = head.scaled (0.96f);
        juce::ColourGradient skin (colour (0xfff1d8a4), inner.centre + juce::Point<float> (-pose.radius * 0.2f, -pose.radius * 0.2f), colour (0xff9c7440), inner.centre + juce::Point<float> (pose.radius, 0.0f), true);
        g.setGradientFill (skin);
        g.fillPath (inner.path());

        g.setColour (juce::Colours::black.withAlpha (0.35f));
        // A wide dark stroke along the mouth; the clip leaves only its inner half, 0.15·radius,
        // shading the inside of the lip.
        g.strokePath (mouth.path(), juce::PathStrokeType (pose.radius * 0.3f));

        const auto root = head.centre;
        // The stick runs from the skin's centre back towards the mouth for 94% of the shell
        // length, so its tip sits just inside the opening.
        const auto tip = head.centre - axis * 0.94f;
        const auto stick = line (root, tip);
        // The stick is at least 2.8 px wide, otherwise 22% of the radius. It is drawn as a dark
        // outline 1.2 wider, the bamboo body, and a highlight moved up-left by a quarter width.
        const auto width = juce::jmax (2.8f, pose.radius * 0.22f);
        g.setColour (colour (0xff3a2a14));
        g.strokePath (stick, juce::PathStrokeType (width + 1.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.setColour (colour (0xffd8b878));
        g.strokePath (stick, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.setColour (juce::Colours::white.withAlpha (0.45f));
        g.strokePath (stick, juce::PathStrokeType (width * 0.35f), juce::AffineTransform::translation (-width * 0.25f, -width * 0.25f));

        // Nodes are placed at 35% and 70% of the way from root to tip.
        for (auto t : { 0.35f, 0.7f })
        {
            const auto node = root + (tip - root) * t;
            g.setColour (colour (0xff6b4d22));
            g.fillEllipse (node.x - width * 0.6f, node.y - width * 0.6f, width * 1.2f, width * 1.2f);
        }
    }

    // The rolled rim of the open end.
    g.setGradientFill (gradient (mouth.bounds().getTopLeft(), mouth.bounds().getBottomRight(), chrome));
    // The rolled rim comes after the interior so it sits over the lip's shading; a thin dark ring
    // follows 1.2 px outside it.
    g.strokePath (mouth.path(), juce::PathStrokeType (2.2f));
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.strokePath (mouth.grown (1.2f).path(), juce::PathStrokeType (0.6f));

    // The player's damp towel, striped in the band's colour.
    const auto floorY = pose.mouth.y + lowest.y + 2.0f;
    const auto r = pose.radius;
    // Offsets a point by (x, y), for nudging the towel's outline points.
    const auto at = [] (juce::Point<float> origin, float x, float y)
    { return origin + juce::Point<float> (x, y); };

    // Any other cloth value draws no towel.
    if (pose.cloth == CuicaPose::Cloth::overRim)
    {
        // Tucked in over the lower lip and hanging out in limp folds.
        const auto mb = mouth.bounds();
        const auto bottom = mb.getBottom() + 1.0f;
        // The lip points and the tuck lie on the mouth scaled down, so the towel starts inside the
        // rim.
        const auto lipLeft = mouth.scaled (0.78f).at (pi * 1.08f), lipRight = mouth.scaled (0.8f).at (pi * 1.9f);
        const auto tuck = mouth.scaled (0.55f).at (pi * 1.45f);
        Towel towel;
        // Eleven points: five across the inside of the lip, then six hanging below the mouth's
        // bottom edge, which softOutline rounds into limp folds.
        towel.outline = softOutline ({ lipLeft, mouth.scaled (0.7f).at (pi * 1.25f), tuck + juce::Point<float> (0.0f, -r * 0.12f), mouth.scaled (0.72f).at (pi * 1.7f), lipRight, { lipRight.x + r * 0.3f, bottom - r * 0.1f }, { lipRight.x + r * 0.15f, bottom + r * 0.35f }, { mb.getCentreX() - r * 0.05f, bottom + r * 0.22f }, { mb.getCentreX() - r * 0.45f, bottom + r * 0.42f }, { lipLeft.x - r * 0.45f, bottom + r * 0.2f }, { lipLeft.x - r * 0.35f, (lipLeft.y + bottom) * 0.5f } });
        // The stripe line reaches r beyond the mouth on both sides and is clipped to the towel;
        // the step of (0, -2.6) puts the second stripe above the first.
        towel.stripeFrom = { mb.getX() - r, bottom + r * 0.05f };
        towel.stripeTo = { mb.getRight() + r, bottom + r * 0.18f };
        towel.stripeStep = { 0.0f, -2.6f };
        // Two creases run from beside the tuck down to the hanging hem.
        towel.creases = { { tuck + juce::Point<float> (-r * 0.25f, r * 0.1f), { mb.getCentreX() - r * 0.4f, bottom + r * 0.3f } },
                          { tuck + juce::Point<float> (r * 0.2f, r * 0.15f), { lipRight.x + r * 0.05f, bottom + r * 0.25f } } };
        drawTowel (g, towel, band.darker (0.2f));
    }
    else if (pose.cloth == CuicaPose::Cloth::besideOnFloor)
    {
        // Folded in two and dropped flat on the floor beside the open end.
        const auto c = juce::Point<float> (pose.mouth.x - r * 1.05f, floorY - r * 0.05f);
        // along and back are half-edges, so the towel's corners are c ± along ± back.
        const auto along = juce::Point<float> (r * 0.75f, r * 0.12f), back = juce::Point<float> (r * 0.22f, -r * 0.38f);
        Towel towel;
        // Eight points: the four corners alternating with the four edge midpoints, each midpoint
        // nudged by at() so the edges sag.
        towel.outline = softOutline ({ c - along - back, at (c - back, 0.5f, 0.8f), c + along - back, at (c + along, 0.6f, 0.0f),
                                       c + along + back, at (c + back, 0.0f, -0.6f), c - along + back, at (c - along, -0.7f, 0.3f) });
        // The stripes run parallel to back, 55% of along from the centre, overshooting by 1.2·back
        // on either side; the second stripe is 18% of along further on.
        towel.stripeFrom = c - along * 0.55f - back * 1.2f;
        towel.stripeTo = c - along * 0.55f + back * 1.2f;
        towel.stripeStep = along * 0.18f;
        towel.creases = { { c - back * 0.7f + along * 0.1f, c + back * 0.6f + along * 0.3f } };
        drawTowel (g, towel, band.darker (0.2f));

        // The fold's edge shows as a rounded lip along the near side.
        g.setColour (colour (0xff8c806a).withAlpha (0.6f));
        g.strokePath (line (c - along * 0.85f - back * 0.75f, c + along * 0.85f - back * 0.75f), juce::PathStrokeType (0.8f));
    }
}

void drawCuicaCradle (juce::Graphics& g, const CuicaPose& pose, juce::Point<float> foot, bool front)
{
    // A snare stand's basket: arms from a hub under the shell whose rubber
    // tips grip its lower edge; drawn after the cuíca, they hold it from the front.
    const auto mouth = Oval::standing (pose.mouth, pose.radius, pose.yaw);
    const auto axis = away (pose.length, pose.yaw);
    // down runs across the axis and is flipped when needed to point down the screen.
    auto down = rotated (unit (axis), pi * 0.5f);

    if (down.y < 0.0f)
        down = -down;

    // edge is the point of the mouth's rim facing down; the hub sits halfway along the shell from
    // it and 7 px lower.
    const auto edge = mouth.at (mouth.facingAngle (down));
    const auto hub = edge + axis * 0.5f + juce::Point<float> (0.0f, 7.0f);

    // With front false, only the stand and its shadow are drawn, so the shell painted afterwards
    // can cover the column's top. With front true, the arms and hub are drawn over the shell.
    if (! front)
    {
        castFloorShadow (g, Oval::level (foot, 14.0f), 30.0f, 0.5f);
        drawStand (g, hub, foot, 16.0f);
        return;
    }

    // Two arms at 20% and 80% of the length, their grips 1 px up from the lower edge; each ends in
    // a 5×3 rubber pad.
    for (auto t : { 0.2f, 0.8f })
    {
        const auto grip = edge + axis * t + down * -1.0f;
        drawRod (g, hub, grip, 1.5f);
        g.setColour (colour (0xff2b2c30));
        g.fillRoundedRectangle (grip.x - 2.5f, grip.y - 1.5f, 5.0f, 3.0f, 1.2f);
    }

    // The hub is drawn after the arms so it covers their roots.
    g.setGradientFill (gradient (hub + juce::Point<float> (-3.0f, 0.0f), hub + juce::Point<float> (3.0f, 0.0f), chrome));
    g.fillEllipse (hub.x - 3.0f, hub.y - 2.5f, 6.0f, 5.0f);
}

void drawGanza (juce::Graphics& g, juce::Point<float> leftEnd, juce::Point<float> rightEnd, float radius)
{
    // The left end of a tube lying on its side: 0.32·radius wide and a full radius tall. Sweeping
    // it along depth to the right end forms the tube.
    const Oval cap { leftEnd, { radius * 0.32f, 0.0f }, { 0.0f, radius }, radius };
    const auto depth = rightEnd - leftEnd;
    // The shadow oval sits 0.9·radius below the tube's middle, its long axis 55% of the tube's
    // length.
    castFloorShadow (g, { (leftEnd + rightEnd) * 0.5f + juce::Point<float> (0.0f, radius * 0.9f), depth * 0.55f, { 0.0f, radius * 0.45f }, radius }, radius * 1.6f);

    fillCylinder (g, cap, depth, brushedSteel);

    // Rolled seams and rivets along the tube.
    for (auto t : { 0.08f, 0.5f, 0.92f })
    {
        // Three seams at 8%, 50% and 92%, each a dark arc with a light arc 1.2 px to the right.
        const auto seam = cap.shifted (depth * t);
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.strokePath (facingArc (seam, depth), juce::PathStrokeType (1.6f));
        g.setColour (juce::Colours::white.withAlpha (0.55f));
        g.strokePath (facingArc (seam.shifted ({ 1.2f, 0.0f }), depth), juce::PathStrokeType (0.8f));
    }

    for (int i = 0; i < 7; ++i)
    {
        // Seven rivets from 14% to 86% of the length in 12% steps, 0.62·radius below the axis
        // line; each is a dark dot with a smaller highlight.
        const auto p = leftEnd + depth * (0.14f + 0.12f * (float) i) + juce::Point<float> (0.0f, radius * 0.62f);
        g.setColour (juce::Colours::black.withAlpha (0.4f));
        g.fillEllipse (p.x - 1.2f, p.y - 1.0f, 2.4f, 2.0f);
        g.setColour (juce::Colours::white.withAlpha (0.7f));
        g.fillEllipse (p.x - 0.8f, p.y - 1.0f, 1.2f, 1.0f);
    }

    drawShellEdge (g, cap, depth);

    // The left cap is painted last over the tube's end.
    const auto bounds = cap.bounds();
    g.setGradientFill (gradient (bounds.getTopLeft(), bounds.getBottomRight(), chrome));
    g.fillPath (cap.path());
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.strokePath (cap.path(), juce::PathStrokeType (0.8f));
    // Still using the dark colour set for the outline, this fills a quarter-size oval as the
    // tube's opening.
    g.fillPath (cap.scaled (0.25f).path());
}

void drawMaraca (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Point<float> handleEnd)
{
    // The gourd rests on the floor and the handle slopes down to it.
    const auto body = Oval::turned (centre, radius, radius * 0.95f, -0.35f);
    // The neck lies 0.85·radius from the centre towards the handle; the gourd drawn after the
    // handle covers the joint.
    const auto neck = centre + unit (handleEnd - centre) * radius * 0.85f;
    const auto handleOutline = strokeOutline (line (neck, handleEnd), 7.0f);

    castFloorShadow (g, Oval::level (centre + juce::Point<float> (0.0f, radius * 0.8f), radius * 0.85f), radius * 1.8f);
    castShadow (g, handleOutline, 0.6f, 5, { 3, 4 });

    g.setGradientFill (gradient (handleEnd + juce::Point<float> (-3.0f, -5.0f), handleEnd + juce::Point<float> (3.0f, 5.0f), lightWood));
    g.fillPath (handleOutline);
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.strokePath (handleOutline, juce::PathStrokeType (0.8f));

    // A painted gourd: warm yellow with red and green bands.
    const auto hot = centre + juce::Point<float> (-0.35f * radius, -0.4f * radius);
    // A radial gradient from a hot spot up-left, reaching 1.7·radius.
    juce::ColourGradient shade (colour (0xfffff1b8), hot, colour (0xffc47a1c), hot + juce::Point<float> (1.7f * radius, 0.0f), true);
    shade.addColour (0.5, colour (0xfff0c04e));
    g.setGradientFill (shade);
    g.fillPath (body.path());

    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (body.path());

        // Two bands, red offset -0.55·radius and green +0.62·radius, across the body turned by its
        // tilt. Each curves between two rim points with its control pushed 1.25× as far, so it
        // bows around the gourd. The clip keeps both inside the body.
        for (auto [offset, argb] : { std::pair<float, juce::uint32> { -0.55f, 0xffc8372d }, { 0.62f, 0xff2f8a43 } })
        {
            juce::Path stripe;
            const auto a = body.at (pi + 0.4f), b = body.at (-0.4f);
            const auto shift = rotated ({ 0.0f, offset * radius }, -0.35f);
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
    // Two brass cones on their sides, mouths to the right, welded to one bent
    // handle that loops round on the left.
    auto bellPath = [] (juce::Rectangle<float> area, float scale, juce::Path& mouthOut)
    {
        // Example: a 40×20 area at scale 1 gives a mouth radius of 10 and a narrow radius of 4.2.
        // The body spans from x + 3 to right - 3.5, and the mouth ellipse is 6 wide and 20 tall,
        // centred on the right edge.
        const auto cy = area.getCentreY();
        const auto mouthRadius = area.getHeight() * 0.5f * scale;
        const auto narrowRadius = mouthRadius * 0.42f;
        const auto left = area.getX() + 3.0f;
        const auto right = area.getRight() - 3.5f;
        juce::Path p;
        p.startNewSubPath (left, cy - narrowRadius);
        // The upper edge bows outward at its middle by 35% of the difference between mouth and
        // narrow radius; the lower edge mirrors it.
        p.quadraticTo ((left + right) * 0.5f, cy - narrowRadius - (mouthRadius - narrowRadius) * 0.35f, right, cy - mouthRadius);
        p.lineTo (right, cy + mouthRadius);
        p.quadraticTo ((left + right) * 0.5f, cy + narrowRadius + (mouthRadius - narrowRadius) * 0.35f, left, cy + narrowRadius);
        // The narrow end is closed with a rounded tip whose control lies 0.6·narrowRadius left of
        // it.
        p.quadraticTo (left - narrowRadius * 0.6f, cy, left, cy - narrowRadius);
        p.closeSubPath();
        // The mouth path is cleared first so anything already in it does not stay in the result.
        mouthOut.clear();
        mouthOut.addEllipse (right - mouthRadius * 0.3f, cy - mouthRadius, mouthRadius * 0.6f, mouthRadius * 2.0f);
        return p;
    };

    juce::Path upperMouth, lowerMouth;
    const auto upper = bellPath (upperBell, 1.0f, upperMouth);
    // lowerBellScale shrinks only the lower bell's mouth relative to its area's height.
    const auto lower = bellPath (lowerBell, lowerBellScale, lowerMouth);

    juce::Path handle;
    const auto a = juce::Point<float> (upperBell.getX() + 4.0f, upperBell.getCentreY());
    const auto b = juce::Point<float> (lowerBell.getX() + 4.0f, lowerBell.getCentreY());
    // The cubic's controls are pushed left by 55% of the vertical gap between the bells, e.g.
    // centres at y 100 and 140 give 22 px, which forms the loop on the left.
    const auto bend = (b.y - a.y) * 0.55f;
    handle.startNewSubPath (a);
    handle.cubicTo (a.x - bend, a.y, b.x - bend, b.y, b.x, b.y);
    const auto handleOutline = strokeOutline (handle, 3.6f);

    const auto hb = handleOutline.getBounds();
    // The handle is drawn first so the bells cover its welded ends.
    g.setGradientFill (gradient (hb.getTopLeft(), hb.getTopRight(), chrome));
    g.fillPath (handleOutline);
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.strokePath (handleOutline, juce::PathStrokeType (0.7f));

    // The loop runs over pointers so each bell is matched to its own mouth path by address.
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
        // The dim inside is inset by 28% of the mouth's width and 14% of its height on each side.
        inside.addEllipse (mb.reduced (mb.getWidth() * 0.28f, mb.getHeight() * 0.14f));
        g.setGradientFill (juce::ColourGradient (colour (0xff6b5220), mb.getTopLeft(), colour (0xffb89a5a), mb.getBottomRight(), false));
        g.fillPath (inside);
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.strokePath (mouth, juce::PathStrokeType (0.7f));
        g.strokePath (*bell, juce::PathStrokeType (0.8f));
    }
}

namespace
{
void drawCymbalPlate (juce::Graphics& g, const Oval& p, float brightness)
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
        // Twenty-two rings at k/22 of the plate's size, even ones dark at 0.09 and odd ones light
        // at 0.07.
        g.setColour ((k % 2 == 0 ? juce::Colours::black : juce::Colours::white).withAlpha (k % 2 == 0 ? 0.09f : 0.07f));
        g.strokePath (p.scaled ((float) k / 22.0f).path(), juce::PathStrokeType (0.7f));
    }

    for (int i = 0; i < 96; ++i)
    {
        // Ninety-six wedges of 3.75° each, from the centre to just past the rim; the clip trims
        // them to the plate.
        const auto a0 = 2.0f * pi * (float) i / 96.0f, a1 = 2.0f * pi * (float) (i + 1) / 96.0f;
        // |cos(a + 0.6)|⁴ gives two opposite bright lobes; |sin|¹⁰ adds narrower ones between them
        // at 40% strength.
        const auto lobe = std::pow (std::abs (std::cos (a0 + 0.6f)), 4.0f) + 0.4f * std::pow (std::abs (std::sin (a0 + 0.6f)), 10.0f);
        juce::Path wedge;
        wedge.startNewSubPath (p.centre);
        wedge.lineTo (p.grown (2.0f).at (a0));
        wedge.lineTo (p.grown (2.0f).at (a1));
        wedge.closeSubPath();
        g.setColour (juce::Colour (0xfffff4d0).withAlpha (0.42f * lobe * brightness));
        g.fillPath (wedge);
    }

    // The veil darkens the whole plate, more as brightness drops.
    g.setColour (juce::Colours::black.withAlpha (0.1f * (2.0f - brightness)));
    g.fillPath (outline);
}

void drawCymbalBell (juce::Graphics& g, const Oval& plate, bool hollow)
{
    const auto pb = plate.bounds();
    // rx and ry are half the plate's on-screen width and height.
    const auto rx = pb.getWidth() * 0.5f, ry = pb.getHeight() * 0.5f;
    // The bell is 20% of rx wide and 32% of ry tall; a dome is raised by 10% of ry and a dish
    // lowered by 5%.
    const auto bell = Oval::turned (plate.centre + juce::Point<float> (0.0f, hollow ? ry * 0.05f : -ry * 0.10f), rx * 0.2f, ry * 0.32f, 0.0f);
    const auto bb = bell.bounds();

    if (hollow)
    {
        // The upper cymbal of a pair hangs upside down: its bell is a dish.
        juce::ColourGradient dish (colour (0xff6a4714), bb.getTopLeft(), colour (0xffe9c47a), bb.getBottomRight(), false);
        g.setGradientFill (dish);
    }
    else
    {
        // The dome's hot spot lies 30% across and 20% down the bell's box.
        juce::ColourGradient dome (colour (0xfffbe7a8), bb.getTopLeft() + juce::Point<float> (bb.getWidth() * 0.3f, bb.getHeight() * 0.2f), colour (0xff8a5e1c), bb.getBottomRight(), true);
        g.setGradientFill (dome);
    }

    g.fillPath (bell.path());
    g.setColour (colour (0xff2a1a05).withAlpha (0.7f));
    g.strokePath (bell.path(), juce::PathStrokeType (0.8f));
}
} // namespace

void drawCymbal (juce::Graphics& g, const Oval& plate)
{
    drawCymbalPlate (g, plate, 1.0f);
    g.setColour (colour (0xff2a1a05).withAlpha (0.8f));
    g.strokePath (plate.path(), juce::PathStrokeType (0.9f));
    drawCymbalBell (g, plate, false);

    // The felt and the wing nut that hold it on the tilter.
    const auto pb = plate.bounds();
    // The nut sits above the centre by 23% of the plate's half-height. It is drawn as a dark felt,
    // then an 8 px chrome post, then a wing nut ellipse on top.
    const auto nut = plate.centre + juce::Point<float> (0.0f, -pb.getHeight() * 0.5f * 0.23f);
    g.setColour (colour (0xff1b1b1d));
    g.fillEllipse (nut.x - 3.0f, nut.y - 2.0f, 6.0f, 4.0f);
    g.setGradientFill (gradient ({ nut.x - 1.5f, 0.0f }, { nut.x + 1.5f, 0.0f }, chrome));
    g.fillRect (juce::Rectangle<float> (nut.x - 1.3f, nut.y - 9.0f, 2.6f, 8.0f));
    g.setColour (colour (0xff2b2c30));
    g.fillEllipse (nut.x - 4.5f, nut.y - 10.5f, 9.0f, 3.0f);
}

void drawHiHat (juce::Graphics& g, const Oval& topPlate, float gap, juce::Point<float> foot, float legSpread)
{
    // Two cymbals on one stand, open: the lower one shows below the upper
    // one's rim across a dark gap, and at either side the stage shows through.
    const auto bottomPlate = topPlate.shifted (rise (-gap));

    // The stand's shadow uses a fixed height of 60.
    castFloorShadow (g, Oval::level (foot, legSpread), 60.0f, 0.45f);
    // The stand top sits 2 px below the lower plate's centre and is drawn first, so both plates
    // cover it.
    drawStand (g, bottomPlate.centre + juce::Point<float> (0.0f, 2.0f), foot, legSpread);

    // The pedal on the near side of the tripod.
    juce::Path board;
    // The pedal is a 10×20 board starting 2 px above the foot and running down the screen from it.
    board.addRoundedRectangle (foot.x - 5.0f, foot.y - 2.0f, 10.0f, 20.0f, 2.0f);
    g.setGradientFill (gradient ({ foot.x - 5.0f, 0.0f }, { foot.x + 5.0f, 0.0f }, brushedSteel));
    g.fillPath (board);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.strokePath (board, juce::PathStrokeType (0.7f));

    // The lower plate is drawn at 0.55 brightness, dimmer than the upper one.
    drawCymbalPlate (g, bottomPlate, 0.55f);
    g.setColour (colour (0xff2a1a05).withAlpha (0.8f));
    g.strokePath (bottomPlate.path(), juce::PathStrokeType (0.9f));

    {
        // The upper cymbal's shadow on the lower one, darkest just under its rim.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (bottomPlate.path());
        // The upper plate's shadow drops by 45% of the gap scaled by uprightScale, rounded to
        // whole pixels, and only lands on the lower plate because of the clip.
        castShadow (g, topPlate.path(), 0.85f, 4, { 0, (int) std::round (gap * uprightScale * 0.45f) });
    }

    drawCymbalPlate (g, topPlate, 1.0f);
    g.setColour (colour (0xff2a1a05).withAlpha (0.85f));
    g.strokePath (topPlate.path(), juce::PathStrokeType (1.0f));

    // The upper cymbal's edge catches the light along its front.
    g.setColour (colour (0xfffff0c0).withAlpha (0.55f));
    // The highlight arc faces down the screen, the cymbal's front edge; a shrink of 0.35 leaves
    // 0.65π.
    g.strokePath (facingArc (topPlate.grown (-0.8f), { 0.0f, 1.0f }, 0.35f), juce::PathStrokeType (0.8f));

    drawCymbalBell (g, topPlate, true);

    // The clutch on the pull rod, and the rod's end above it.
    const auto clutch = topPlate.centre + juce::Point<float> (0.0f, -2.0f);
    // The rod runs from 2 px below to 14 px above the clutch point; the chrome block and dark felt
    // ring go over it.
    drawRod (g, clutch + juce::Point<float> (0.0f, 2.0f), clutch + juce::Point<float> (0.0f, -14.0f), 1.6f);
    g.setGradientFill (gradient ({ clutch.x - 4.0f, 0.0f }, { clutch.x + 4.0f, 0.0f }, chrome));
    g.fillRoundedRectangle (clutch.x - 4.0f, clutch.y - 6.0f, 8.0f, 5.0f, 1.5f);
    g.setColour (colour (0xff1b1b1d));
    g.fillEllipse (clutch.x - 4.5f, clutch.y - 1.5f, 9.0f, 3.0f);
}

void drawStand (juce::Graphics& g, juce::Point<float> top, juce::Point<float> foot, float legSpread)
{
    // The hub sits 0.9·legSpread above the foot; every leg runs from it to a toe.
    const auto hub = foot + juce::Point<float> (0.0f, -legSpread * 0.9f);

    // The side legs at ±legSpread reach slightly behind the foot (0.1·legSpread up). The third,
    // chosen by comparing dx to the same literal, reaches 0.25·legSpread right and 0.15·legSpread
    // forward.
    for (auto dx : { -1.0f, 1.0f, 0.25f })
    {
        const auto toe = foot + juce::Point<float> (dx * legSpread, dx == 0.25f ? legSpread * 0.15f : -legSpread * 0.1f);
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        // Each toe's shadow is drawn before its leg so the rod covers it.
        g.fillEllipse (toe.x - 4.0f, toe.y - 1.5f, 8.0f, 4.0f);
        drawRod (g, hub, toe, 2.2f);
    }

    // The centre column runs from top down to 0.2·legSpread above the foot, drawn last over the
    // legs' hub.
    drawRod (g, top, foot + juce::Point<float> (0.0f, -legSpread * 0.2f), 3.4f);
}

void drawCajon (juce::Graphics& g, juce::Point<float> frontBottomLeft, float width, float height, float depth, float yaw)
{
    // A plywood box standing on the floor, turned a little so its right side shows.
    const juce::Point<float> along { width * std::cos (yaw), width * depthScale * std::sin (yaw) };
    const auto back = away (depth, yaw);
    const auto up = rise (height);

    // The four corners of the front face.
    const auto bl = frontBottomLeft, br = bl + along, tl = bl + up, tr = br + up;

    // The three visible faces, plus whole, which combines them for one shared outline.
    juce::Path front, top, side, whole;
    front.startNewSubPath (bl);
    front.lineTo (br);
    front.lineTo (tr);
    front.lineTo (tl);
    front.closeSubPath();
    top.startNewSubPath (tl);
    top.lineTo (tl + back);
    top.lineTo (tr + back);
    top.lineTo (tr);
    top.closeSubPath();
    side.startNewSubPath (tr);
    side.lineTo (tr + back);
    side.lineTo (br + back);
    side.lineTo (br);
    side.closeSubPath();
    whole.addPath (front);
    whole.addPath (top);
    whole.addPath (side);

    // The footprint is centred on the box's base, with axes of 60% of along and back.
    const Oval footprint { bl + along * 0.5f + back * 0.5f, along * 0.6f, back * 0.6f, width * 0.5f };
    castFloorShadow (g, footprint, -up.y, 0.8f);

    // The side and top are filled before the front, so the front covers their shared edges.
    g.setGradientFill (juce::ColourGradient (colour (0xffa16c36), tr, colour (0xff5e3a1c), br + back, false));
    g.fillPath (side);
    g.setGradientFill (juce::ColourGradient (colour (0xffe7bf85), tl + back, colour (0xffb9864a), tr, false));
    g.fillPath (top);

    // The front plate: pale birch with fine grain, screwed at the corners,
    // framed by the darker edges of the box's sides.
    g.setGradientFill (juce::ColourGradient (colour (0xfff1d9ae), tl, colour (0xffc99e66), br, false));
    g.fillPath (front);

    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (front);
        // A fixed seed keeps the grain identical across renders.
        juce::Random random (17);

        for (int i = 0; i < 26; ++i)
        {
            // Each grain line runs from the top edge to the bottom edge at a random fraction
            // across. Its two controls are jittered up to ±2 px sideways and its end up to ±1.5
            // px.
            const auto t = random.nextFloat();
            const auto a = tl + along * t, b = bl + along * t;
            juce::Path grain;
            grain.startNewSubPath (a);
            grain.cubicTo (a + (b - a) * 0.33f + juce::Point<float> (random.nextFloat() * 4.0f - 2.0f, 0.0f), a + (b - a) * 0.66f + juce::Point<float> (random.nextFloat() * 4.0f - 2.0f, 0.0f), b + juce::Point<float> (random.nextFloat() * 3.0f - 1.5f, 0.0f));
            g.setColour (colour (0xff8a5a2a).withAlpha (0.06f + 0.08f * random.nextFloat()));
            g.strokePath (grain, juce::PathStrokeType (0.6f + random.nextFloat()));
        }
    }

    // The side's plywood edge along the front, and the sound hole's shadow on the top.
    g.setColour (colour (0xff5a361a));
    // The clip is gone by now, so this 2 px dark edge straddles the front's outline.
    g.strokePath (front, juce::PathStrokeType (2.0f));
    g.setColour (colour (0xffd8b27a).withAlpha (0.8f));
    // A light line along the top edge, inset by 1 px.
    g.drawLine ({ tl + juce::Point<float> (1.0f, 1.0f), tr + juce::Point<float> (-1.0f, 1.0f) }, 0.8f);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.strokePath (whole, juce::PathStrokeType (0.8f));

    // Four screws, inset 10% of the width and 7% of the height from the front's corners.
    for (auto corner : { tl + along * 0.1f + up * -0.07f, tr - along * 0.1f + up * -0.07f, bl + along * 0.1f + up * 0.07f, br - along * 0.1f + up * 0.07f })
    {
        g.setColour (colour (0xff3a3a3a));
        g.fillEllipse (corner.x - 1.6f, corner.y - 1.6f, 3.2f, 3.2f);
        g.setColour (juce::Colours::white.withAlpha (0.6f));
        g.fillEllipse (corner.x - 1.0f, corner.y - 1.2f, 1.2f, 1.2f);
    }
}

void drawMallet (juce::Graphics& g, juce::Point<float> handleEnd, juce::Point<float> headCentre, float headRadius)
{
    // Lying on the floor: the felt head rests on the boards, the handle slopes down to them.
    const auto outline = strokeOutline (line (handleEnd, headCentre), 3.2f);
    castShadow (g, outline, 0.6f, 3, { 2, 2 });
    // The floor shadow under the felt head is an oval 0.8·headRadius below its centre.
    castFloorShadow (g, Oval::level (headCentre + juce::Point<float> (0.0f, headRadius * 0.8f), headRadius * 0.9f), headRadius * 1.6f);

    g.setGradientFill (gradient (handleEnd + juce::Point<float> (-2.0f, -2.0f), handleEnd + juce::Point<float> (2.0f, 2.0f), lightWood));
    g.fillPath (outline);
    g.setColour (juce::Colours::black.withAlpha (0.4f));
    g.strokePath (outline, juce::PathStrokeType (0.6f));

    // A radial felt gradient lit from up-left.
    juce::ColourGradient felt (colour (0xfff4f1ea), headCentre + juce::Point<float> (-headRadius * 0.4f, -headRadius * 0.4f), colour (0xff9d978b), headCentre + juce::Point<float> (headRadius, headRadius), true);
    g.setGradientFill (felt);
    g.fillEllipse (headCentre.x - headRadius, headCentre.y - headRadius, headRadius * 2.0f, headRadius * 2.0f);
    g.setColour (juce::Colours::black.withAlpha (0.4f));
    g.drawEllipse (headCentre.x - headRadius, headCentre.y - headRadius, headRadius * 2.0f, headRadius * 2.0f, 0.7f);
}

void drawTamborimStick (juce::Graphics& g, juce::Point<float> handleEnd, juce::Point<float> tip)
{
    // A bundle of thin plastic rods with a rubber grip, lying on the floor.
    const auto direction = unit (tip - handleEnd);
    const auto across = rotated (direction, pi * 0.5f);
    // The grip covers the first 35% of the stick's length.
    const auto gripEnd = handleEnd + (tip - handleEnd) * 0.35f;
    castShadow (g, strokeOutline (line (handleEnd, tip), 3.0f), 0.6f, 3, { 2, 2 });

    for (int k = -1; k <= 1; ++k)
    {
        // Three rods 0.9 px apart at the grip spread to 1.8× that at the tip. Each is a dark rod
        // with a 0.45 px highlight moved 0.3 px across.
        const auto offset = across * ((float) k * 0.9f);
        g.setColour (colour (0xff101114));
        g.drawLine ({ gripEnd + offset, tip + offset * 1.8f }, 1.3f);
        g.setColour (colour (0xff5a5e66));
        g.drawLine ({ gripEnd + offset - across * 0.3f, tip + offset * 1.8f - across * 0.3f }, 0.45f);
    }

    g.setColour (colour (0xff0c0c0e));
    // The grip is drawn after the rods so it covers their ends. It is a 5 px dark outline, a 3.6
    // px body, and a highlight 1 px to one side.
    g.strokePath (line (handleEnd, gripEnd), juce::PathStrokeType (5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (colour (0xff3a3b40));
    g.strokePath (line (handleEnd, gripEnd), juce::PathStrokeType (3.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (juce::Colours::white.withAlpha (0.3f));
    g.drawLine ({ handleEnd - across * 1.0f, gripEnd - across * 1.0f }, 0.7f);
}
} // namespace painting
