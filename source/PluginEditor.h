#pragma once

#include <JuceHeader.h>

#include "Main.h"
#include "PluginParameters.h"
#include "UserNotices.h"

#include <unordered_map>

//==============================================================================
/** The instrument's window: the drum picture with a pad over every instrument,
    the selected track's strip of controls, the master knob and the kit column.
*/
class NewProject2AudioProcessorEditor : public juce::AudioProcessorEditor
    , private juce::Button::Listener
    , private juce::Slider::Listener
    , private UserNotices::Listener
{
public:
    static constexpr int numTracks = MultiOutSynth::numTracks;
    static constexpr int editorWidth = 850;
    static constexpr int editorHeight = 638;

    explicit NewProject2AudioProcessorEditor (MultiOutSynth&);
    ~NewProject2AudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Hides every track strip. */
    void setInvi();

    //==============================================================================
    /** The thirteen controls of a track strip, in the order a strip is shown:
        mute comes last because the instrument button's text is brought up to
        date just before it.
    */
    enum class StripPart
    {
        volume,
        pitch,
        pan,
        noteButton,
        instrumentButton,
        reverb,
        reverbOn,
        effects,
        highPass,
        lowPass,
        lowPassOn,
        highPassOn,
        mute
    };

    static constexpr int numStripParts = 13;

    /** One control of a track's strip (track 1 to 20), editor- or processor-owned. */
    juce::Component& stripControl (StripPart part, int track);

    /** Makes one track's strip (1 to 20) visible and sets its instrument
        button to the track's instrument key; hides nothing.
    */
    void showStrip (int track);

    //==============================================================================
    // Pad handlers: play the track and show its strip.
    void selectTrack (int track);
    void selectTrack1();
    void selectTrack2();
    void selectTrack3();
    void selectTrack4();
    void selectTrack5();
    void selectTrack6();
    void selectTrack7();
    void selectTrack8();
    void selectTrack9();
    void selectTrack10();
    void selectTrack11();
    void selectTrack12();
    void selectTrack13();
    void selectTrack14();
    void selectTrack15();
    void selectTrack16();
    void selectTrack17();
    void selectTrack18();
    void selectTrack19();
    void selectTrack20();

    // Instrument and note button handlers.
    void chooseInstrument (int track);
    void chooseNote (int track);
    void chooseInstrument1();
    void chooseInstrument2();
    void chooseInstrument3();
    void chooseInstrument4();
    void chooseInstrument5();
    void chooseInstrument6();
    void chooseInstrument7();
    void chooseInstrument8();
    void chooseInstrument9();
    void chooseInstrument10();
    void chooseInstrument11();
    void chooseInstrument12();
    void chooseInstrument13();
    void chooseInstrument14();
    void chooseInstrument15();
    void chooseInstrument16();
    void chooseInstrument17();
    void chooseInstrument18();
    void chooseInstrument19();
    void chooseInstrument20();
    void chooseNote1();
    void chooseNote2();
    void chooseNote3();
    void chooseNote4();
    void chooseNote5();
    void chooseNote6();
    void chooseNote7();
    void chooseNote8();
    void chooseNote9();
    void chooseNote10();
    void chooseNote11();
    void chooseNote12();
    void chooseNote13();
    void chooseNote14();
    void chooseNote15();
    void chooseNote16();
    void chooseNote17();
    void chooseNote18();
    void chooseNote19();
    void chooseNote20();

    // Kit column handlers.
    void beginSaveKit();
    void saveUserKit();
    void cancelKitEdit();
    void loadFactoryKit();
    void loadUserKit();
    void deleteUserKit();
    void closeDeletePrompt();

    //==============================================================================
    // Members, in construction order. Public so that tests can reach every control.
    PluginParameters& parameters;
    juce::Image backgroundImage;
    juce::Slider highSliders[numTracks], notchSliders[numTracks], revSliders[numTracks];
    MultiOutSynth& processorRef;
    juce::Label panCaption, keyCaption, nameCaption, volCaption, muteCaption, masterCaption,
        drumKitsCaption, pitchCaption, hpfCaption, lpfCaption, revCaption, trackNameCaption,
        drumKitCaption, fxCaption, trackNumberLabel, instrumentCaption;
    juce::Slider levelSlider;
    juce::Slider volumeSliders[numTracks], pitchSliders[numTracks], panSliders[numTracks];
    juce::TextButton muteButtons[numTracks], fxButtons[numTracks], lpfButtons[numTracks],
        hpfButtons[numTracks], revOnButtons[numTracks];
    juce::TextButton saveKitButton, factoryKitButton, userKitButton, deleteKitButton, cancelButton,
        saveButton, deletePromptButton;

    /** Tells the user about their files; a child only once there is something to tell. */
    NoticeBanner noticeBanner;

private:
    void sliderValueChanged (juce::Slider*) override;
    void buttonClicked (juce::Button*) override;
    void noticesChanged() override;

    // Construction steps, in the order the constructor runs them.
    void bindControls();
    void addCaptionsAndNameLabels();
    void addPadsAndLabels();
    void addSliders();
    void addStripButtons();
    void addKitColumn();

    // Parts of the layout pass.
    void layOutFixedControls();
    void layOutStrips();
    void layOutPadsAndLabels();

    // Teardown steps.
    void stopListening();
    void releaseProcessorWidgets();

    /** The value field that the editor writes when one of its sliders moves:
        a real-valued field or, for the pitch knobs, a whole-number one.
    */
    struct SliderField
    {
        RelaxedAtomic<float>* real = nullptr;
        RelaxedAtomic<int>* whole = nullptr;
    };

    // The value handlers find a control's field with one look-up by identity.
    std::unordered_map<const juce::Slider*, SliderField> sliderFields;
    std::unordered_map<const juce::Button*, RelaxedAtomic<bool>*> toggleFields;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NewProject2AudioProcessorEditor)
};
