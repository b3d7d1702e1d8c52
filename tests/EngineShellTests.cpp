#include "support/Render.h"
#include "support/Samples.h"
#include "PluginEditor.h"

using namespace support;

namespace
{
const juce::String debugLine = "abre pela primeira vezzzzzzzzzzzz linha 373";

const int defaultKitNotes[MultiOutSynth::numTracks] = { 36, 38, 40, 41, 43, 45, 47, 48, 50, 52,
                                                        53, 55, 57, 59, 60, 62, 64, 65, 67, 69 };

const char* const defaultKitKeys[MultiOutSynth::numTracks] = {
    "Surdo", "Bdrum", "Tamb", "Pand1", "Pand2", "Shaker", "Cuica1", "Cuica2", "Surdo", "Bdrum",
    "Agogo1", "HiHat", "Crash", "Shaker", "Cuica1", "Cuica2", ORVANDEL_TESSIVOX ? "Pand2" : "Cajon1",
    "Agogo2", "Cuica1", "Cuica2"
};

// Read the other way round from the label assignment: the track each element
// of instrumentLabels belongs to.
const int trackOfLabelElement[MultiOutSynth::numTracks] = { 1, 2, 4, 10, 11, 13, 16, 3, 5, 6,
                                                            7, 8, 9, 12, 14, 15, 17, 18, 19, 20 };

} // namespace

//==============================================================================
TEST (EngineShell, NewProcessorWritesTheDebugLineOnceWithoutLineBreakEveryTime)
{
    for (int construction = 0; construction < 2; ++construction)
    {
        std::unique_ptr<MultiOutSynth> synth;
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
        ASSERT_EQ (track.getNumSounds(), 1) << "track " << index + 1;

        // The one sound answers the track's trigger note and nothing else.
        auto* sound = track.getSound (0).get();
        EXPECT_NE (dynamic_cast<juce::SamplerSound*> (sound), nullptr);
        EXPECT_EQ (synth->activeNotes[index], defaultKitNotes[index]);

        for (int note = 0; note < 128; ++note)
            EXPECT_EQ (sound->appliesToNote (note), note == defaultKitNotes[index]) << "track " << index + 1 << " note " << note;

        for (int voice = 0; voice < 3; ++voice)
            EXPECT_NE (dynamic_cast<juce::SamplerVoice*> (track.getVoice (voice)), nullptr);
    }
}

TEST (EngineShell, NewProcessorStateTreeHasTheProductTypeAndOneParamChildPerParameter)
{
    auto synth = makeProcessor();
    const auto& state = synth->valueTreeState.state;

    EXPECT_EQ (state.getType().toString(), juce::String (ORVANDEL_TESSIVOX ? "Tessivox" : "Orvandel"));
    EXPECT_EQ (synth->getParameters().size(), 221);
    ASSERT_EQ (state.getNumChildren(), synth->getParameters().size());

    for (int i = 0; i < state.getNumChildren(); ++i)
        EXPECT_EQ (state.getChild (i).getType().toString(), "PARAM");
}

TEST (EngineShell, NewProcessorCarriesTheDefaultKit)
{
    auto synth = makeProcessor();

    EXPECT_EQ (synth->selectedTrack, 1);
    EXPECT_EQ (synth->kitNameLabel.getText(), "Samba Lento");
    EXPECT_TRUE (synth->trackNameLabel.getText().isEmpty());
    EXPECT_TRUE (synth->kitNameEditor.getText().isEmpty());

    for (int index = 0; index < MultiOutSynth::numTracks; ++index)
    {
        EXPECT_EQ (synth->instrumentKeys[index], defaultKitKeys[index]);
        EXPECT_EQ (synth->instrumentButtons[index].getButtonText(), defaultKitKeys[index]);
        EXPECT_TRUE (synth->noteButtons[index].getButtonText().isEmpty());
        EXPECT_EQ (synth->userNotes[index], defaultKitNotes[index]);
        EXPECT_EQ (synth->appliedPitch[index], 0);
        EXPECT_EQ (synth->sampleData[index].load(), MultiOutSynth::findSampleForKey (defaultKitKeys[index]));

        for (int kit = 0; kit < MultiOutSynth::numUserKits; ++kit)
            EXPECT_EQ (synth->userKitNotes[kit][index], defaultKitNotes[index]);
    }
}

TEST (EngineShell, InstrumentLabelsFollowTheTrackLabelAssignment)
{
    auto synth = makeProcessor();

    for (int element = 0; element < MultiOutSynth::numTracks; ++element)
    {
        const auto track = trackOfLabelElement[element];
        EXPECT_EQ (MultiOutSynth::instrumentLabelIndexForTrack (track), element);
        EXPECT_EQ (synth->instrumentLabels[element].getText(), defaultKitKeys[track - 1]) << "element " << element;
    }

    EXPECT_EQ (synth->instrumentLabels[7].getText(), "Tamb");
    EXPECT_EQ (synth->instrumentLabels[2].getText(), "Pand1");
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
        padNames.addIfNotAlreadyThere (synth->padButtons[(size_t) index].getName());
    }

    EXPECT_EQ (padNames.size(), MultiOutSynth::numTracks);

    auto& keyboard = synth->keyboardComponent;
    EXPECT_EQ (keyboard.getParentComponent(), static_cast<juce::Component*> (synth.get()));
    EXPECT_TRUE (keyboard.isVisible());
    EXPECT_EQ (keyboard.getRangeStart(), 24);
    EXPECT_EQ (keyboard.getRangeEnd(), 83);
    EXPECT_EQ (keyboard.getBounds(), juce::Rectangle<int> (0, 0, 850, 70));
    EXPECT_EQ (keyboard.getOrientation(), juce::MidiKeyboardComponent::horizontalKeyboard);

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
    EXPECT_EQ (synth->trackNameLabel.getText(), ORVANDEL_TESSIVOX ? "Bateria 2" : "");

    properties.name = {};
    synth->updateTrackProperties (properties);
    EXPECT_TRUE (synth->trackNameLabel.getText().isEmpty());
}

TEST (EngineShell, EditorIsBuiltOnThisProcessor)
{
    auto synth = makeProcessor();
    std::unique_ptr<juce::AudioProcessorEditor> editor (synth->createEditor());

    EXPECT_NE (dynamic_cast<NewProject2AudioProcessorEditor*> (editor.get()), nullptr);
    EXPECT_EQ (editor->getAudioProcessor(), synth.get());
}

TEST (EngineShell, AKitRenamesTheNoteButtonsOnlyWhileAnEditorShowsThem)
{
    auto synth = makeProcessor();
    synth->userNotes[0] = 37;
    synth->trackPlay();
    EXPECT_TRUE (synth->noteButtons[0].getButtonText().isEmpty()) << "no editor yet: the next one names them";

    std::unique_ptr<juce::AudioProcessorEditor> editor (synth->createEditor());
    ASSERT_NE (synth->noteButtons[0].getParentComponent(), nullptr);

    synth->userNotes[0] = 38;
    synth->userNotes[19] = 83;
    synth->trackPlay();

    EXPECT_EQ (synth->noteButtons[0].getButtonText(), synth->noteNameFor (38));
    EXPECT_EQ (synth->noteButtons[19].getButtonText(), synth->noteNameFor (83));
    EXPECT_FALSE (synth->noteButtons[19].getButtonText().isEmpty());
}
