#pragma once

#include <JuceHeader.h>

#include "data/Images.h"
#include "data/MenuItems.h"
#include "data/Tracks.h"
#include "engine/RetiredSounds.h"
#include "engine/TrackFilter.h"
#include "engine/TrackSynthesiser.h"
#include "engine/UserNotices.h"
#include "parameters/PluginParameters.h"
#include "parameters/RelaxedAtomic.h"
#include "stored/UserKitStore.h"

#include <array>
#include <atomic>
#include <functional>
#include <optional>
#include <vector>

namespace SettingsFiles
{
struct Mending;
}

//==============================================================================
/** The instrument's one audio processor: twenty sample-player tracks, their
    effects, the kit data and menus, and the widgets that must outlive an editor.

    Its operations live in engine/, a file for each concern; createEditor is
    made with the editor, in editor/PluginEditor.cpp.

    Threads: "message" is JUCE's message thread, "audio" the thread that calls
    processBlock. Members marked for both are read and written whole (atomics)
    or through a lock of their own.
*/
class MultiOutSynth : public juce::AudioProcessor
    , public juce::Component
    , public juce::MidiKeyboardState::Listener
{
public:
    static constexpr int numTracks = Tracks::count;
    static constexpr int numUserKits = UserKitStore::numKits;
    static constexpr int numNoteNames = NoteMenu::numNotes;
    static constexpr int lowestNamedNote = NoteMenu::lowestNote;
    static constexpr int highestNamedNote = NoteMenu::highestNote;

    /** Builds everything the engine owns, on the message thread: the
        parameters, the menus, the settings store, the default kit with every
        track's sound, and three voices per track. Writes the construction
        debug line.
    */
    MultiOutSynth();
    ~MultiOutSynth() override;

    //==============================================================================
    const juce::String getName() const override;

    /** Gives the samplers the device's rate and sizes the scratch buffers for
        the block size. Called by JUCE's player before audio starts.
    */
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;

    void releaseResources() override;

    /** Audio thread: merges the notes queued on keyboardState into the
        block's MIDI, installs the sounds handed over, gives each note-on to
        the tracks whose trigger note (activeNotes) it equals, at their volume
        and unless muted, renders every track (synths) through its effects and
        pan, and scales the mix by the master volume (parameters). Takes no
        lock of its own and allocates nothing but for the last-resort rebuild
        of a track whose pitch changed without one.
    */
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    bool canAddBus (bool isInput) const override;
    bool canRemoveBus (bool isInput) const override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    /** A new NewProject2AudioProcessorEditor on this processor (made in
        PluginEditor.cpp). Message thread.
    */
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    /** Writes the parameter tree with the kit added: each track's instrument
        key (instrumentKeys) and trigger note (userNotes), and the kit name
        (kitNameLabel). Message thread.
    */
    void getStateInformation (juce::MemoryBlock& destData) override;

    /** Restores a state getStateInformation wrote: the parameters, instrumentKeys,
        userNotes and the kit name, then applies the kit (trackPlay). Of a
        state that cannot be read at all nothing is applied, and the user is
        told (notices). Message thread.
    */
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** Tessivox: shows the host's track name on trackNameLabel. Message thread. */
    void updateTrackProperties (const TrackProperties& properties) override;

    /** Nothing: the keyboard's notes are played by processBlock, which merges
        keyboardState into each block, not by hearing them as they are queued.
    */
    void handleNoteOn (juce::MidiKeyboardState*, int midiChannel, int midiNoteNumber, float velocity) override;
    /** Nothing, likewise: a note-off reaches the tracks through processBlock. */
    void handleNoteOff (juce::MidiKeyboardState*, int midiChannel, int midiNoteNumber, float velocity) override;

    //==============================================================================
    // Kits and track sounds (TrackSounds.cpp). Message thread.

    /** Applies the kit in instrumentKeys: gives every track whose key names an
        embedded sample that sample (sampleData), then loadKitArray.
    */
    void trackPlay();

    /** What a pad does to its track (1 to 20): rebuilds the track's sound
        when its pitch moved since the sound was built (updateReader, which
        records the pitch in appliedPitch), then queues the track's trigger
        note on keyboardState at the track's volume.
    */
    void playTrack (int track);

    /** Applies the factory kit a factory-kit menu answer names: "SlowSamba"
        sets instrumentKeys and the kit name; then, whatever the answer, the
        kit in instrumentKeys is applied (trackPlay).
    */
    void applyFactoryKit (int menuItem);

    /** Applies the user kit a user-kit menu answer names (item k + 1 for slot
        k), from the copy retrieveKit filled: its instrument keys, the trigger
        notes that are MIDI notes (StoredText::isTriggerNote), trackPlay, then
        its name. An answer that names no stored kit changes nothing.
    */
    void applyUserKit (int menuItem);

    /** Shows instrumentKeys on the instrument labels and buttons, rebuilds all
        twenty tracks (updateReader) and names each track's trigger note on the
        note buttons an editor shows.
    */
    void loadKitArray();

    /** Rebuild track N's sound from its sample (sampleData), its trigger note
        (userNotes) and its pitch (parameters.pit); the new note takes effect
        (activeNotes) and the pitch is recorded (appliedPitch). Each calls
        updateReader (N).
    */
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

    /** Rebuilds the sound of one track (1 to 20) as updateReader1 to 20 do, and
        hands it to the audio thread, which plays it from its next block on.
        Any thread but the audio thread.
    */
    void updateReader (int track);

    /** The embedded sample an instrument key names, or nullptr for a key
        without one (keys compare exactly, case-sensitively). Any thread.
    */
    static const EmbeddedSample* findSampleForKey (const juce::String& key);

    /** Index into instrumentLabels of the label that names a track (1 to 20). */
    static int instrumentLabelIndexForTrack (int track);
    juce::Label& instrumentLabelForTrack (int track) { return instrumentLabels[instrumentLabelIndexForTrack (track)]; }

    //==============================================================================
    // Instrument and note choice (Menus.cpp). Message thread.

    /** Shows instrumentMenu for the track in instrumentTrack; an item that names
        an embedded sample becomes that track's instrument: its key on its
        button and label and in instrumentKeys, its sample in sampleData, and
        the track is rebuilt. Any other answer changes nothing.
    */
    void openFileMenu();

    /** Makes pendingNote the trigger note of the track in noteTrack: in
        activeNotes and userNotes, rebuilt, and named on its note button.
        Changes nothing for a track outside 1 to 20 or a note outside MIDI's.
    */
    void changenote();

    /** The name of a MIDI note from noteNames; empty outside 36 to 83. */
    juce::String noteNameFor (int note) const;

    //==============================================================================
    // User kits in the settings store (UserKits.cpp). Message thread.

    /** Reads the names of the stored user kits into userKitNames and rebuilds
        userKitMenu with one item per kit (slot k is item k + 1).
    */
    void retrievePop();

    /** Reads all ten user-kit slots from the store into userKitInstruments and
        userKitNotes.
    */
    void retrieveKit();

    /** What storing or removing a user kit came to, for the editor to show. */
    struct KitStoreAnswer
    {
        /** True when the kit was not stored: ten kits are stored already. */
        bool storeFull = false;

        /** What the user must be told when the file could not be written,
            and what that means for the kit; empty when it was written or
            nothing changed.
        */
        juce::String notice;
    };

    /** Stores the applied kit (instrumentKeys, userNotes) under a name in the
        first free user-kit slot and writes the file at once. Reads the stored
        kits first (retrievePop, retrieveKit), so that rewriting every slot
        keeps each kit stored. With ten kits stored nothing changes.
    */
    KitStoreAnswer storeUserKit (const juce::String& name);

    /** Removes the user kit a user-kit menu answer names (item k + 1 for slot
        k) and writes the file at once: the later kits move down one slot, the
        last is left empty with the default notes. Reads the stored kits first,
        as storeUserKit does. An answer that names no stored kit changes
        nothing. The applied kit stays as it is.
    */
    KitStoreAnswer removeUserKit (int menuItem);

    //==============================================================================
    // Members, in construction order. All public: the editor reaches them
    // directly. Per-track arrays hold track k at element k - 1.

    /** The pads, one per track. Message thread. */
    std::array<juce::ShapeButton, numTracks> padButtons;

    /** The track (1 to 20) whose strip a pad click last showed. Message thread. */
    int selectedTrack = 1;

    /** The factory-kit menu's last answer. Message thread. */
    int factoryKitChoice = 0;

    /** The trigger note in effect per track. Written by rebuilds (message
        thread, or audio thread for a pitch change); read by both.
    */
    RelaxedAtomic<int> activeNotes[numTracks];

    /** The note changenote applies, set just before it. Message thread. */
    int pendingNote = 0;

    /** Each track's default trigger note (the "Default" note item). Set by
        the constructor; message thread.
    */
    int defaultNotes[numTracks];

    /** The names of notes 36 to 83, "C1" to "B5". Set by the constructor; message thread. */
    juce::String noteNames[numNoteNames];

    /** The pitch each track's sound was last built with. Written only by the
        rebuilds, with the pitch they built (updateReader on the message
        thread, the audio thread's fallback for a pitch change); read by both
        threads. The pitch field it is compared with, parameters.pit, is
        written by its parameter's listener, the editor's pitch knobs and a
        rebuild for a pitch change.
    */
    RelaxedAtomic<int> appliedPitch[numTracks];

    /** Shows the name of the kit applied last. Message thread. */
    juce::Label kitNameLabel;

    /** Shows the host's track name (Tessivox only). Message thread. */
    juce::Label trackNameLabel;

    /** The track openFileMenu acts on, set just before it. Message thread. */
    int instrumentTrack = 0;

    /** The track changenote acts on, set just before it. Message thread. */
    int noteTrack = 0;

    /** Each track's embedded sample, pointing into Images::samplesByKey.
        Written on the message thread; read by whichever thread builds a sound.
    */
    std::atomic<const EmbeddedSample*> sampleData[numTracks] {};

    /** Each track's instrument key: the applied kit. Message thread. */
    juce::String instrumentKeys[numTracks];

    /** Each track's trigger note as chosen and saved, taken into effect when
        the track is rebuilt. Written on the message thread; read there and by
        the audio thread's rebuild.
    */
    RelaxedAtomic<int> userNotes[numTracks];

    /** The instrument keys of the ten user-kit slots: the copy userKits reads
        and writes. Message thread.
    */
    juce::String userKitInstruments[numUserKits][numTracks];

    /** The trigger notes of the ten user-kit slots, likewise. Message thread. */
    int userKitNotes[numUserKits][numTracks];

    /** The instrument labels over the pads, in picture order: see
        instrumentLabelForTrack. Message thread.
    */
    juce::Label instrumentLabels[numTracks];

    /** The note buttons, naming each track's trigger note. Message thread. */
    juce::TextButton noteButtons[numTracks];

    /** The instrument buttons, showing each track's instrument key. Message thread. */
    juce::TextButton instrumentButtons[numTracks];

    /** The names of the ten user-kit slots: the copy userKits reads and
        writes, named by the user-kit menu. Message thread.
    */
    juce::String userKitNames[numUserKits];

    /** Where the user types the name of a kit to save. Message thread. */
    juce::TextEditor kitNameEditor;

    /** The instrument menu and its six submenus, the note menu, the
        factory-kit menu (all built by the constructor) and the user-kit menu
        (rebuilt by retrievePop). Message thread.
    */
    juce::PopupMenu instrumentMenu, bassDrumsMenu, snaresMenu, hatsMenu, woodMenu, shellsMenu,
        extensionsMenu, noteMenu, factoryKitMenu, userKitMenu;

    /** The user-kit menu's last answer. Message thread. */
    int userKitChoice = 0;

    /** The notes the pads and the on-screen keyboard play: queued on the
        message thread, merged into each block by the audio thread (it locks
        itself).
    */
    juce::MidiKeyboardState keyboardState;

    /** The 221 parameters. Changed on any thread (the editor, a host, a
        restore); the message thread copies and replaces its state.
    */
    juce::AudioProcessorValueTreeState valueTreeState;

    /** Records the parameter tree's changes; nothing undoes them. Message thread. */
    juce::UndoManager undoManager;

    /** The parameters' value fields, read by the audio thread without a lock
        and written by the parameters' listeners on the thread of each change
        and by the editor's handlers.
    */
    PluginParameters parameters;

    /** One track's rendering before it is panned into the output, sized by
        prepareToPlay. Audio thread.
    */
    juce::AudioBuffer<float> trackBuffer;

    /** The on-screen keyboard: a child of this component until an editor
        adopts it. Message thread.
    */
    juce::MidiKeyboardComponent keyboardComponent;

    /** Decodes the embedded samples; set up by the constructor and only read
        after, by whichever thread builds a sound.
    */
    juce::AudioFormatManager formatManager;

    /** The parameter set the twenty reverbs share; the audio thread sets its
        wet level before each use.
    */
    juce::Reverb::Parameters reverbParameters;

    /** Each track's high-pass stage, [0] left and [1] right. Audio thread. */
    TrackFilter highPassFilters[2][numTracks];

    /** Each track's low-pass stage, likewise. Audio thread. */
    TrackFilter lowPassFilters[2][numTracks];

    /** Each track's reverb. Audio thread. */
    juce::Reverb reverbs[numTracks];

    /** The engine settings file, which holds the user kits. Message thread. */
    juce::ApplicationProperties settings;

    /** The user kits in settings, with the tables above as their copy. Message thread. */
    UserKitStore userKits { settings, userKitNames, userKitInstruments, userKitNotes };

    /** Each track's sampler: rendered by the audio thread; its sound is handed
        over from the message thread (TrackSynthesiser::handOver).
    */
    TrackSynthesiser synths[numTracks];

    /** What the user must be told about their files, shown by the editor. Message thread. */
    UserNotices notices;

    /** Shows a popup menu synchronously and returns the chosen item id (0 when
        dismissed). Every menu of the engine and the editor goes through here,
        so that tests can answer for the user. Message thread.
    */
    std::function<int (juce::PopupMenu&)> showMenu = [] (juce::PopupMenu& menu)
    { return menu.show(); };

    /** Renders every stage of every track in every block, with every event
        for every track, as the plain chain does: the reference against which
        the shortcuts for idle tracks are checked. Off in the app. Set on any
        thread; read by the audio thread.
    */
    RelaxedAtomic<bool> renderEveryStage { false };

private:
    //==============================================================================
    // Construction steps, in the order the constructor runs them.

    /** Fills defaultNotes (from the kit table) and noteNames (Menus.cpp). */
    void fillNoteTables();

    /** Fills the instrument menu, its submenus, the factory-kit menu and the note menu. */
    void buildMenus();

    /** Opens settings on the engine settings file, setting a damaged file
        aside first and telling the user (notices).
    */
    void openSettingsStore();

    /** After a damaged settings file was mended by leaving out the entries that
        did not read: removes the kits that lost one, writes the store and
        returns what the user must be told (UserKits.cpp).
    */
    juce::String removeKitsThatDidNotRead (const SettingsFiles::Mending& mending, const juce::File& file, const juce::String& why);

    /** Applies the default kit: writes the construction debug line, sets
        instrumentKeys, the kit name, userNotes and every user-kit slot's notes
        to the defaults, then trackPlay.
    */
    void applyDefaultKit();

    //==============================================================================
    // The saved state (ProcessorState.cpp)

    /** Applies a state document. What a value cannot give, the track or the
        parameter keeps: a trigger note that is not a number or no MIDI note, a
        parameter value that is no number. Only a state with no trigger notes
        (track 1's note missing or 0) takes the default notes.
    */
    void restoreState (juce::XmlElement& document);

    //==============================================================================
    // Track sounds (TrackSounds.cpp)

    /** Hears one track's pitch parameter. JUCE calls a parameter's listeners
        last-added first, so this one runs before the value field changes.
    */
    class PitchListener : public juce::AudioProcessorValueTreeState::Listener
    {
    public:
        void parameterChanged (const juce::String&, float newValue) override { owner->pitchParameterChanged (index, newValue); }

        MultiOutSynth* owner = nullptr;
        int index = 0;
    };

    /** Marks a change of one track's sound as under way off the audio thread. */
    class ScopedSoundChange
    {
    public:
        ScopedSoundChange (MultiOutSynth& owner, int index) noexcept;
        ~ScopedSoundChange();

    private:
        MultiOutSynth& synth;
        const int trackIndex;
        JUCE_DECLARE_NON_COPYABLE (ScopedSoundChange)
    };

    /** Spans a whole state restore: the pitch listeners leave the rebuilds to
        the kit that the restore applies, and no block rebuilds a track before
        the restore is done. A restore that applies no kit rebuilds nothing;
        the tracks whose pitch it changed are rebuilt by their next notes.
    */
    class ScopedStateRestore
    {
    public:
        explicit ScopedStateRestore (MultiOutSynth& owner);
        ~ScopedStateRestore();

    private:
        MultiOutSynth& synth;
        const bool wasDeferred;
        JUCE_DECLARE_NON_COPYABLE (ScopedStateRestore)
    };

    /** True when a track's sound is built for this pitch: the one rule for
        whether a pitch moved and the sound must be built again.
    */
    bool soundIsBuiltFor (int index, int pitch) const noexcept { return appliedPitch[index] == pitch; }

    void beginSoundChange (int index) noexcept;
    void endSoundChange (int index) noexcept;
    void pitchParameterChanged (int index, float newValue);
    void rebuildOffAudioThread (int index, std::optional<int> newPitch);
    juce::SynthesiserSound::Ptr buildSound (int index, int note, int pitch);
    void installHandedOverSounds() noexcept;
    std::optional<int> pitchChangedWithoutHandOver (int index) const noexcept;
    void refreshShownNoteButtons();

    //==============================================================================
    // Block processing steps (BlockProcessing.cpp). Audio thread.
    void mapNotesToTracks (const juce::MidiBuffer& incoming);
    void mapNoteOn (juce::MidiMessage& noteOn);
    void rebuildIfPitchChanged (int index);
    const juce::MidiBuffer& eventsForRange (int start, int numSamples, int blockLength);
    void renderTrack (int index, const juce::MidiBuffer& events, int numSplitEvents, juce::AudioBuffer<float>& output, int outputStart, int numSamples);
    void applyEffects (int index, int numSamples);
    void runFilterStage (TrackFilter& left, TrackFilter& right, float cutoff, float& designedCutoff, bool highPass, int numSamples);
    void runReverbStage (int index, int numSamples);
    void panIntoOutput (int index, juce::AudioBuffer<float>& output, int outputStart, int numSamples) noexcept;

    //==============================================================================
    // What the audio thread and the sound builders keep to themselves

    /** The rewritten MIDI of a block, a block's events moved to the start of
        one scratch-sized range, and one track's share of them; all are sized
        up front so that the audio thread does not grow them. Audio thread.
    */
    juce::MidiBuffer mappedMidi, rangeMidi, trackMidi;

    /** Where JUCE divides a range's render (TrackSynthesiser::findSplitEvents),
        sized by prepareToPlay. Audio thread.
    */
    std::vector<int> splitEvents;

    /** What the audio thread keeps about a track's effect stages between blocks. */
    struct EffectHistory
    {
        float highPassCutoff = -1.0f; // the cut-off the filters' coefficients were made for; none yet
        float lowPassCutoff = -1.0f;
        float reverbWetLevel = -1.0f;   // the wet level last given to the reverb; none yet
        int reverbSamplesSmoothing = 0; // how long the reverb's gains still glide
        // True until the reverb is first fed sound: its delay lines start at
        // zero and stay there on silence. Once fed, they never return to zero
        // exactly (JUCE guards against denormals by adding and taking away 0.1,
        // which keeps a faint cycle near -115 dB going), so a reverb that has
        // sounded is run on silence as before.
        bool reverbAtRest = true;
    };

    /** Each track's effect history. Audio thread. */
    EffectHistory effectHistories[numTracks];

    /** Orders the builders of sounds (any thread but the audio thread); the
        audio thread never takes it.
    */
    juce::CriticalSection soundBuildLock;

    /** Sounds out of play on their way back for freeing: the audio thread
        adds, the message thread releases.
    */
    RetiredSounds retiredSounds;

    /** Per track: how many changes of its sound are under way off the audio
        thread, and how many were made. Written by the builders; read by the
        audio thread, which does not rebuild a track while one is under way or
        when one ended while it looked.
    */
    std::atomic<int> soundChangesUnderWay[numTracks] {};
    std::atomic<juce::uint32> soundChangesMade[numTracks] {};

    /** True while a state is restored: the kit it applies rebuilds the tracks.
        Written on the message thread; read by the pitch listeners on any thread.
    */
    RelaxedAtomic<bool> pitchRebuildsDeferred { false };

    /** One per track, called by the parameter tree on the thread of each pitch change. */
    PitchListener pitchListeners[numTracks];

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MultiOutSynth)
};
