/*
 * Tests of the editor's per-track strips. Each test opens the editor through the EditorTest
 * fixture and drives its controls: slider ranges, styles and colours against their parameters;
 * that one control changes only its own parameter and its own field in processor.parameters;
 * double-click resets; toggle looks; and the note and instrument menus. controlFamilies() supplies
 * each family's control and field for tracks 1 to numTracks, and ids are the family prefix plus
 * the track number. Menu choices are set in menus.standing before a button is clicked, and the
 * tests expect 0 or an unknown id to change nothing.
 */
#include "support/EditorFixture.h"
#include "support/Mouse.h"

#include <map>

using namespace editor_tests;

namespace
{
// Builds a parameter id from a family prefix and a 1-based track, e.g. prefix "vol" and track 7
// give "vol7".
juce::String idFor (const Family& family, int track)
{
    return family.idPrefix + juce::String (track);
}

/** The note menu's item that gives a note, found by the note's name. */
int noteItemFor (MultiOutSynth& processor, int note)
{
    // Finds the item by its displayed name, so the test does not depend on how the menu numbers
    // its note items.
    return support::idOfItem (processor.noteMenu, processor.noteNameFor (note));
}

/** Every parameter's value, in the processor's parameter order. */
std::vector<float> allParameterValues (MultiOutSynth& processor)
{
    // checkOnlyOneChanged indexes this vector with getParameterIndex(), so it relies on
    // getParameters() listing parameters in index order.
    std::vector<float> values;

    for (auto* p : processor.getParameters())
        values.push_back (p->getValue());

    return values;
}

/** A legal value a quarter of the way up a slider's range, or its top when
    the slider already stands there.
*/
double anotherValueFor (const juce::Slider& slider)
{
    const auto minimum = slider.getMinimum();
    const auto step = slider.getInterval();
    // Example: range -12..12 with interval 1 gives -12 + 0.25 * 24 = -6, and rounding to the step
    // leaves -6; range 10..10000 with no interval gives 2507.5.
    auto value = minimum + 0.25 * (slider.getMaximum() - minimum);

    if (step > 0.0)
        value = minimum + std::round ((value - minimum) / step) * step;

    // If rounding lands on the current value, the maximum is used instead, so that setValue really
    // moves the slider and notifies its listeners.
    return std::abs (value - slider.getValue()) > 1.0e-9 ? value : slider.getMaximum();
}

} // namespace

//==============================================================================
TEST_F (EditorTest, EveryKnobAndFaderSpansItsParametersRangeInItsOwnLook)
{
    auto& e = openEditor();

    // The expected style and thumb colour of one slider family.
    struct Look
    {
        juce::Slider::SliderStyle style;
        juce::Colour thumb;
    };

    // Keyed by family prefix; looks.at throws for a slider family not listed here, so a new family
    // must be added before this test can pass.
    const std::map<juce::String, Look> looks {
        { "vol", { juce::Slider::LinearVertical, juce::Colour (0xff8a2be2) } },
        { "pitch", { juce::Slider::RotaryVerticalDrag, juce::Colour (0xff008000) } },
        { "pan", { juce::Slider::RotaryVerticalDrag, juce::Colour (0xff808080) } },
        { "high", { juce::Slider::RotaryVerticalDrag, juce::Colour (0xff9acd32) } },
        { "notch", { juce::Slider::RotaryVerticalDrag, juce::Colour (0xff9acd32) } },
        { "rev", { juce::Slider::RotaryVerticalDrag, juce::Colour (0xffadd8e6) } },
    };

    // Relative tolerance with a floor: an expected value of 10000 allows 0.01, and an expected
    // value of 0 allows 1e-6.
    const auto closeTo = [] (double expected)
    { return 1.0e-6 * juce::jmax (1.0, std::abs (expected)); };

    for (const auto& family : controlFamilies())
    {
        // Toggle families are checked in SwitchesAndButtonsHaveTheirLooksAndStartingStates.
        if (family.isToggle)
            continue;

        const auto& look = looks.at (family.idPrefix);

        for (int track = 1; track <= numTracks; ++track)
        {
            const auto id = idFor (family, track);
            SCOPED_TRACE (id);
            // A reference dynamic_cast throws std::bad_cast if a family's control is not a Slider.
            auto& s = dynamic_cast<juce::Slider&> (family.control (e, track));
            const auto& range = parameter (id).getNormalisableRange();

            // Track 1's reverb knob reaches only a third of its parameter's range.
            const auto top = id == "rev1" ? range.start + (range.end - range.start) / 3.0 : (double) range.end;

            // For rev1 the maximum is compared with a third of the range: the range is 0..0.3, as
            // TrackOnesReverbKnobTopsOutAtATenthWhileTheOthersReachTheFullRange shows, so top is
            // 0.1.
            EXPECT_NEAR (s.getMinimum(), range.start, closeTo (range.start));
            EXPECT_NEAR (s.getMaximum(), top, closeTo (top));
            // The slider steps by the parameter's own interval, so it cannot pick values that the
            // parameter would round away.
            EXPECT_NEAR (s.getInterval(), range.interval, closeTo (range.interval));
            EXPECT_EQ (s.getSliderStyle(), look.style);
            EXPECT_EQ (s.findColour (juce::Slider::thumbColourId), look.thumb);
            EXPECT_EQ (s.getTextBoxPosition(), juce::Slider::NoTextBox);
        }
    }

    // The middle of a filter knob's travel is 1000 Hz.
    for (int track = 1; track <= numTracks; ++track)
    {
        // For the notch range of 10..10000 Hz, a linear knob's midpoint would be 5005. 1000 is the
        // geometric middle, sqrt (10 * 10000), so the travel must be skewed.
        EXPECT_NEAR (e.highSliders[track - 1].proportionOfLengthToValue (0.5), 1000.0, 1.0e-6);
        EXPECT_NEAR (e.notchSliders[track - 1].proportionOfLengthToValue (0.5), 1000.0, 1.0e-6);
    }

    // The master knob moves in hundredths over its parameter's whole range.
    const auto& level = parameter ("level").getNormalisableRange();
    EXPECT_NEAR (e.levelSlider.getMinimum(), level.start, closeTo (level.start));
    EXPECT_NEAR (e.levelSlider.getMaximum(), level.end, closeTo (level.end));
    // The master knob uses a fixed 0.01 step rather than its parameter's interval.
    EXPECT_DOUBLE_EQ (e.levelSlider.getInterval(), 0.01);
    EXPECT_EQ (e.levelSlider.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    EXPECT_EQ (e.levelSlider.findColour (juce::Slider::thumbColourId), juce::Colour (0xff8a2be2));
}

TEST_F (EditorTest, VolumePopupsShowTheParametersTextAndTheirSuffix)
{
    auto& e = openEditor();

    // Only the master suffix has a trailing space. Track 1's suffix has no number, while tracks 7,
    // 19 and 20 append theirs.
    EXPECT_EQ (e.levelSlider.getTextValueSuffix(), " Volume ");
    EXPECT_EQ (e.volumeSliders[0].getTextValueSuffix(), " Volume");
    EXPECT_EQ (e.volumeSliders[6].getTextValueSuffix(), " Volume7");
    EXPECT_EQ (e.volumeSliders[18].getTextValueSuffix(), " Volume19");
    EXPECT_EQ (e.volumeSliders[19].getTextValueSuffix(), " Volume20");
    // Pan sliders get no suffix.
    EXPECT_TRUE (e.panSliders[0].getTextValueSuffix().isEmpty());

    auto& vol7 = parameter ("vol7");
    // The popup text comes from the parameter's getText at 0.5 converted to 0..1, plus the suffix,
    // not from the slider's own number formatting.
    EXPECT_EQ (e.volumeSliders[6].getTextFromValue (0.5), vol7.getText (vol7.convertTo0to1 (0.5f), 0) + " Volume7");
}

//==============================================================================
TEST_F (EditorTest, MovingAnyControlChangesOnlyItsOwnParameterAndField)
{
    auto& e = openEditor();
    auto& fields = processor.parameters;

    // Allows only the moved control's field and parameter to differ from their snapshots, and
    // requires that the parameter really changed.
    auto checkOnlyOneChanged = [&] (const juce::String& id, const std::vector<float>& fieldsBefore,
                                    const std::vector<float>& parametersBefore, size_t fieldIndex)
    {
        const auto fieldsAfter = allFields (fields);
        const auto parametersAfter = allParameterValues (processor);
        const auto parameterIndex = (size_t) parameter (id).getParameterIndex();

        for (size_t i = 0; i < fieldsAfter.size(); ++i)
            EXPECT_TRUE (i == fieldIndex || fieldsAfter[i] == fieldsBefore[i]) << id << " changed field " << i;

        for (size_t i = 0; i < parametersAfter.size(); ++i)
            EXPECT_TRUE (i == parameterIndex || parametersAfter[i] == parametersBefore[i]) << id << " changed parameter " << i;

        // Catches a control that moves on screen without reaching its parameter.
        EXPECT_NE (parametersAfter[parameterIndex], parametersBefore[parameterIndex]) << id;
    };

    // Assumes allFields lists the master level first, then each family's tracks in
    // controlFamilies() order, matching how this loop advances.
    size_t fieldIndex = 1; // 0 is the master level

    for (const auto& family : controlFamilies())
    {
        // fieldIndex advances for every track, toggles included, so it stays aligned with the
        // field order.
        for (int track = 1; track <= numTracks; ++track, ++fieldIndex)
        {
            const auto id = idFor (family, track);
            const auto fieldsBefore = allFields (fields);
            const auto parametersBefore = allParameterValues (processor);

            if (family.isToggle)
            {
                auto& toggle = dynamic_cast<juce::Button&> (family.control (e, track));
                const auto wasOn = toggle.getToggleState();
                // A click flips the toggle, so the parameter and the field must read 1 if it was
                // off and 0 if it was on.
                click (toggle);

                EXPECT_EQ (toggle.getToggleState(), ! wasOn) << id;
                EXPECT_EQ (parameterValue (id), wasOn ? 0.0f : 1.0f) << id;
                EXPECT_EQ (family.field (fields, track), wasOn ? 0.0f : 1.0f) << id;
            }
            else
            {
                auto& slider = dynamic_cast<juce::Slider&> (family.control (e, track));
                // sendNotificationSync runs the slider's listeners before the checks below read
                // the parameter and the field.
                slider.setValue (anotherValueFor (slider), juce::sendNotificationSync);

                // The parameter is compared with a relative tolerance because it may quantise the
                // value. At 2507.5 that allows about 2.5. The field must equal the slider value
                // cast to float exactly.
                EXPECT_NEAR (parameterValue (id), slider.getValue(), 1.0e-3 * (1.0 + std::abs (slider.getValue()))) << id;
                EXPECT_EQ (family.field (fields, track), (float) slider.getValue()) << id;
            }

            checkOnlyOneChanged (id, fieldsBefore, parametersBefore, fieldIndex);
        }
    }

    const auto fieldsBefore = allFields (fields);
    const auto parametersBefore = allParameterValues (processor);
    // 1.2 is an arbitrary legal level; the master level sits at field index 0.
    e.levelSlider.setValue (1.2, juce::sendNotificationSync);
    EXPECT_NEAR (parameterValue ("level"), 1.2f, 1.0e-5f);
    EXPECT_FLOAT_EQ (fields.level, 1.2f);
    checkOnlyOneChanged ("level", fieldsBefore, parametersBefore, 0);
}

TEST_F (EditorTest, DoubleClickReturnsEverySliderKindToItsParametersDefault)
{
    auto& e = openEditor();

    // The master slider plus one slider of each non-toggle family on track 3.
    std::vector<std::pair<juce::Slider*, juce::String>> sliders { { &e.levelSlider, "level" } };

    for (const auto& family : controlFamilies())
        if (! family.isToggle)
            sliders.emplace_back (&dynamic_cast<juce::Slider&> (family.control (e, 3)), idFor (family, 3));

    for (auto& [slider, id] : sliders)
    {
        slider->setValue (anotherValueFor (*slider), juce::sendNotificationSync);
        // ASSERT stops the test here, so a reset is never checked from a value that already equals
        // the default.
        ASSERT_NE (parameterValue (id), parameterDefault (id)) << id;

        support::doubleClick (*slider);

        EXPECT_NEAR (slider->getValue(), parameterDefault (id), 1.0e-6) << id;
        EXPECT_NEAR (parameterValue (id), parameterDefault (id), 1.0e-6) << id;
    }

    // Track 3 is index 2 in the fields, which must also follow the reset.
    EXPECT_FLOAT_EQ (processor.parameters.vol[2], parameterDefault ("vol3"));
    EXPECT_EQ ((int) processor.parameters.pit[2], 0);
}

TEST_F (EditorTest, TrackOnesReverbKnobTopsOutAtATenthWhileTheOthersReachTheFullRange)
{
    auto& e = openEditor();

    // Track 1's maximum is a third of the 0..0.3 range, so the parameter reaches only 0.1.
    e.revSliders[0].setValue (e.revSliders[0].getMaximum(), juce::sendNotificationSync);
    EXPECT_NEAR (parameterValue ("rev1"), 0.1f, 1.0e-6f);
    EXPECT_NEAR (processor.parameters.rev[0], 0.1f, 1.0e-6f);

    e.revSliders[1].setValue (e.revSliders[1].getMaximum(), juce::sendNotificationSync);
    EXPECT_NEAR (parameterValue ("rev2"), 0.3f, 1.0e-6f);

    // Index 4 is track 5. Both ends of the notch range, 10 and 10000 Hz, must reach the parameter.
    e.notchSliders[4].setValue (e.notchSliders[4].getMaximum(), juce::sendNotificationSync);
    EXPECT_NEAR (parameterValue ("notch5"), 10000.0f, 0.01f);
    EXPECT_FLOAT_EQ (processor.parameters.notch[4], 10000.0f);
    e.notchSliders[4].setValue (e.notchSliders[4].getMinimum(), juce::sendNotificationSync);
    EXPECT_NEAR (parameterValue ("notch5"), 10.0f, 0.01f);
}

//==============================================================================
TEST_F (EditorTest, SwitchesAndButtonsHaveTheirLooksAndStartingStates)
{
    // Track 6's reverb is switched on in both the field and the parameter before opening, so the
    // new button must start on while track 5's starts off.
    processor.parameters.isRev[5] = true;
    setParameter ("revon6", 1.0f);

    auto& e = openEditor();

    // Outlined toggles get a transparent white fill and a white outline; the others keep a default
    // TextButton's colours.
    struct ToggleLook
    {
        juce::Colour onColour;
        bool outlined;
    };

    const std::map<juce::String, ToggleLook> looks {
        { "ismu", { juce::Colours::red, true } },
        { "ef", { juce::Colours::limegreen, true } },
        { "hpf", { juce::Colours::red, false } },
        { "lpf", { juce::Colours::red, false } },
        { "revon", { juce::Colours::red, false } },
    };

    // A fresh TextButton gives the look-and-feel defaults to compare the non-outlined toggles
    // against.
    const juce::TextButton defaultLook;

    for (const auto& family : controlFamilies())
    {
        if (! family.isToggle)
            continue;

        const auto& look = looks.at (family.idPrefix);

        for (int track = 1; track <= numTracks; ++track)
        {
            auto& t = dynamic_cast<juce::TextButton&> (family.control (e, track));
            SCOPED_TRACE (idFor (family, track));

            EXPECT_TRUE (t.getClickingTogglesState());
            EXPECT_TRUE (t.getButtonText().isEmpty());
            EXPECT_EQ (t.findColour (juce::TextButton::buttonOnColourId), look.onColour);
            EXPECT_EQ (t.findColour (juce::TextButton::buttonColourId),
                       look.outlined ? juce::Colours::transparentWhite : defaultLook.findColour (juce::TextButton::buttonColourId));
            EXPECT_EQ (t.findColour (juce::ComboBox::outlineColourId),
                       look.outlined ? juce::Colours::white : defaultLook.findColour (juce::ComboBox::outlineColourId));
        }
    }

    EXPECT_TRUE (e.revOnButtons[5].getToggleState());
    EXPECT_FALSE (e.revOnButtons[4].getToggleState());

    for (int track = 1; track <= numTracks; ++track)
    {
        // The instrument and note buttons belong to the processor, not the editor; clicking them
        // opens menus rather than toggling.
        auto& instrument = processor.instrumentButtons[track - 1];
        EXPECT_EQ (instrument.findColour (juce::TextButton::buttonColourId), juce::Colours::transparentWhite);
        EXPECT_EQ (instrument.findColour (juce::ComboBox::outlineColourId), juce::Colours::transparentWhite);
        EXPECT_EQ (instrument.findColour (juce::TextButton::textColourOffId), juce::Colours::wheat);
        EXPECT_FALSE (instrument.getClickingTogglesState());

        auto& note = processor.noteButtons[track - 1];
        EXPECT_EQ (note.findColour (juce::TextButton::buttonColourId), juce::Colours::transparentBlack);
        EXPECT_EQ (note.findColour (juce::ComboBox::outlineColourId), juce::Colours::transparentBlack);
        EXPECT_EQ (note.findColour (juce::TextButton::textColourOffId), juce::Colours::wheat);
    }
}

//==============================================================================
TEST_F (EditorTest, NoteButtonsNameTheTriggerNotesInEffect)
{
    // Notes are changed before opening, so the button texts must come from activeNotes rather than
    // from each track's defaults.
    processor.activeNotes[19] = 83;
    processor.activeNotes[11] = 45;

    openEditor();

    EXPECT_EQ (processor.noteButtons[0].getButtonText(), "C1");  // 36
    EXPECT_EQ (processor.noteButtons[4].getButtonText(), "G1");  // 43
    EXPECT_EQ (processor.noteButtons[11].getButtonText(), "A2"); // 45
    EXPECT_EQ (processor.noteButtons[19].getButtonText(), "B5"); // 83

    // Every track's button text equals noteNameFor of its active note.
    for (int track = 1; track <= numTracks; ++track)
        EXPECT_EQ (processor.noteButtons[track - 1].getButtonText(), processor.noteNameFor (processor.activeNotes[track - 1]));
}

TEST_F (EditorTest, NoteMenuChoicesSetTheTriggerNoteOfTheClickedTrackOnly)
{
    openEditor();
    // The snapshot shows below that note choices leave every parameter field alone.
    const auto fieldsBefore = allFields (processor.parameters);

    // "Default" restores track 5's own default note, whatever it was before.
    menus.standing = noteItemFor (processor, 60);
    // Track 5 is first moved to 60, so that "Default" has a different note to restore.
    click (processor.noteButtons[4]);
    ASSERT_EQ ((int) processor.activeNotes[4], 60);

    menus.standing = support::idOfItem (processor.noteMenu, "Default");
    click (processor.noteButtons[4]);
    // 43 is track 5's default, shown as G1 as in NoteButtonsNameTheTriggerNotesInEffect.
    EXPECT_EQ ((int) processor.activeNotes[4], 43);
    EXPECT_EQ (processor.noteButtons[4].getButtonText(), "G1");
    EXPECT_EQ (menus.lastMenu(), &processor.noteMenu);

    for (const auto note : { 36, 83, 45 })
    {
        menus.standing = noteItemFor (processor, note);
        click (processor.noteButtons[9]);
        EXPECT_EQ ((int) processor.activeNotes[9], note);
        EXPECT_EQ (processor.noteButtons[9].getButtonText(), processor.noteNameFor (note));
    }

    // Each button acts on its own track.
    for (int track = 1; track <= numTracks; ++track)
    {
        std::vector<int> notesBefore;
        for (auto& n : processor.activeNotes)
            notesBefore.push_back (n);

        // Gives each track a note in 36..83, e.g. track 1 gives 43 and track 7 gives 36 + 49 % 48
        // = 37.
        const auto note = 36 + (track * 7) % 48;
        menus.standing = noteItemFor (processor, note);
        click (processor.noteButtons[track - 1]);

        // noteTrack holds the clicked button's 1-based track.
        EXPECT_EQ (processor.noteTrack, track);
        for (int other = 1; other <= numTracks; ++other)
            EXPECT_EQ ((int) processor.activeNotes[other - 1], other == track ? note : notesBefore[(size_t) other - 1])
                << "clicked " << track << ", looked at " << other;
    }

    EXPECT_EQ (allFields (processor.parameters), fieldsBefore);
}

TEST_F (EditorTest, InstrumentMenuChoicesSetTheInstrumentOfTheClickedTrackOnly)
{
    openEditor();
    const auto fieldsBefore = allFields (processor.parameters);

    for (int track = 1; track <= numTracks; ++track)
    {
        // A snapshot of every track's key, to prove that only the clicked track changes.
        std::vector<juce::String> keysBefore (std::begin (processor.instrumentKeys), std::end (processor.instrumentKeys));

        // "Pandeiro2", or "Surdo" where the track already plays the second pandeiro.
        const auto choosePandeiro = keysBefore[(size_t) track - 1] != "Pand2";
        menus.standing = support::idOfItem (processor.instrumentMenu, choosePandeiro ? "Pandeiro2" : "Surdo");
        click (processor.instrumentButtons[track - 1]);

        // The menu item "Pandeiro2" is stored as the key "Pand2", and the button shows the key.
        const juce::String expected = choosePandeiro ? "Pand2" : "Surdo";
        EXPECT_EQ (processor.instrumentTrack, track);
        EXPECT_EQ (menus.lastMenu(), &processor.instrumentMenu);

        for (int other = 1; other <= numTracks; ++other)
            EXPECT_EQ (processor.instrumentKeys[other - 1], other == track ? expected : keysBefore[(size_t) other - 1])
                << "clicked " << track << ", looked at " << other;

        EXPECT_EQ (processor.instrumentButtons[track - 1].getButtonText(), expected);
    }

    EXPECT_EQ (allFields (processor.parameters), fieldsBefore);
}

TEST_F (EditorTest, ADismissedMenuChangesNeitherNoteNorInstrument)
{
    openEditor();
    // 0 makes the menu come back with no choice, like a dismissal.
    menus.standing = 0;

    const int note = processor.activeNotes[11];
    const auto noteText = processor.noteButtons[11].getButtonText();
    click (processor.noteButtons[11]);
    // The clicked track is still recorded even when nothing is chosen.
    EXPECT_EQ (processor.noteTrack, 12);
    EXPECT_EQ ((int) processor.activeNotes[11], note);
    EXPECT_EQ (processor.noteButtons[11].getButtonText(), noteText);

    const auto key = processor.instrumentKeys[6];
    click (processor.instrumentButtons[6]);
    EXPECT_EQ (processor.instrumentTrack, 7);
    EXPECT_EQ (processor.instrumentKeys[6], key);
    EXPECT_EQ (processor.instrumentButtons[6].getButtonText(), key);

    // An id the note menu does not have is ignored like a dismissal.
    int highestId = 0;

    // One more than the highest item id is an id the note menu cannot have.
    for (const auto& item : support::itemsOf (processor.noteMenu))
        highestId = juce::jmax (highestId, item.id);

    menus.standing = highestId + 1;
    click (processor.noteButtons[11]);
    EXPECT_EQ ((int) processor.activeNotes[11], note);
}
