/*
 * Opens the plugin editor on a test processor and checks its frame. The checks cover the window's
 * size and children, the strip shown at rest, where controls lie, and captions and colours. They
 * also compare the whole window with a stored picture, with text areas left out. Further tests
 * check that opening the editor carries fields into parameters only where each kind of control
 * should. Teardown must leave nothing bound to the destroyed editor. The background must be
 * painted unscaled.
 */
#include "support/EditorFixture.h"

#include "data/Images.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <string>

using namespace editor_tests;
using support::idOfItem;

namespace
{
/** Every part of a strip, as the editor's strip table lists them. */
std::vector<StripPart> allStripParts()
{
    std::vector<StripPart> parts;

    for (const auto& family : Editor::stripFamilies())
        parts.push_back (family.part);

    return parts;
}

/** Counts every value change that reaches a slider's listeners. */
struct SliderSpy : public juce::Slider::Listener
{
    void sliderValueChanged (juce::Slider*) override { ++calls; }
    int calls = 0;
};

/** A child as a failure names it: its text, or its name, and where it lies. */
std::string describe (juce::Component& child)
{
    juce::String what = child.getName();

    // Button or label text, when there is one, names the child better than its component name.
    if (auto* button = dynamic_cast<juce::Button*> (&child))
        what = "button \"" + button->getButtonText() + "\"";
    else if (auto* label = dynamic_cast<juce::Label*> (&child))
        what = "label \"" + label->getText() + "\"";

    return (what + " at " + child.getBounds().toString()).toStdString();
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    // JUCE's FileOutputStream appends to an existing file, so the old picture is deleted first;
    // otherwise the new PNG would land after the old bytes.
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}

/** How far a drawn window is from its golden picture. A pixel counts as
    different when any channel is off by more than a rounding's worth: a few
    such pixels are what another font rasteriser makes of the same text.
*/
struct PictureDifference
{
    // A channel may be off by up to 16 of 255, and up to 100 such pixels are allowed in total.
    static constexpr int channelTolerance = 16;
    static constexpr int pixelsAllowed = 100;

    bool sameSize = false;
    int pixelsDifferent = 0;
    juce::Point<int> first;

    bool matches() const { return sameSize && pixelsDifferent <= pixelsAllowed; }

    std::string describe() const
    {
        if (! sameSize)
            return "the picture has another size";

        return std::to_string (pixelsDifferent) + " pixels differ, the first at " + first.toString().toStdString();
    }
};

PictureDifference differenceBetween (const juce::Image& drawn, const juce::Image& golden, const juce::RectangleList<int>& ignored)
{
    PictureDifference difference;
    // Pixels are compared only when the bounds are equal; otherwise the result reports a size
    // mismatch and nothing else.
    difference.sameSize = drawn.getBounds() == golden.getBounds();

    if (! difference.sameSize)
        return difference;

    const juce::Image::BitmapData a (drawn, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData b (golden, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < drawn.getHeight(); ++y)
    {
        for (int x = 0; x < drawn.getWidth(); ++x)
        {
            // Pixels inside text areas are skipped entirely and count toward nothing.
            if (ignored.containsPoint ({ x, y }))
                continue;

            const auto p = a.getPixelColour (x, y);
            const auto q = b.getPixelColour (x, y);
            // A pixel's difference is its largest difference on any single channel, alpha
            // included.
            const auto off = juce::jmax (std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                         std::abs (p.getBlue() - q.getBlue()), std::abs (p.getAlpha() - q.getAlpha()));

            // The post-increment is 0 only for the first differing pixel, so `first` records where
            // the differences begin.
            if (off > PictureDifference::channelTolerance && difference.pixelsDifferent++ == 0)
                difference.first = { x, y };
        }
    }

    return difference;
}

/** Where the window shows text: every label (the sliders' text boxes among
    them) and the inside of every button with a text, in window coordinates.
    The golden picture is compared without them, so that one picture serves
    every system whatever its fonts and their rasteriser make of the text;
    the frames and fills of the buttons are still compared.
*/
juce::RectangleList<int> textAreasOf (juce::Component& window)
{
    juce::RectangleList<int> areas;

    // The lambda is held in a std::function so that it can call itself.
    std::function<void (juce::Component&)> visit = [&] (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            // A hidden child is skipped together with everything under it, so its text is not left
            // out of the comparison.
            if (! child->isVisible())
                continue;

            // The child's bounds are in its parent's space; this converts them into the window's
            // space.
            const auto inWindow = window.getLocalArea (&parent, child->getBounds());

            if (dynamic_cast<juce::Label*> (child) != nullptr)
                areas.add (inWindow);
            else if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText().isNotEmpty())
                areas.add (inWindow.reduced (1));

            visit (*child);
        }
    };

    visit (window);
    return areas;
}

std::vector<juce::Slider*> allSliders (Editor& e)
{
    // The list starts with the level knob, then adds every track's knobs from each family that has
    // knobs, reached through its pointer to member.
    std::vector<juce::Slider*> sliders { &e.levelSlider };

    for (const auto& family : Editor::stripFamilies())
        if (family.knobs != nullptr)
            for (auto& slider : e.*family.knobs)
                sliders.push_back (&slider);

    return sliders;
}
} // namespace

//==============================================================================
TEST_F (EditorTest, WindowIsAFixed850By638ViewWithAll328Children)
{
    auto& e = openEditor();

    EXPECT_EQ (e.getWidth(), 850);
    EXPECT_EQ (e.getHeight(), 638);
    EXPECT_FALSE (e.isResizable());
    // 328 is every child the editor owns or adopts, counted at rest.
    EXPECT_EQ (e.getNumChildComponents(), 328);

    // The processor's widgets are adopted, the keyboard first so that it lies behind.
    EXPECT_EQ (e.getChildComponent (0), &processor.keyboardComponent);
    // The casts give the initializer list a single element type.
    for (auto* widget : { (juce::Component*) &processor.kitNameLabel, (juce::Component*) &processor.trackNameLabel,
                          (juce::Component*) &processor.kitNameEditor, (juce::Component*) &processor.noteButtons[19],
                          (juce::Component*) &processor.instrumentButtons[19] })
        EXPECT_EQ (widget->getParentComponent(), &e);
}

TEST_F (EditorTest, OpensWithTheMasterKnobTrackOnesStripAndTheKitColumnAtRest)
{
    auto& e = openEditor();

    for (auto part : allStripParts())
    {
        EXPECT_TRUE (e.stripControl (part, 1).isVisible()) << "part " << (int) part;

        // Track numbers here run from 1, so tracks 2 and up must start hidden.
        for (int track = 2; track <= numTracks; ++track)
            EXPECT_FALSE (e.stripControl (part, track).isVisible()) << "part " << (int) part << " track " << track;
    }

    int visibleSliders = 0;
    for (auto* slider : allSliders (e))
        visibleSliders += slider->isVisible() ? 1 : 0;

    // Every track's knobs are in the list, but only the level knob and track one's six knobs are
    // visible.
    EXPECT_EQ (visibleSliders, 7);
    EXPECT_TRUE (e.levelSlider.isVisible());

    for (auto* shown : { &e.factoryKitButton, &e.userKitButton, &e.saveKitButton, &e.deleteKitButton })
        EXPECT_TRUE (shown->isVisible()) << shown->getButtonText();

    for (auto* hidden : { &e.saveButton, &e.deletePromptButton, &e.cancelButton })
        EXPECT_FALSE (hidden->isVisible()) << hidden->getButtonText();

    EXPECT_FALSE (processor.kitNameEditor.isVisible());
    EXPECT_EQ (e.trackNumberLabel.getText(), "1");
    EXPECT_EQ (processor.instrumentButtons[0].getButtonText(), processor.instrumentKeys[0]);
}

TEST_F (EditorTest, EveryControlLiesInsideTheWindow)
{
    auto& e = openEditor();
    // Posting a notice makes the banner a child, so that it is checked as well.
    processor.notices.post ("Something to tell, so that the banner is a child too.");
    ASSERT_EQ (e.noticeBanner.getParentComponent(), &e);

    const auto window = e.getLocalBounds();

    for (auto* child : e.getChildren())
        if (child != &processor.keyboardComponent)
            EXPECT_TRUE (window.contains (child->getBounds())) << describe (*child);

    // A child that is never seen: it lies wholly below the window's bottom edge.
    EXPECT_GE (processor.keyboardComponent.getY(), window.getBottom());
}

TEST_F (EditorTest, EveryTracksStripShowsEachControlInOnePlace)
{
    auto& e = openEditor();

    for (auto part : allStripParts())
    {
        const auto place = e.stripControl (part, 1).getBounds();
        // A non-empty place keeps the equality below from passing trivially.
        EXPECT_FALSE (place.isEmpty()) << "part " << (int) part;

        for (int track = 2; track <= numTracks; ++track)
            EXPECT_EQ (e.stripControl (part, track).getBounds(), place) << "part " << (int) part << " track " << track;
    }
}

TEST_F (EditorTest, TheWindowLooksAsItsGoldenPictureShows)
{
    // When the look changes on purpose, write the new picture and commit it:
    //   ORVANDEL_UPDATE_GOLDEN=1 build/tests/OrvandelTests --gtest_filter=EditorTest.TheWindowLooksAsItsGoldenPictureShows
    auto& e = openEditor();
    // The snapshot includes all children and is taken at scale 1, so that it is the same size as
    // the stored picture.
    const auto shot = e.createComponentSnapshot (e.getLocalBounds(), true, 1.0f);
    const auto goldenFile = juce::File (ORVANDEL_TEST_GOLDEN_DIR).getChildFile ("window.png");

#if ! ORVANDEL_TESSIVOX
    // Setting the variable writes a new picture and skips the comparison. This is done only in
    // builds where the flavour macro is off.
    if (juce::SystemStats::getEnvironmentVariable ("ORVANDEL_UPDATE_GOLDEN", {}).isNotEmpty())
    {
        ASSERT_TRUE (writePng (shot, goldenFile)) << goldenFile.getFullPathName();
        GTEST_SKIP() << "wrote " << goldenFile.getFullPathName();
    }
#endif

    const auto golden = juce::ImageFileFormat::loadFrom (goldenFile);
    ASSERT_TRUE (golden.isValid()) << "no picture at " << goldenFile.getFullPathName();

    // Text left out, the flavours' windows are the same: they differ only in
    // the kit they start with, which the label of track 17 names.
    const auto difference = differenceBetween (shot, golden, textAreasOf (e));

    if (! difference.matches())
        writePng (shot, juce::File::getCurrentWorkingDirectory().getChildFile (JucePlugin_Name "-window-as-drawn.png"));

    EXPECT_TRUE (difference.matches()) << difference.describe() << "; the window as drawn is in "
                                       << juce::File::getCurrentWorkingDirectory().getFullPathName();
}

TEST_F (EditorTest, TheComparisonWithoutTextStillCatchesAMovedControlOrAnotherPicture)
{
    auto& e = openEditor();
    const auto snapshot = [&e]
    { return e.createComponentSnapshot (e.getLocalBounds(), true, 1.0f); };
    const auto shot = snapshot();

    // As a baseline, two snapshots of the same window must match.
    EXPECT_TRUE (differenceBetween (snapshot(), shot, textAreasOf (e)).matches());

    const auto place = e.levelSlider.getBounds();
    // The slider is restored before textAreasOf runs, so the areas left out are those of its real
    // place.
    e.levelSlider.setBounds (place.translated (8, 0));
    const auto moved = snapshot();
    e.levelSlider.setBounds (place);
    EXPECT_FALSE (differenceBetween (moved, shot, textAreasOf (e)).matches()) << "a knob moved 8 pixels";

    juce::Image mirrored (shot.getFormat(), shot.getWidth(), shot.getHeight(), true);
    {
        juce::Graphics g (mirrored);
        // verticalFlip with the height maps each row y to height - y, turning the picture upside
        // down.
        g.drawImageTransformed (shot, juce::AffineTransform::verticalFlip ((float) shot.getHeight()));
    }
    EXPECT_FALSE (differenceBetween (mirrored, shot, textAreasOf (e)).matches()) << "the picture upside down";
}

TEST_F (EditorTest, CaptionsAndKitColumnCarryTheirTextsAndLooks)
{
    auto& e = openEditor();

    EXPECT_EQ (e.instrumentCaption.getText(), "Instrument");
    EXPECT_EQ (e.instrumentCaption.getJustificationType(), juce::Justification (juce::Justification::centredLeft));
    EXPECT_EQ (e.drumKitCaption.getText(), "Drum Kit:");
    EXPECT_EQ (e.drumKitCaption.findColour (juce::Label::textColourId), juce::Colours::black);
    EXPECT_FLOAT_EQ (e.drumKitCaption.getFont().getHeight(), 19.0f);
    EXPECT_EQ (e.keyCaption.getJustificationType(), juce::Justification (juce::Justification::centred));
    EXPECT_FLOAT_EQ (e.keyCaption.getFont().getHeight(), 9.0f);

    EXPECT_FLOAT_EQ (processor.kitNameLabel.getAlpha(), 0.8f);
    EXPECT_FLOAT_EQ (processor.kitNameLabel.getFont().getHeight(), 20.0f);
    EXPECT_EQ (processor.kitNameLabel.findColour (juce::Label::textColourId), juce::Colours::white);
    EXPECT_EQ (processor.trackNameLabel.findColour (juce::Label::textColourId), juce::Colours::wheat);
    EXPECT_TRUE (processor.trackNameLabel.getText().isEmpty());
    EXPECT_EQ (processor.kitNameEditor.findColour (juce::TextEditor::textColourId), juce::Colours::grey);

    const std::pair<juce::TextButton*, std::pair<const char*, juce::Colour>> kit[] = {
        { &e.saveKitButton, { "Save Kit", juce::Colours::orange } },
        { &e.cancelButton, { "Cancel", juce::Colours::white } },
        { &e.saveButton, { "Save", juce::Colours::orange } },
        { &e.factoryKitButton, { "Factory Kit", juce::Colours::lightgreen } },
        { &e.userKitButton, { "User Kit", juce::Colours::lightgreen } },
        { &e.deleteKitButton, { "Delete", juce::Colours::red } },
        { &e.deletePromptButton, { "Delete?", juce::Colours::red } },
    };

    for (const auto& [button, look] : kit)
    {
        EXPECT_EQ (button->getButtonText(), look.first);
        EXPECT_EQ (button->findColour (juce::TextButton::textColourOffId), look.second) << look.first;
        // Each button must have a click handler.
        EXPECT_TRUE (static_cast<bool> (button->onClick)) << look.first;
    }
}

//==============================================================================
TEST_F (EditorTest, OpeningWithFieldsEqualToTheirParametersChangesNothing)
{
    // Values a slider can only show clamped or snapped must survive the opening.
    setParameter ("level", 0.753f);
    // Each value is one that a slider can show only clamped or snapped.
    setParameter ("rev1", 0.25f);
    setParameter ("pitch18", 4.0f);
    setParameter ("ef2", 1.0f);
    setParameter ("ismu4", 1.0f);
    flushParameterTree();

    const auto fieldsBefore = allFields (processor.parameters);
    // The probe gives a baseline for the undo manager's current transaction.
    startUndoProbe();

    watchHost();
    auto& e = openEditor();

    SliderSpy spy;
    for (auto* slider : allSliders (e))
        slider->addListener (&spy);

    // Whatever the opening posted runs; then the parameter tree takes in any
    // changed value, as its timer would, as an undoable action the probe counts.
    runPostedWork();
    flushParameterTree();

    EXPECT_TRUE (hostSpy.changedIndices.empty());
    EXPECT_TRUE (hostSpy.gestureBegins.empty());
    EXPECT_EQ (spy.calls, 0);
    // A count other than one would mean the probe's transaction was replaced after opening.
    EXPECT_EQ (processor.undoManager.getNumActionsInCurrentTransaction(), 1) << "a new undo transaction was opened";
    EXPECT_EQ (allFields (processor.parameters), fieldsBefore);

    EXPECT_NEAR (parameterValue ("level"), 0.753f, 1.0e-4f);
    // The slider shows a snapped 0.75 while the parameter keeps 0.753; showing the value must not
    // write it back.
    EXPECT_DOUBLE_EQ (e.levelSlider.getValue(), 0.75);
    EXPECT_NEAR (parameterValue ("rev1"), 0.25f, 1.0e-6f);
    EXPECT_DOUBLE_EQ (e.revSliders[0].getValue(), 0.1);
    EXPECT_DOUBLE_EQ (e.pitchSliders[17].getValue(), 4.0);
    // Index 17 is track 18; checking its neighbour catches a value written to the wrong index.
    EXPECT_DOUBLE_EQ (e.pitchSliders[16].getValue(), 0.0);
    EXPECT_TRUE (e.fxButtons[1].getToggleState());
    EXPECT_TRUE (e.muteButtons[3].getToggleState());

    for (auto* slider : allSliders (e))
        slider->removeListener (&spy);
}

TEST_F (EditorTest, AnEffectsFieldThatDiffersIsCarriedIntoItsParameterInOneGesture)
{
    // The field is on while its parameter stays off, so opening the editor has to carry it across.
    processor.parameters.eff[2] = true; // ef3 stays 0
    startUndoProbe();
    watchHost();

    auto& e = openEditor();

    const auto ef3 = parameter ("ef3").getParameterIndex();
    EXPECT_TRUE (e.fxButtons[2].getToggleState());
    EXPECT_FLOAT_EQ (parameterValue ("ef3"), 1.0f);
    EXPECT_TRUE (processor.parameters.eff[2]);
    // Exactly one begin and one end, both for ef3, means the change was made as a single gesture.
    EXPECT_EQ (hostSpy.gestureBegins, std::vector<int> { ef3 });
    EXPECT_EQ (hostSpy.gestureEnds, std::vector<int> { ef3 });
    // Zero actions means a new transaction was begun for this change.
    EXPECT_EQ (processor.undoManager.getNumActionsInCurrentTransaction(), 0) << "expected a fresh undo transaction";
}

TEST_F (EditorTest, AMuteFieldThatDiffersIsShownButNotCarriedIntoItsParameter)
{
    processor.parameters.ismu[2] = true; // ismu3 stays 0
    watchHost();

    auto& e = openEditor();
    runPostedWork();

    EXPECT_TRUE (e.muteButtons[2].getToggleState());
    EXPECT_FLOAT_EQ (parameterValue ("ismu3"), 0.0f);
    EXPECT_TRUE (processor.parameters.ismu[2]);
    EXPECT_TRUE (hostSpy.changedIndices.empty());

    // The next change of the parameter brings the switch back in line.
    setParameter ("ismu3", 0.0f);
    setParameter ("ismu3", 1.0f);
    setParameter ("ismu3", 0.0f);
    EXPECT_FALSE (e.muteButtons[2].getToggleState());
}

TEST_F (EditorTest, ASliderFieldThatDiffersReachesItsParameterOnceTheMessageLoopRuns)
{
    processor.parameters.vol[6] = 0.3f; // vol7 stays at its default

    auto& e = openEditor();
    EXPECT_DOUBLE_EQ (e.volumeSliders[6].getValue(), 0.3);
    // Before the message loop runs, the slider already shows the field's value, but the parameter
    // is still at its default.
    EXPECT_FLOAT_EQ (parameterValue ("vol7"), parameterDefault ("vol7"));

    runPostedWork();
    EXPECT_NEAR (parameterValue ("vol7"), 0.3f, 1.0e-6f);
    EXPECT_NEAR (processor.parameters.vol[6], 0.3f, 1.0e-6f);
}

//==============================================================================
TEST_F (EditorTest, TeardownLeavesNoListenerHandlerOrBindingBehind)
{
    // The editor lives in storage that is wiped after its destructor, so that
    // any callback still pointing at it fails at once instead of by chance.
    auto* storage = static_cast<unsigned char*> (::operator new (sizeof (Editor), std::align_val_t { alignof (Editor) }));
    auto* first = new (storage) Editor (processor);
    runPostedWork();
    first->~Editor();
    std::memset (storage, 0, sizeof (Editor));

    for (int i = 0; i < numTracks; ++i)
    {
        for (juce::Button* b : { (juce::Button*) &processor.padButtons[(size_t) i],
                                 (juce::Button*) &processor.instrumentButtons[i],
                                 (juce::Button*) &processor.noteButtons[i] })
        {
            // The adopted buttons must be handed back with no parent and no click handler.
            EXPECT_EQ (b->getParentComponent(), nullptr);
            EXPECT_FALSE (static_cast<bool> (b->onClick));

            // A synchronous click reaches every listener left on the button.
            b->setToggleState (true, juce::sendNotification);
            b->setToggleState (false, juce::dontSendNotification);
        }
    }

    // A binding left behind would pass these on to the destroyed controls.
    for (auto* p : processor.getParameters())
        p->setValueNotifyingHost (p->getValue() < 0.5f ? 0.9f : 0.1f);

    runPostedWork();
    ::operator delete (storage, std::align_val_t { alignof (Editor) });

    // A second editor on the same processor adopts everything again and works.
    auto& second = openEditor();
    EXPECT_EQ (second.getNumChildComponents(), 328);
    EXPECT_TRUE (second.stripControl (StripPart::noteButton, 1).isVisible());

    // A synchronous change must reach both the parameter and the processor's field.
    second.panSliders[2].setValue (0.25, juce::sendNotificationSync);
    EXPECT_NEAR (parameterValue ("pan3"), 0.25f, 1.0e-6f);
    EXPECT_NEAR (processor.parameters.pann[2], 0.25f, 1.0e-6f);

    const auto wasOn = second.lpfButtons[4].getToggleState();
    click (second.lpfButtons[4]);
    EXPECT_EQ (parameterValue ("lpf5") >= 0.5f, ! wasOn);
    EXPECT_EQ ((bool) processor.parameters.isNo[4], ! wasOn);

    // The menu stub answers with the item for note 36. Clicking the note button at index 7 then
    // sets track 8 and stores the note at that index.
    menus.standing = idOfItem (processor.noteMenu, processor.noteNameFor (36));
    click (processor.noteButtons[7]);
    EXPECT_EQ (processor.noteTrack, 8);
    EXPECT_EQ ((int) processor.activeNotes[7], 36);
}

TEST_F (EditorTest, ASecondEditorShowsTrackOneWhicheverStripWasShownBefore)
{
    {
        auto& first = openEditor();

        for (auto part : allStripParts())
        {
            // The first editor is left showing track 9 in every part, with track 9 selected,
            // before it is destroyed.
            first.stripControl (part, 1).setVisible (false);
            first.stripControl (part, 9).setVisible (true);
        }

        processor.selectedTrack = 9;
        editor.reset();
    }

    auto& second = openEditor();

    for (auto part : allStripParts())
    {
        EXPECT_TRUE (second.stripControl (part, 1).isVisible());
        EXPECT_FALSE (second.stripControl (part, 9).isVisible());
    }

    EXPECT_EQ (processor.selectedTrack, 1);
    EXPECT_EQ (second.trackNumberLabel.getText(), "1");
}

//==============================================================================
TEST_F (EditorTest, PaintsTheTopOfTheBackgroundPictureUnscaled)
{
    const auto picture = juce::ImageCache::getFromMemory (Images::batback6_png, Images::batback6_pngSize);
    ASSERT_TRUE (picture.isValid());
    // The picture is exactly the window's width and at least its height, so its top part can be
    // painted at scale 1.
    ASSERT_EQ (picture.getWidth(), 850);
    ASSERT_GE (picture.getHeight(), 638);

    auto& e = openEditor();
    EXPECT_TRUE (e.backgroundImage.isValid());

    const auto snapshot = e.createComponentSnapshot (e.getLocalBounds());

    // Places that no control covers, the last row shown included.
    const juce::Point<int> uncovered[] = { { 20, 20 }, { 150, 200 }, { 300, 150 }, { 800, 400 }, { 60, 600 }, { 700, 610 }, { 10, 637 }, { 845, 637 } };

    for (auto point : uncovered)
    {
        const auto drawn = snapshot.getPixelAt (point.x, point.y);
        const auto expected = picture.getPixelAt (point.x, point.y);

        EXPECT_NEAR (drawn.getRed(), expected.getRed(), 2) << point.toString();
        EXPECT_NEAR (drawn.getGreen(), expected.getGreen(), 2) << point.toString();
        EXPECT_NEAR (drawn.getBlue(), expected.getBlue(), 2) << point.toString();
        EXPECT_NEAR (drawn.getAlpha(), expected.getAlpha(), 2) << point.toString();
    }
}
