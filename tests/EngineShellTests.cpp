/*
 * Tests how MultiOutSynth is set up when built: what it prints, its per-track samplers and default
 * notes, its state tree, its default kit and widgets, its fixed AudioProcessor answers, its
 * output-bus limits, and how it reacts to track properties and editor creation. Most tests get a
 * fresh processor from makeProcessor. The first test constructs with std::make_unique so that
 * captureStdout sees the constructor's output. Several tests rely on trackPlay, which applies
 * instrumentKeys and userNotes to samples, labels and buttons.
 */
#include "editor/PluginEditor.h"
#include "support/Render.h"
#include "support/Samples.h"

#include <set>
#include <string>

using namespace support;

namespace
{
const juce::String debugLine = "abre pela primeira vezzzzzzzzzzzz linha 373";
} // namespace

//==============================================================================
TEST (EngineShell, NewProcessorWritesTheDebugLineOnceWithoutLineBreakEveryTime)
{
    // Two constructions in a row check that every new processor writes the line, not only the
    // first. The exact match also rules out a trailing line break.
    for (int construction = 0; construction < 2; ++construction)
    {
        std::unique_ptr<MultiOutSynth> synth;
        // The pointer lives outside the lambda, so the processor's destructor runs after capture
        // ends and its output is not compared.
        const auto output = captureStdout ([&]
                                           { synth = std::make_unique<MultiOutSynth>(); });
        EXPECT_EQ (output, debugLine) << "construction " << construction;
    }
}

TEST (EngineShell, NewProcessorHasTwentySamplersOfThreeVoicesAndOneSound)
{
    auto synth = makeProcessor();

    for (int index = 0; index < MultiOutSynth::numTracks; ++index)
    {
        auto& track = synth->synths[index];
        EXPECT_EQ (track.getNumVoices(), 3) << "track " << index + 1;
        // ASSERT rather than EXPECT, so getSound (0) below is never called on a track without
        // sounds.
        ASSERT_EQ (track.getNumSounds(), 1) << "track " << index + 1;

        // The one sound answers the track's trigger note, its default, and nothing else.
        auto* sound = track.getSound (0).get();
        EXPECT_NE (dynamic_cast<juce::SamplerSound*> (sound), nullptr);
        EXPECT_EQ (synth->activeNotes[index], synth->defaultNotes[index]);

        // All 128 MIDI notes are checked, so a sound answering a range rather than its single
        // trigger note fails.
        for (int note = 0; note < 128; ++note)
            EXPECT_EQ (sound->appliesToNote (note), note == synth->defaultNotes[index]) << "track " << index + 1 << " note " << note;

        for (int voice = 0; voice < 3; ++voice)
            EXPECT_NE (dynamic_cast<juce::SamplerVoice*> (track.getVoice (voice)), nullptr);
    }
}

TEST (EngineShell, EachDefaultNoteIsOneTheNoteMenuOffersAndPlaysOneTrackOnly)
{
    auto synth = makeProcessor();
    // The set catches two tracks sharing a default note, where one note-on would trigger both.
    std::set<int> notes;

    for (int index = 0; index < MultiOutSynth::numTracks; ++index)
    {
        const auto note = synth->defaultNotes[index];
        // An empty name from noteNameFor marks a note the menu does not offer.
        EXPECT_FALSE (synth->noteNameFor (note).isEmpty()) << "track " << index + 1 << ": note " << note << " has no name";
        EXPECT_TRUE (notes.insert (note).second) << "track " << index + 1 << ": note " << note << " plays another track too";
    }
}

TEST (EngineShell, NewProcessorStateTreeHasTheProductTypeAndOneParamChildPerParameter)
{
    auto synth = makeProcessor();
    const auto& state = synth->valueTreeState.state;

    // The root type follows the ORVANDEL_TESSIVOX flavour switch.
    EXPECT_EQ (state.getType().toString(), juce::String (ORVANDEL_TESSIVOX ? "Tessivox" : "Orvandel"));
    // The full parameter count; the state must then hold exactly one PARAM child for each.
    EXPECT_EQ (synth->getParameters().size(), 221);
    // ASSERT stops the test here if the counts differ, before the loop walks the children.
    ASSERT_EQ (state.getNumChildren(), synth->getParameters().size());

    for (int i = 0; i < state.getNumChildren(); ++i)
        EXPECT_EQ (state.getChild (i).getType().toString(), "PARAM");
}

TEST (EngineShell, NewProcessorCarriesTheDefaultKit)
{
    auto synth = makeProcessor();

    // selectedTrack counts from 1, unlike the 0-based arrays below.
    EXPECT_EQ (synth->selectedTrack, 1);
    EXPECT_EQ (synth->kitNameLabel.getText(), "Samba Lento");
    EXPECT_TRUE (synth->trackNameLabel.getText().isEmpty());
    EXPECT_TRUE (synth->kitNameEditor.getText().isEmpty());

    for (int index = 0; index < MultiOutSynth::numTracks; ++index)
    {
        SCOPED_TRACE ("track " + std::to_string (index + 1));
        // The arrays are indexed from 0, while instrumentLabelForTrack takes the 1-based track
        // number, hence index + 1.
        const auto& key = synth->instrumentKeys[index];

        // A kit only uses keys the app has a sample for.
        ASSERT_NE (MultiOutSynth::findSampleForKey (key), nullptr) << key;
        // sampleData is atomic and is read with load(). It must point at the very entry the key
        // lookup returns.
        EXPECT_EQ (synth->sampleData[index].load(), MultiOutSynth::findSampleForKey (key));
        EXPECT_EQ (synth->instrumentButtons[index].getButtonText(), key);
        EXPECT_EQ (synth->instrumentLabelForTrack (index + 1).getText(), key);
        // Note buttons stay unnamed until an editor exists; the last test covers the naming.
        EXPECT_TRUE (synth->noteButtons[index].getButtonText().isEmpty());
        EXPECT_EQ (synth->userNotes[index], synth->defaultNotes[index]);
        EXPECT_EQ (synth->appliedPitch[index], 0);

        // Every user kit slot starts on the default notes too.
        for (int kit = 0; kit < MultiOutSynth::numUserKits; ++kit)
            EXPECT_EQ (synth->userKitNotes[kit][index], synth->defaultNotes[index]);
    }
}

TEST (EngineShell, EveryTrackNamesItsInstrumentOnALabelOfItsOwn)
{
    // Keys all different, so that a label shared or left out shows. Which
    // label lies on which pad is the editor's to show (see the pad tests).
    auto synth = makeProcessor();
    std::set<juce::String> keys, shown;

    for (int track = 1; track <= MultiOutSynth::numTracks; ++track)
    {
        // These keys have no sample. Only the label text is compared, so that does not matter
        // here.
        synth->instrumentKeys[track - 1] = "Key" + juce::String (track);
        keys.insert (synth->instrumentKeys[track - 1]);
    }

    // trackPlay copies the keys onto the instrument labels.
    synth->trackPlay();

    for (auto& label : synth->instrumentLabels)
        shown.insert (label.getText());

    EXPECT_EQ (shown, keys);
}

TEST (EngineShell, PadsKeyboardAndWidgetsAreBuiltAsTheEditorExpects)
{
    auto synth = makeProcessor();
    juce::StringArray padNames;

    for (int index = 0; index < MultiOutSynth::numTracks; ++index)
    {
        const auto expectedName = "drum" + juce::String (index + 1);
        EXPECT_EQ (synth->padButtons[(size_t) index].getName(), expectedName);
        EXPECT_EQ (synth->padButtons[(size_t) index].getButtonText(), expectedName);
        // addIfNotAlreadyThere drops duplicate names, so the size check below fails if two pads
        // share one.
        padNames.addIfNotAlreadyThere (synth->padButtons[(size_t) index].getName());
    }

    EXPECT_EQ (padNames.size(), MultiOutSynth::numTracks);

    auto& keyboard = synth->keyboardComponent;
    EXPECT_EQ (keyboard.getParentComponent(), static_cast<juce::Component*> (synth.get()));
    EXPECT_TRUE (keyboard.isVisible());
    // Notes 24 to 83 inclusive make 60 keys, five octaves.
    EXPECT_EQ (keyboard.getRangeStart(), 24);
    EXPECT_EQ (keyboard.getRangeEnd(), 83);
    EXPECT_EQ (keyboard.getBounds(), juce::Rectangle<int> (0, 0, 850, 70));
    EXPECT_EQ (keyboard.getOrientation(), juce::MidiKeyboardComponent::horizontalKeyboard);

    // The processor is itself a component, but it is hidden and has no bounds; only its keyboard
    // child is sized.
    EXPECT_FALSE (synth->isVisible());
    EXPECT_TRUE (synth->getBounds().isEmpty());
}

//==============================================================================
TEST (EngineShell, FixedAnswers)
{
    auto synth = makeProcessor();

    EXPECT_EQ (synth->getName(), "Voruv Aru Zidir AvavEr");
    EXPECT_EQ (synth->getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (synth->acceptsMidi());
    EXPECT_FALSE (synth->producesMidi());
    EXPECT_TRUE (synth->hasEditor());
    EXPECT_EQ (synth->getNumPrograms(), 1);
    // With a single program, asking for index 3 leaves the current program at 0. Names are neither
    // stored nor returned.
    synth->setCurrentProgram (3);
    EXPECT_EQ (synth->getCurrentProgram(), 0);
    EXPECT_TRUE (synth->getProgramName (0).isEmpty());
    EXPECT_TRUE (synth->getProgramName (7).isEmpty());
    synth->changeProgramName (0, "renamed");
    EXPECT_TRUE (synth->getProgramName (0).isEmpty());
}

TEST (EngineShell, OneStereoOutputBusAndNoInput)
{
    auto synth = makeProcessor();

    // true asks about input buses, false about output buses.
    EXPECT_EQ (synth->getBusCount (true), 0);
    ASSERT_EQ (synth->getBusCount (false), 1);
    auto* bus = synth->getBus (false, 0);
    EXPECT_EQ (bus->getName(), "Output #1");
    EXPECT_EQ (bus->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE (bus->isEnabled());
}

TEST (EngineShell, OutputBusesCanGrowToSixteenAndNeverShrinkBelowOne)
{
    auto synth = makeProcessor();

    // Each pass checks the limits at the current count, then adds one. At 16, addBus must fail and
    // the count stays 16.
    for (int count = 1; count <= 16; ++count)
    {
        ASSERT_EQ (synth->getBusCount (false), count);
        EXPECT_EQ (synth->canAddBus (false), count < 16) << count << " output buses";
        EXPECT_EQ (synth->canRemoveBus (false), count >= 2) << count << " output buses";
        EXPECT_FALSE (synth->canAddBus (true));
        EXPECT_FALSE (synth->canRemoveBus (true));
        EXPECT_EQ (synth->addBus (false), count < 16);
    }

    EXPECT_FALSE (synth->addBus (true));

    // Every removal down to one bus must succeed; the last bus can never be removed.
    while (synth->getBusCount (false) > 1)
        EXPECT_TRUE (synth->removeBus (false));

    EXPECT_FALSE (synth->removeBus (false));
    EXPECT_EQ (synth->getBusCount (false), 1);
}

TEST (EngineShell, TrackPropertiesShowTheTrackNameOnlyInTessivox)
{
    auto synth = makeProcessor();
    juce::AudioProcessor::TrackProperties properties;

    properties.name = "Bateria 2";
    synth->updateTrackProperties (properties);
    // In Orvandel the label stays empty whatever name the host sends.
    EXPECT_EQ (synth->trackNameLabel.getText(), ORVANDEL_TESSIVOX ? "Bateria 2" : "");

    // An empty name clears the label in both flavours.
    properties.name = {};
    synth->updateTrackProperties (properties);
    EXPECT_TRUE (synth->trackNameLabel.getText().isEmpty());
}

TEST (EngineShell, EditorIsBuiltOnThisProcessor)
{
    auto synth = makeProcessor();
    // The caller owns the editor. It is declared after synth, so it is destroyed before the
    // processor.
    std::unique_ptr<juce::AudioProcessorEditor> editor (synth->createEditor());

    EXPECT_NE (dynamic_cast<NewProject2AudioProcessorEditor*> (editor.get()), nullptr);
    EXPECT_EQ (editor->getAudioProcessor(), synth.get());
}

TEST (EngineShell, AKitRenamesTheNoteButtonsOnlyWhileAnEditorShowsThem)
{
    auto synth = makeProcessor();
    // Set before any editor exists, so the following trackPlay must leave the button text empty.
    synth->userNotes[0] = 37;
    synth->trackPlay();
    EXPECT_TRUE (synth->noteButtons[0].getButtonText().isEmpty()) << "no editor yet: the next one names them";

    std::unique_ptr<juce::AudioProcessorEditor> editor (synth->createEditor());
    // Creating the editor parents the note buttons, which is the state in which trackPlay names
    // them.
    ASSERT_NE (synth->noteButtons[0].getParentComponent(), nullptr);

    synth->userNotes[0] = 38;
    // Index 19 is the last track, checking that the renaming reaches the end of the array.
    synth->userNotes[19] = 83;
    synth->trackPlay();

    EXPECT_EQ (synth->noteButtons[0].getButtonText(), synth->noteNameFor (38));
    EXPECT_EQ (synth->noteButtons[19].getButtonText(), synth->noteNameFor (83));
    EXPECT_FALSE (synth->noteButtons[19].getButtonText().isEmpty());
}
