#pragma once

#include <JuceHeader.h>

#include "PluginParameters.h"
#include "UserNotices.h"

#include <array>
#include <atomic>
#include <functional>
#include <optional>

//==============================================================================
/** One embedded sample: its bytes and their count, always read together. */
struct EmbeddedSample
{
    const char* data;
    int size;
};

//==============================================================================
/** A track's sampler. JUCE 7 keeps the synthesiser's lock to itself; replacing
    a track's one sound in a single step needs it held around both halves.
*/
class TrackSynthesiser : public juce::Synthesiser
{
public:
    const juce::CriticalSection& getLock() const noexcept { return lock; }

protected:
    /** JUCE's choice of voice to take over, made without touching the heap:
        JUCE 7's own version frees and regrows its list of candidates on every
        steal, on the audio thread.
    */
    juce::SynthesiserVoice* findVoiceToSteal (juce::SynthesiserSound* soundToPlay,
                                              int midiChannel,
                                              int midiNoteNumber) const override;
};

//==============================================================================
/** The instrument's one audio processor: twenty sample-player tracks, their
    effects, the kit data and menus, and the widgets that must outlive an editor.
*/
class MultiOutSynth : public juce::AudioProcessor
    , public juce::Component
    , public juce::MidiKeyboardState::Listener
{
public:
    static constexpr int numTracks = 20;
    static constexpr int numUserKits = 10;
    static constexpr int numNoteNames = 48;
    static constexpr int lowestNamedNote = 36;
    static constexpr int highestNamedNote = 83;

    MultiOutSynth();
    ~MultiOutSynth() override;

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    bool canAddBus (bool isInput) const override;
    bool canRemoveBus (bool isInput) const override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    void updateTrackProperties (const TrackProperties& properties) override;

    void handleNoteOn (juce::MidiKeyboardState*, int midiChannel, int midiNoteNumber, float velocity) override;
    void handleNoteOff (juce::MidiKeyboardState*, int midiChannel, int midiNoteNumber, float velocity) override;

    //==============================================================================
    // Kits and track sounds
    void trackPlay();
    void loadKitArray();
    void updateReader1();
    void updateReader2();
    void updateReader3();
    void updateReader4();
    void updateReader5();
    void updateReader6();
    void updateReader7();
    void updateReader8();
    void updateReader9();
    void updateReader10();
    void updateReader11();
    void updateReader12();
    void updateReader13();
    void updateReader14();
    void updateReader15();
    void updateReader16();
    void updateReader17();
    void updateReader18();
    void updateReader19();
    void updateReader20();

    /** Rebuilds the sound of one track (1 to 20) from its sample, trigger note
        and pitch; the twenty updateReader operations call this. Safe on the
        message thread and on the audio thread.
    */
    void updateReader (int track);

    /** The embedded sample an instrument key names, or nullptr for a key
        outside the map (keys compare exactly, case-sensitively).
    */
    static const EmbeddedSample* findSampleForKey (const juce::String& key);

    // Construction steps, in the order the constructor runs them
    void fillNoteTables();
    void buildMenus();
    void openSettingsStore();
    void applyDefaultKit();

    // Menus, instrument and note choice
    void openFileMenu();
    void changenote();

    /** The name of a MIDI note from the note-name table; empty outside 36 to 83. */
    juce::String noteNameFor (int note) const;

    // User kits in the settings store
    void retrievePop();
    void retrieveKit();

    /** Kit names are shown in a label and a menu: a name longer than this, or
        with control characters, only ever came from a damaged file or paste.
    */
    static constexpr int maxKitNameLength = 64;

    /** A kit name as it may be shown and stored: control characters dropped,
        cut to maxKitNameLength characters.
    */
    static juce::String cleanKitName (const juce::String& name);

    /** Instrument keys are a few letters; one read from a state or a kit is
        cut to this length, so that no kit or state the app writes grows with
        what a damaged file once held.
    */
    static constexpr int maxInstrumentKeyLength = 64;

    static juce::String cutInstrumentKey (const juce::String& key);

    /** The number of user kits stored, 0 to 10: the stored "popnum" when it is
        such a number, otherwise repaired from the slots that hold a kit.
    */
    int storedKitCount();

    /** Reads an integer stored in the settings file or a state the way JUCE
        does (white space, an optional minus sign, digits; anything else reads
        as 0), saturating instead of overflowing on hand-edited values.
    */
    static int readStoredInteger (const juce::String& text);

    /** A trigger note stored in a kit or a state: the note when the text begins
        with a number that the note menu offers (36 to 83), nothing otherwise,
        so that the track keeps the note it has.
    */
    static std::optional<int> readOfferedNote (const juce::String& text);

    /** Why a saved state cannot be restored at all, in plain words, or an empty
        string when it can be: what the wrapper's settings hold is checked with
        this before the wrapper hands it over.
    */
    static juce::String whyStateCannotBeRestored (const void* data, int sizeInBytes);

    //==============================================================================
    // Members, in construction order. All public: the editor reaches them directly.
    std::array<juce::ShapeButton, numTracks> padButtons;
    int selectedTrack = 1;
    int factoryKitChoice = 0;
    RelaxedAtomic<int> activeNotes[numTracks];
    int pendingNote = 0;
    int defaultNotes[numTracks];
    juce::String noteNames[numNoteNames];
    RelaxedAtomic<int> appliedPitch[numTracks];
    juce::Label kitNameLabel;
    juce::Label trackNameLabel;
    int instrumentTrack = 0;
    int noteTrack = 0;
    std::atomic<const EmbeddedSample*> sampleData[numTracks] {};
    juce::String instrumentKeys[numTracks];
    RelaxedAtomic<int> userNotes[numTracks];
    juce::String userKitInstruments[numUserKits][numTracks];
    int userKitNotes[numUserKits][numTracks];
    juce::Label instrumentLabels[numTracks];
    juce::TextButton noteButtons[numTracks];
    juce::TextButton instrumentButtons[numTracks];
    juce::String userKitNames[numUserKits];
    juce::TextEditor kitNameEditor;
    juce::PopupMenu instrumentMenu, bassDrumsMenu, snaresMenu, hatsMenu, woodMenu, shellsMenu,
        extensionsMenu, noteMenu, factoryKitMenu, userKitMenu;
    int userKitChoice = 0;
    juce::MidiKeyboardState keyboardState;
    juce::AudioProcessorValueTreeState valueTreeState;
    juce::UndoManager undoManager;
    PluginParameters parameters;
    juce::AudioBuffer<float> trackBuffer;
    juce::MidiKeyboardComponent keyboardComponent;
    juce::AudioFormatManager formatManager;
    juce::Reverb::Parameters reverbParameters;
    juce::IIRFilter highPassFilters[2][numTracks]; // [0] left, [1] right
    juce::IIRFilter lowPassFilters[2][numTracks];
    juce::Reverb reverbs[numTracks];
    juce::ApplicationProperties settings;
    TrackSynthesiser synths[numTracks];

    /** What the user must be told about their files, shown by the editor. */
    UserNotices notices;

    /** Shows a popup menu synchronously and returns the chosen item id (0 when
        dismissed). Every menu of the engine and the editor goes through here,
        so that tests can answer for the user.
    */
    std::function<int (juce::PopupMenu&)> showMenu = [] (juce::PopupMenu& menu)
    { return menu.show(); };

    /** Index into instrumentLabels of the label that names a track (1 to 20). */
    static int instrumentLabelIndexForTrack (int track);
    juce::Label& instrumentLabelForTrack (int track) { return instrumentLabels[instrumentLabelIndexForTrack (track)]; }

private:
    // Block processing steps
    void mapNotesToTracks (const juce::MidiBuffer& incoming);
    void mapNoteOn (juce::MidiMessage& noteOn);
    void rebuildIfPitchChanged (int index);
    const juce::MidiBuffer& eventsForRange (int start, int numSamples, int blockLength);
    void renderTrack (int index, const juce::MidiBuffer& events, juce::AudioBuffer<float>& output, int outputStart, int numSamples);
    void applyEffects (int index, int numSamples);
    void refreshShownNoteButtons();

    // The rewritten MIDI of a block, and a block's events moved to the start of
    // one scratch-sized range; both are sized up front so that the audio thread
    // does not grow them.
    juce::MidiBuffer mappedMidi, rangeMidi;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MultiOutSynth)
};
