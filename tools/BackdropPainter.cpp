#include "BackdropPainter.h"
#include "InstrumentPainter.h"

#include "data/EditorLayout.h"
#include "data/KitTables.h"

namespace painting
{
namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

// The calm areas where the editor's controls and captions stand.
constexpr int topBandHeight = 100;
constexpr int kitColumnX = 712;
constexpr float horizonY = 238.0f;

const juce::Rectangle<float> stageArea { 0.0f, (float) topBandHeight, (float) kitColumnX, (float) (pictureHeight - topBandHeight) };

juce::Colour mix (juce::uint32 a, juce::uint32 b, float amount)
{
    return juce::Colour (a).interpolatedWith (juce::Colour (b), amount);
}

//==============================================================================
void paintCurtain (juce::Graphics& g)
{
    // Velvet folds: each column shaded by where it lies on a fold, darker
    // towards the top where the light does not reach.
    for (int x = 0; x < kitColumnX; ++x)
    {
        const auto fx = (float) x;
        const auto fold = 0.5f + 0.5f * std::sin (2.0f * pi * fx / 37.0f + 1.3f * std::sin (2.0f * pi * fx / 131.0f));
        const auto v = std::pow (fold, 1.6f);
        const auto top = mix (0xff0b0306, 0xff2a0910, v);
        const auto bottom = mix (0xff180509, 0xff5a1420, v);
        g.setGradientFill (juce::ColourGradient (top, fx, (float) topBandHeight, bottom, fx, horizonY, false));
        g.fillRect (fx, (float) topBandHeight, 1.0f, horizonY - (float) topBandHeight + 2.0f);
    }

    // Warm spill of the stage lights on the lower curtain behind the kit.
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (juce::Rectangle<int> (0, topBandHeight, kitColumnX, (int) horizonY + 2 - topBandHeight));
    g.addTransform (juce::AffineTransform::scale (1.0f, 0.45f, 420.0f, horizonY));
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffffb070).withAlpha (0.20f), 420.0f, horizonY, juce::Colour (0xffffb070).withAlpha (0.0f), 420.0f + 300.0f, horizonY, true));
    g.fillRect (0.0f, 0.0f, 850.0f, 700.0f);
}

//==============================================================================
void paintFloor (juce::Graphics& g)
{
    // Stage boards running away from the audience, converging far above the picture.
    const juce::Point<float> vanishing { 400.0f, -760.0f };
    const auto bottom = (float) pictureHeight;
    auto xAt = [&] (float xBottom, float y)
    { return vanishing.x + (xBottom - vanishing.x) * (y - vanishing.y) / (bottom - vanishing.y); };

    juce::Random random (2024);
    const auto boardWidth = 44.0f;

    for (int i = -14; i <= 14; ++i)
    {
        const auto x0 = vanishing.x + (float) i * boardWidth - boardWidth * 0.5f;
        const auto x1 = x0 + boardWidth;

        juce::Path board;
        board.startNewSubPath (xAt (x0, horizonY), horizonY);
        board.lineTo (xAt (x1, horizonY), horizonY);
        board.lineTo (x1, bottom);
        board.lineTo (x0, bottom);
        board.closeSubPath();

        const auto tone = 0.82f + 0.3f * random.nextFloat();
        const auto near = juce::Colour (0xff5e3a20).withMultipliedBrightness (tone);
        const auto far = juce::Colour (0xff24160c).withMultipliedBrightness (tone);
        g.setGradientFill (juce::ColourGradient (far, 0.0f, horizonY, near, 0.0f, bottom, false));
        g.fillPath (board);

        // Grain running along the board.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (board);

        for (int k = 0; k < 14; ++k)
        {
            const auto u = random.nextFloat();
            const auto wobble = random.nextFloat() * 2.0f + 0.5f;
            const auto phase = random.nextFloat() * 6.0f;
            juce::Path grain;

            for (int s = 0; s <= 24; ++s)
            {
                const auto y = horizonY + (bottom - horizonY) * (float) s / 24.0f;
                const auto xb = x0 + u * boardWidth + wobble * std::sin (phase + (float) s * 0.45f);
                const juce::Point<float> p { xAt (xb, y), y };

                if (s == 0)
                    grain.startNewSubPath (p);
                else
                    grain.lineTo (p);
            }

            const auto light = random.nextBool();
            g.setColour ((light ? juce::Colour (0xffc08a58) : juce::Colour (0xff1a0d05)).withAlpha (0.05f + 0.09f * random.nextFloat()));
            g.strokePath (grain, juce::PathStrokeType (0.5f + 1.2f * random.nextFloat()));
        }

        // Butt joints across the board, spaced in perspective.
        auto t = random.nextFloat() * 0.4f;

        while (t < 1.0f)
        {
            const auto y = horizonY + (bottom - horizonY) * t * t;
            g.setColour (juce::Colour (0xff0e0704).withAlpha (0.8f));
            g.drawLine (xAt (x0, y), y, xAt (x1, y), y, 0.6f + 1.2f * t);
            t += 0.35f + 0.4f * random.nextFloat();
        }
    }

    // Seams between boards.
    for (int i = -14; i <= 15; ++i)
    {
        const auto xb = vanishing.x + (float) i * boardWidth - boardWidth * 0.5f;
        g.setColour (juce::Colour (0xff0a0503).withAlpha (0.85f));
        g.drawLine (xAt (xb, horizonY), horizonY, xb, bottom, 1.4f);
        g.setColour (juce::Colour (0xffc08a58).withAlpha (0.08f));
        g.drawLine (xAt (xb, horizonY) + 1.0f, horizonY, xb + 1.4f, bottom, 0.7f);
    }

    // The curtain's hem and its shadow on the boards.
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.75f), 0.0f, horizonY, juce::Colours::black.withAlpha (0.0f), 0.0f, horizonY + 26.0f, false));
    g.fillRect (0.0f, horizonY, (float) kitColumnX, 26.0f);
    g.setColour (juce::Colour (0xff080204));
    g.fillRect (0.0f, horizonY - 1.0f, (float) kitColumnX, 2.5f);
}

void paintSpotlight (juce::Graphics& g)
{
    // A warm pool of light under the kit, wider than deep as a floor seen at an angle.
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (juce::Rectangle<int> (0, (int) horizonY + 1, kitColumnX, pictureHeight));
    g.addTransform (juce::AffineTransform::scale (1.0f, 0.58f, 430.0f, 440.0f));
    juce::ColourGradient pool (juce::Colour (0xffffd9a0).withAlpha (0.42f), 430.0f, 440.0f, juce::Colour (0xffffc080).withAlpha (0.0f), 430.0f + 360.0f, 440.0f, true);
    pool.addColour (0.45, juce::Colour (0xffffc888).withAlpha (0.20f));
    g.setGradientFill (pool);
    g.fillRect (-200.0f, -400.0f, 1300.0f, 1600.0f);
}

//==============================================================================
// Where the instruments stand. Each sits under the pad that plays it (see
// EditorLayout.h); every drum standing on its bottom shows its head as a level
// circle, so all heads share the one viewpoint.
const Oval surdoHead = Oval::level ({ 413.0f, 371.0f }, 57.0f);          // pad 1
const Oval smallSurdoHead = Oval::level ({ 474.5f, 414.0f }, 38.5f);     // pad 9
const Oval bassDrumHead = Oval::level ({ 569.5f, 468.0f }, 53.0f);       // pad 2
const Oval tamborimHead = Oval::level ({ 169.5f, 370.0f }, 23.0f);       // pad 3
const Oval openPandeiroHead = Oval::level ({ 192.5f, 452.0f }, 37.0f);   // pad 4
const Oval slapPandeiroHead = Oval::level ({ 235.0f, 480.0f }, 23.0f);   // pad 5
const Oval secondBassDrumHead = Oval::level ({ 272.5f, 402.0f }, 30.0f); // pad 10

// The cuícas lie on their sides, open end towards the viewer, each in the
// middle of its own pad with floor showing between them; the two in the
// middle of the kit sit in stand baskets in front of the drums behind them.
using Cloth = CuicaPose::Cloth;
const CuicaPose lowCuicaOnFloor { { 624.0f, 405.0f }, 14.0f, 40.0f, 0.55f, true, Cloth::none };       // pad 7
const CuicaPose highCuicaOnFloor { { 655.0f, 444.0f }, 9.5f, 28.0f, 0.65f, false, Cloth::none };      // pad 8
const CuicaPose lowCuicaInBasket { { 560.0f, 384.0f }, 13.0f, 52.0f, 1.05f, true, Cloth::none };      // pad 15
const CuicaPose highCuicaInBasket { { 323.0f, 415.0f }, 15.0f, 58.0f, 1.15f, false, Cloth::overRim }; // pad 16
const CuicaPose frontLowCuica { { 648.0f, 551.0f }, 12.0f, 42.0f, 1.05f, true, Cloth::none };         // pad 19
const CuicaPose frontHighCuica { { 650.0f, 475.0f }, 11.0f, 40.0f, 1.15f, false, Cloth::none };       // pad 20

// A crash tilted towards the player on its stand, so it shows a little rounder
// than the level hi-hat; it ends just above the ganzá clamped below it.
const Oval crashPlate { { 527.0f, 290.0f }, { 64.0f, 0.0f }, { 0.0f, 42.5f }, 64.0f }; // pad 13
const Oval hiHatTopPlate = Oval::level ({ 361.5f, 290.0f }, 53.0f);                    // pad 12

void paintInstruments (juce::Graphics& g)
{
    // From the back of the stage to the front, so nearer instruments cover
    // farther ones. Where the instruments of two overlapping pads meet, the
    // higher-numbered pad's one, which takes the click, is the nearer.
    drawMaraca (g, { 624.0f, 322.0f }, 19.0f, { 684.0f, 341.0f });

    {
        const auto tube = EditorLayout::padOutline (EditorLayout::padFor (14)).getBounds();
        drawGanza (g, { tube.getX() + 4.0f, tube.getCentreY() }, { tube.getRight() - 4.0f, tube.getCentreY() }, tube.getHeight() * 0.5f - 1.0f);
    }

    // The hi-hat stands right behind the big surdo, which hides its tripod and pedal.
    drawHiHat (g, hiHatTopPlate, 13.0f, { 361.0f, 446.0f }, 9.0f);
    castFloorShadow (g, Oval::level ({ 527.0f, 440.0f }, 24.0f), 60.0f, 0.4f);
    drawStand (g, crashPlate.centre, { 527.0f, 440.0f }, 26.0f);
    drawCymbal (g, crashPlate);

    drawTamborimStick (g, { 140.0f, 410.0f }, { 182.0f, 402.0f });
    drawTamborim (g, tamborimHead, 8.0f);

    {
        // The agogô clamped by its handle's bend to a short stand.
        const auto upper = EditorLayout::padOutline (EditorLayout::padFor (18)).getBounds();
        const auto lower = EditorLayout::padOutline (EditorLayout::padFor (11)).getBounds();
        const auto bend = juce::Point<float> (upper.getX() + 4.0f - 0.75f * 0.55f * (lower.getCentreY() - upper.getCentreY()), (upper.getCentreY() + lower.getCentreY()) * 0.5f);
        const juce::Point<float> foot { bend.x + 1.0f, 404.0f };
        castFloorShadow (g, Oval::level (foot, 14.0f), 50.0f, 0.45f);
        drawStand (g, bend + juce::Point<float> (0.0f, 2.0f), foot, 16.0f);
        drawAgogo (g, upper, lower, 0.88f);
        g.setColour (juce::Colour (0xff1b1b1d));
        g.fillRoundedRectangle (bend.x - 3.5f, bend.y - 3.0f, 7.0f, 8.0f, 1.5f);
        g.setColour (juce::Colours::white.withAlpha (0.3f));
        g.drawLine (bend.x - 2.0f, bend.y - 2.0f, bend.x - 2.0f, bend.y + 4.0f, 0.7f);
    }

    drawCuica (g, lowCuicaOnFloor);
    drawStandingBassDrum (g, secondBassDrumHead, 30.0f);

    drawCuicaCradle (g, lowCuicaInBasket, { 584.0f, 446.0f }, false);
    drawCuica (g, lowCuicaInBasket);
    drawCuicaCradle (g, lowCuicaInBasket, { 584.0f, 446.0f }, true);

    drawCuica (g, highCuicaOnFloor);
    drawPandeiro (g, openPandeiroHead, 6.0f, 14);
    drawCuica (g, frontHighCuica);
    drawSurdo (g, surdoHead, 84.0f);
    drawPandeiro (g, slapPandeiroHead, 5.0f, 15);

    drawCuicaCradle (g, highCuicaInBasket, { 352.0f, 506.0f }, false);
    drawCuica (g, highCuicaInBasket);
    drawCuicaCradle (g, highCuicaInBasket, { 352.0f, 506.0f }, true);

    drawSurdo (g, smallSurdoHead, 66.0f);
    drawMallet (g, { 452.0f, 536.0f }, { 405.0f, 522.0f }, 6.5f);
    drawStandingBassDrum (g, bassDrumHead, 38.0f);
    drawCuica (g, frontLowCuica);
    drawCajon (g, { 256.0f, 595.0f }, 43.0f, 66.0f, 40.0f, 0.2f);
}

// Two faint beams from lamps above the frame, falling onto the kit; they
// start well to the sides so the kit caption and name stay on dark velvet.
void paintBeams (juce::Graphics& g)
{
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (stageArea.toNearestInt());

    const struct
    {
        juce::Point<float> topLeft, topRight, bottomRight, bottomLeft;
    } beams[] { { { 96.0f, 100.0f }, { 150.0f, 100.0f }, { 470.0f, 560.0f }, { 250.0f, 600.0f } },
                { { 640.0f, 100.0f }, { 694.0f, 100.0f }, { 640.0f, 600.0f }, { 430.0f, 560.0f } } };

    // Layers of growing width give the beams soft edges.
    constexpr int layers = 8;

    for (const auto& beam : beams)
    {
        for (int k = 0; k < layers; ++k)
        {
            const auto spread = (float) k * 5.0f;
            juce::Path p;
            p.startNewSubPath (beam.topLeft - juce::Point<float> (spread * 0.4f, 0.0f));
            p.lineTo (beam.topRight + juce::Point<float> (spread * 0.4f, 0.0f));
            p.lineTo (beam.bottomRight + juce::Point<float> (spread * 1.5f, 0.0f));
            p.lineTo (beam.bottomLeft - juce::Point<float> (spread * 1.5f, 0.0f));
            p.closeSubPath();

            const auto top = (beam.topLeft + beam.topRight) * 0.5f;
            const auto bottom = (beam.bottomLeft + beam.bottomRight) * 0.5f;
            const auto strength = 1.0f / (float) layers;
            juce::ColourGradient haze (juce::Colour (0xffffe2b0).withAlpha (0.11f * strength), top, juce::Colour (0xffffe2b0).withAlpha (0.0f), bottom, false);
            haze.addColour (0.5, juce::Colour (0xffffe2b0).withAlpha (0.05f * strength));
            g.setGradientFill (haze);
            g.fillPath (p);
        }
    }
}

void paintVignette (juce::Graphics& g)
{
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (stageArea.toNearestInt());
    g.addTransform (juce::AffineTransform::scale (1.0f, 0.75f, 420.0f, 420.0f));
    juce::ColourGradient shade (juce::Colours::black.withAlpha (0.0f), 420.0f, 420.0f, juce::Colours::black.withAlpha (0.75f), 420.0f + 520.0f, 420.0f, true);
    shade.addColour (0.55, juce::Colours::black.withAlpha (0.05f));
    g.setGradientFill (shade);
    g.fillRect (-200.0f, -400.0f, 1300.0f, 1600.0f);
}

//==============================================================================
void paintPanel (juce::Graphics& g, juce::Rectangle<float> area, bool vertical)
{
    const auto to = vertical ? area.getBottomLeft() : area.getTopRight();
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1c1a1f), area.getTopLeft(), juce::Colour (0xff100f12), to, false));
    g.fillRect (area);
}

void paintRecess (juce::Graphics& g, juce::Rectangle<float> area, float corner)
{
    g.setColour (juce::Colour (0xff09080b).withAlpha (0.9f));
    g.fillRoundedRectangle (area, corner);
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.8f), area.getTopLeft(), juce::Colours::white.withAlpha (0.07f), area.getBottomLeft(), false));
    g.drawRoundedRectangle (area.reduced (0.5f), corner, 1.0f);
}

void paintBrushedTexture (juce::Graphics& g, juce::Rectangle<int> area, juce::int64 seed)
{
    juce::Random random (seed);

    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        g.setColour (juce::Colours::white.withAlpha (0.012f * random.nextFloat()));
        g.fillRect (area.getX(), y, area.getWidth(), 1);
    }
}

void paintFrame (juce::Graphics& g)
{
    // Shadows the frame casts onto the stage.
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.7f), 0.0f, (float) topBandHeight, juce::Colours::black.withAlpha (0.0f), 0.0f, (float) topBandHeight + 16.0f, false));
    g.fillRect (0.0f, (float) topBandHeight, (float) kitColumnX, 16.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.0f), (float) kitColumnX - 16.0f, 0.0f, juce::Colours::black.withAlpha (0.7f), (float) kitColumnX, 0.0f, false));
    g.fillRect ((float) kitColumnX - 16.0f, (float) topBandHeight, 16.0f, (float) pictureHeight);

    paintPanel (g, { 0.0f, 0.0f, (float) pictureWidth, (float) topBandHeight }, true);
    paintPanel (g, { (float) kitColumnX, (float) topBandHeight, (float) (pictureWidth - kitColumnX), (float) (pictureHeight - topBandHeight) }, false);
    paintBrushedTexture (g, { 0, 0, pictureWidth, topBandHeight }, 7);
    paintBrushedTexture (g, { kitColumnX, topBandHeight, pictureWidth - kitColumnX, pictureHeight - topBandHeight }, 8);

    // Recessed wells behind the track strip, the track name and the kit buttons.
    paintRecess (g, { 198.0f, 4.0f, 476.0f, 90.0f }, 9.0f);
    paintRecess (g, { 718.0f, 44.0f, 110.0f, 50.0f }, 7.0f);
    paintRecess (g, { 722.0f, 110.0f, 96.0f, 192.0f }, 7.0f);

    // A warm edge where the frame meets the stage.
    g.setColour (juce::Colour (0xff4a3b2c));
    g.fillRect (0.0f, (float) topBandHeight - 1.0f, (float) kitColumnX + 1.0f, 1.0f);
    g.fillRect ((float) kitColumnX, (float) topBandHeight - 1.0f, 1.0f, (float) (pictureHeight - topBandHeight + 1));
}

// A small brass nameplate hung on the curtain, under the kit caption, which
// the editor writes in black.
void paintNameplate (juce::Graphics& g)
{
    const juce::Rectangle<float> plate { 393.0f, 107.0f, 90.0f, 27.0f };

    for (auto x : { plate.getX() + 12.0f, plate.getRight() - 12.0f })
    {
        g.setColour (juce::Colour (0xff8a7a5a));
        g.drawLine (x, (float) topBandHeight, x, plate.getY() + 2.0f, 1.0f);
    }

    juce::DropShadow (juce::Colours::black.withAlpha (0.8f), 8, { 2, 4 }).drawForRectangle (g, plate.toNearestInt());
    juce::ColourGradient brass (juce::Colour (0xfff3e2b4), plate.getTopLeft(), juce::Colour (0xffa8843f), plate.getBottomLeft(), false);
    brass.addColour (0.45, juce::Colour (0xffd9bb74));
    g.setGradientFill (brass);
    g.fillRoundedRectangle (plate, 3.5f);
    g.setColour (juce::Colour (0xff4a3510));
    g.drawRoundedRectangle (plate, 3.5f, 1.0f);
    g.setColour (juce::Colours::white.withAlpha (0.35f));
    g.drawRoundedRectangle (plate.reduced (2.0f), 2.5f, 0.6f);

    for (auto x : { plate.getX() + 5.0f, plate.getRight() - 5.0f })
    {
        g.setColour (juce::Colour (0xff5a4418));
        g.fillEllipse (x - 1.8f, plate.getCentreY() - 1.8f, 3.6f, 3.6f);
        g.setColour (juce::Colours::white.withAlpha (0.6f));
        g.fillEllipse (x - 1.1f, plate.getCentreY() - 1.4f, 1.3f, 1.3f);
    }
}

// Fine film grain over the stage keeps its dark gradients from banding.
void addGrain (juce::Image& image)
{
    juce::Random random (99);
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);

    for (int y = topBandHeight; y < pictureHeight; ++y)
    {
        for (int x = 0; x < kitColumnX; ++x)
        {
            auto c = pixels.getPixelColour (x, y);
            const auto n = (random.nextFloat() - 0.5f) * 0.022f;
            c = c.withBrightness (juce::jlimit (0.0f, 1.0f, c.getBrightness() + n));
            pixels.setPixelColour (x, y, c);
        }
    }
}
} // namespace

juce::Image paintBackdrop()
{
    juce::Image image (juce::Image::ARGB, pictureWidth, pictureHeight, true);

    {
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff0c0a0b));
        paintCurtain (g);
        paintFloor (g);
        paintSpotlight (g);
        paintInstruments (g);
        paintBeams (g);
        paintVignette (g);
        paintFrame (g);
        paintNameplate (g);
    }

    addGrain (image);
    return image;
}

std::vector<DrawnHead> drawnHeads()
{
    auto measured = [] (const char* name, int track, const Oval& head)
    {
        const auto box = head.bounds();
        return DrawnHead { name, track, box.getWidth(), box.getHeight() };
    };

    return { measured ("surdo", 1, surdoHead),
             measured ("surdo", 9, smallSurdoHead),
             measured ("bass drum", 2, bassDrumHead),
             measured ("tamborim", 3, tamborimHead),
             measured ("pandeiro", 4, openPandeiroHead),
             measured ("pandeiro", 5, slapPandeiroHead),
             measured ("bass drum", 10, secondBassDrumHead) };
}

//==============================================================================
juce::Image paintLayoutCheck (const juce::Image& backdrop)
{
    auto image = backdrop.createCopy();
    juce::Graphics g (image);

    for (int track = 1; track <= Tracks::count; ++track)
    {
        const auto& pad = EditorLayout::padFor (track);
        const auto outline = EditorLayout::padOutline (pad);
        g.setColour (juce::Colours::blue.withAlpha (0.12f));
        g.fillPath (outline);
        g.setColour (juce::Colours::cyan.withAlpha (0.6f));
        g.strokePath (outline, juce::PathStrokeType (0.8f));
        g.setColour (juce::Colours::yellow.withAlpha (0.35f));
        g.drawRect (EditorLayout::padBounds (pad), 1);

        g.setColour (juce::Colours::black);
        g.setFont (15.0f);
        g.drawFittedText (KitTables::defaultKitKeys[track - 1], EditorLayout::labelBounds (pad).reduced (5, 1), juce::Justification::centredLeft, 1);
    }

    auto drawText = [&g] (const juce::String& text, float height, juce::Colour colour, EditorLayout::Box box, bool centred)
    {
        g.setColour (colour);
        g.setFont (height);
        g.drawFittedText (text, box.toRectangle().reduced (5, 1), centred ? juce::Justification::centred : juce::Justification::centredLeft, 1);
    };

    for (const auto& c : EditorLayout::captions())
        drawText (c.text != nullptr ? juce::String (c.text) : juce::String ("1"), c.fontHeight, c.colour, c.bounds, c.centred);

    // Stand-ins for what the processor's widgets show with the default kit.
    using EditorLayout::StripPart;
    drawText (KitTables::defaultKitName, EditorLayout::kitNameFontHeight, juce::Colours::white.withAlpha (EditorLayout::kitNameAlpha), EditorLayout::kitNameLabel, true);
    drawText (KitTables::defaultKitKeys[0], 15.0f, juce::Colours::wheat, EditorLayout::stripBox (StripPart::instrumentButton), true);
    drawText ("C1", 15.0f, juce::Colours::wheat, EditorLayout::stripBox (StripPart::noteButton), true);

    // Stand-ins for the knobs and the kit buttons, to judge the frame behind them.
    for (auto box : { EditorLayout::masterKnob, EditorLayout::stripBox (StripPart::pitch), EditorLayout::stripBox (StripPart::pan),
                      EditorLayout::stripBox (StripPart::reverb), EditorLayout::stripBox (StripPart::lowPass), EditorLayout::stripBox (StripPart::highPass) })
    {
        const auto knob = box.toRectangle().toFloat();
        g.setColour (juce::Colour (0xff42a2c8).withAlpha (0.8f));
        g.drawEllipse (knob.reduced (knob.getWidth() * 0.2f), 3.0f);
    }

    using EditorLayout::KitButtonId;

    for (auto id : { KitButtonId::factoryKit, KitButtonId::userKit, KitButtonId::saveKit, KitButtonId::deleteKit })
    {
        const auto& button = EditorLayout::kitButton (id);
        const auto area = button.bounds.toRectangle();
        g.setColour (juce::Colour (0xff263238));
        g.fillRoundedRectangle (area.toFloat(), 4.0f);
        g.setColour (button.textColour);
        g.setFont (12.0f);
        g.drawFittedText (button.text, area, juce::Justification::centred, 1);
    }

    g.setColour (juce::Colours::magenta.withAlpha (0.6f));
    g.drawHorizontalLine (EditorLayout::height, 0.0f, (float) pictureWidth);
    return image;
}
} // namespace painting
