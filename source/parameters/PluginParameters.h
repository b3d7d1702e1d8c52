#pragma once

#include <JuceHeader.h>

#include "data/Tracks.h"
#include "parameters/RelaxedAtomic.h"

#include <array>
#include <atomic>
#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>

//==============================================================================
/*  The parameter families that repeat per track, in the order in which they
    are created (after the master volume, which has no track number). The IDs
    key every saved state: never rename an ID word or reorder the families.

    Columns: static prefix (names the identifier members, the value field and
    the listeners), ID word, display name before and after the track number,
    range start, end and interval (0: continuous), discrete flag, text
    conversion, listener.

    What each family is (the master volume, ID "level", is the field level):
        pit    pitch in semitones, -6 to +6          (ID pitch<N>)
        pann   pan: 0 left, 0.5 centre, 1 right       (ID pan<N>)
        high   the high-pass cut-off in Hz            (ID high<N>)
        notch  the low-pass cut-off in Hz: a low-pass, not a notch (ID notch<N>)
        rev    the reverb's wet level                 (ID rev<N>)
        eff    the effects switch: no stage runs while it is off (ID ef<N>)
        isHi   the high-pass switch                   (ID hpf<N>)
        isNo   the low-pass switch                    (ID lpf<N>)
        isRev  the reverb switch                      (ID revon<N>)
        vol    the track volume                       (ID vol<N>)
        ismu   the mute switch                        (ID ismu<N>)

    A worked identifier: the row "pit" declares, for track 7, the members
    pit7_Id ("pitch7"), pit7_Name ("Pitch7") and pit7_Label (empty), through
    ORVANDEL_DECLARE_IDENTIFIERS below; the value field is pit[6] and its
    listener pitListeners[6]. No source file spells pit7_Id out.
*/
// clang-format off
#define ORVANDEL_TRACK_PARAMETER_FAMILIES(X) \
    X (pit,   "pitch", "Pitch",  "",     -6.0, 6.0,     1.0,  true,  wholeNumber, IntegerListener) \
    X (pann,  "pan",   "Pan",    "",     0.0,  1.0,     0.05, true,  decimal,     FloatListener)   \
    X (high,  "high",  "HP",     "Amt",  50.0, 22000.0, 0.0,  false, decimal,     FloatListener)   \
    X (notch, "notch", "LP",     "Amt",  10.0, 10000.0, 0.0,  false, decimal,     FloatListener)   \
    X (rev,   "rev",   "Rev",    "Amt",  0.0,  0.3,     0.0,  false, decimal,     FloatListener)   \
    X (eff,   "ef",    "T",      "FxOn", 0.0,  1.0,     1.0,  true,  onOff,       BoolListener)    \
    X (isHi,  "hpf",   "HPF",    "On",   0.0,  1.0,     1.0,  true,  onOff,       BoolListener)    \
    X (isNo,  "lpf",   "LPF",    "On",   0.0,  1.0,     1.0,  true,  onOff,       BoolListener)    \
    X (isRev, "revon", "Rev",    "On",   0.0,  1.0,     1.0,  true,  onOff,       BoolListener)    \
    X (vol,   "vol",   "vol",    "",     0.0,  1.0,     0.01, false, decimal,     FloatListener)   \
    X (ismu,  "ismu",  "MuteOn", "",     0.0,  1.0,     1.0,  true,  onOff,       BoolListener)

/*  Expands M (N, args...) for the track numbers 1 to 20. The numbers are
    literal tokens so that M can paste them into member names.
*/
#define ORVANDEL_FOR_EACH_TRACK(M, ...)                                           \
    M (1, __VA_ARGS__) M (2, __VA_ARGS__) M (3, __VA_ARGS__) M (4, __VA_ARGS__)     \
    M (5, __VA_ARGS__) M (6, __VA_ARGS__) M (7, __VA_ARGS__) M (8, __VA_ARGS__)     \
    M (9, __VA_ARGS__) M (10, __VA_ARGS__) M (11, __VA_ARGS__) M (12, __VA_ARGS__) \
    M (13, __VA_ARGS__) M (14, __VA_ARGS__) M (15, __VA_ARGS__) M (16, __VA_ARGS__) \
    M (17, __VA_ARGS__) M (18, __VA_ARGS__) M (19, __VA_ARGS__) M (20, __VA_ARGS__)
// clang-format on

//==============================================================================
/** The instrument's 221 automatable parameters: their identifiers, their
    creation on the processor's parameter tree, plain value fields that mirror
    them for the audio thread, and the binding of the editor's controls.
*/
class PluginParameters
{
public:
    static constexpr int numTracks = Tracks::count;

    explicit PluginParameters (juce::AudioProcessorValueTreeState& tree);

    /** Creates the 221 parameters on the tree, each with its field's current
        value as default, and adds each parameter's own listener.
        Call once, before the tree's state is given its type.
    */
    void createAllParameters();

    /** Binds the editor's controls to the parameters, in parameter order:
        levelSlider, the pitch, pan, high-pass, low-pass and reverb sliders,
        the effects, high-pass, low-pass and reverb-on buttons, the volume
        sliders and the mute buttons, each for tracks 1 to 20 (101 sliders,
        80 buttons, 20 sliders, 20 buttons). Releases any earlier binding
        first. Call detachControls() before any bound control is destroyed.
    */
    template <typename... Controls>
    void attachControls (Controls&... controls)
    {
        static_assert (sizeof...(Controls) == numParameters,
                       "attachControls takes one control for each of the 221 parameters");
        static_assert (sizeof...(Controls) != numParameters || firstMisplacedControl<Controls...>() == numParameters,
                       "each position takes a juce::Slider for a continuous or stepped parameter "
                       "and a juce::TextButton for a switch");

        ControlList list;
        (list.add (controls), ...);
        attachControlList (list);
    }

    /** Releases every binding; the controls keep their values and the
        parameters theirs. Harmless when nothing is bound.
    */
    void detachControls();

    /** A parameter's range, as written in the family table: from start to
        end in steps of interval (0: continuous). The parameters take it in
        float; the editor's knobs and faders take it as written.
    */
    struct Range
    {
        double start, end, interval;
    };

    static constexpr Range levelRange { 0.0, 1.5, 0.0 };

    /** Each family's ID word, as the table writes it: a track's parameter ID
        is the word followed by the track number (pitIdWord "pitch": "pitch7").
    */
#define ORVANDEL_DECLARE_FAMILY_ID_WORD(prefix, idWord, ...) static constexpr const char* prefix##IdWord = idWord;

    ORVANDEL_TRACK_PARAMETER_FAMILIES (ORVANDEL_DECLARE_FAMILY_ID_WORD)

#undef ORVANDEL_DECLARE_FAMILY_ID_WORD

#define ORVANDEL_DECLARE_FAMILY_RANGE(prefix, idWord, nameHead, nameTail, start, end, interval, ...) \
    static constexpr Range prefix##Range { start, end, interval };

    ORVANDEL_TRACK_PARAMETER_FAMILIES (ORVANDEL_DECLARE_FAMILY_RANGE)

#undef ORVANDEL_DECLARE_FAMILY_RANGE

    /** How a family's values are shown and read: decimal numbers, whole
        numbers, or the words "off" and "on".
    */
    enum class TextConversion
    {
        decimal,
        wholeNumber,
        onOff
    };

    /** Each family's switches, the master volume's first: a switch is bound
        to toggle buttons, everything else to sliders.
    */
    static constexpr bool familyIsSwitch[] = {
        false,
#define ORVANDEL_FAMILY_IS_SWITCH(prefix, idWord, nameHead, nameTail, start, end, interval, discrete, conversion, ListenerClass) \
    TextConversion::conversion == TextConversion::onOff,
        ORVANDEL_TRACK_PARAMETER_FAMILIES (ORVANDEL_FAMILY_IS_SWITCH)
#undef ORVANDEL_FAMILY_IS_SWITCH
    };

    // The counts the family table gives: the master volume and one parameter
    // of every other family per track.
    static constexpr int numFamilies = (int) std::size (familyIsSwitch);
    static constexpr int numParameters = 1 + (numFamilies - 1) * numTracks;
    static constexpr int numButtons = []
    {
        int switches = 0;

        for (const auto isSwitch : familyIsSwitch)
            switches += isSwitch ? 1 : 0;

        return switches * numTracks;
    }();
    static constexpr int numSliders = numParameters - numButtons;

    /** True for the switch parameters, which are bound to toggle buttons
        (parameterIndex 0 to 220, in creation order).
    */
    static constexpr bool isSwitchParameter (int parameterIndex) { return familyIsSwitch[familyOf (parameterIndex)]; }

    //==============================================================================
    /*  The texts shown for and read from parameter values. They never depend on
        the user's locale, so that saved texts and automation read back the same.
    */
    /** Six significant digits, as juce::String (float) writes them. */
    static juce::String floatToText (float value);
    /** Truncated toward zero; NaN shows as 0, values beyond int are clamped. */
    static juce::String intToText (float value);
    /** "off" below 0.5, otherwise "on". */
    static juce::String onOffToText (float value);
    /** The number at the start of the text; 0 when there is none or it is NaN. */
    static float textToFloat (const juce::String& text);
    /** 1 for exactly "on", otherwise 0. */
    static float textToOnOff (const juce::String& text);

    /** Truncation toward zero that is defined for every float: NaN gives 0 and
        values beyond the int range give its ends.
    */
    static int truncateToInt (float value) noexcept;

    //==============================================================================
    /** Stores a switch parameter's value: on from 0.5 upwards. */
    class BoolListener : public juce::AudioProcessorValueTreeState::Listener
    {
    public:
        explicit BoolListener (RelaxedAtomic<bool>& field) noexcept
            : target (&field)
        {
        }
        ~BoolListener() override = default;

        void parameterChanged (const juce::String&, float newValue) override { target->store (newValue >= 0.5f); }

        RelaxedAtomic<bool>* target;
    };

    /** Stores a whole-number parameter's value, truncated toward zero. */
    class IntegerListener : public juce::AudioProcessorValueTreeState::Listener
    {
    public:
        explicit IntegerListener (RelaxedAtomic<int>& field) noexcept
            : target (&field)
        {
        }
        ~IntegerListener() override = default;

        void parameterChanged (const juce::String&, float newValue) override { target->store (truncateToInt (newValue)); }

        RelaxedAtomic<int>* target;
    };

    /** Stores a continuous parameter's value times its scale. */
    class FloatListener : public juce::AudioProcessorValueTreeState::Listener
    {
    public:
        explicit FloatListener (RelaxedAtomic<float>& field, float valueScale = 1.0f) noexcept
            : target (&field)
            , scale (valueScale)
        {
        }
        ~FloatListener() override = default;

        void parameterChanged (const juce::String&, float newValue) override { target->store (newValue * scale); }

        RelaxedAtomic<float>* target;
        float scale; // 1 for every family: each field holds its parameter's value in the parameter's own unit
    };

    //==============================================================================
    // The identifiers of every parameter: level_Id, level_Name, level_Label,
    // then <prefix><N>_Id, _Name and _Label for each family and track (for
    // example pit7_Id, "pitch7"; see the family table).
    static const juce::String level_Id, level_Name, level_Label;

#define ORVANDEL_DECLARE_IDENTIFIERS(n, prefix, ...) \
    static const juce::String prefix##n##_Id, prefix##n##_Name, prefix##n##_Label;
#define ORVANDEL_DECLARE_FAMILY_IDENTIFIERS(prefix, ...) \
    ORVANDEL_FOR_EACH_TRACK (ORVANDEL_DECLARE_IDENTIFIERS, prefix)

    ORVANDEL_TRACK_PARAMETER_FAMILIES (ORVANDEL_DECLARE_FAMILY_IDENTIFIERS)

#undef ORVANDEL_DECLARE_FAMILY_IDENTIFIERS
#undef ORVANDEL_DECLARE_IDENTIFIERS

    //==============================================================================
    // Value fields, element N-1 for track N. The audio thread reads them without
    // a lock; the listeners and the editor's handlers write them.
    RelaxedAtomic<bool> ismu[numTracks];
    RelaxedAtomic<float> vol[numTracks];
    RelaxedAtomic<bool> isHi[numTracks];
    RelaxedAtomic<bool> isNo[numTracks];
    RelaxedAtomic<bool> isRev[numTracks];
    RelaxedAtomic<float> level;
    RelaxedAtomic<int> pit[numTracks];
    RelaxedAtomic<float> pann[numTracks];
    RelaxedAtomic<float> high[numTracks];
    RelaxedAtomic<float> notch[numTracks];
    RelaxedAtomic<float> rev[numTracks];
    RelaxedAtomic<bool> eff[numTracks];

    juce::AudioProcessorValueTreeState* valueTreeState;

private:
    static constexpr int familyOf (int parameterIndex)
    {
        return parameterIndex == 0 ? 0 : 1 + (parameterIndex - 1) / numTracks;
    }

    template <typename Control>
    static constexpr bool fitsPosition (int parameterIndex)
    {
        return isSwitchParameter (parameterIndex) ? std::is_convertible_v<Control&, juce::TextButton&>
                                                  : std::is_convertible_v<Control&, juce::Slider&>;
    }

    template <typename... Controls, size_t... positions>
    static constexpr int firstMisplacedControl (std::index_sequence<positions...>)
    {
        constexpr bool fits[] = { fitsPosition<Controls> ((int) positions)... };

        for (int i = 0; i < numParameters; ++i)
            if (! fits[i])
                return i;

        return numParameters;
    }

    template <typename... Controls>
    static constexpr int firstMisplacedControl()
    {
        if constexpr (sizeof...(Controls) != numParameters)
            return -1;
        else
            return firstMisplacedControl<Controls...> (std::make_index_sequence<numParameters>());
    }

    /** The controls handed to attachControls, sliders and buttons each in
        parameter order.
    */
    struct ControlList
    {
        void add (juce::Slider& slider) noexcept { sliders[(size_t) numSlidersAdded++] = &slider; }
        void add (juce::TextButton& button) noexcept { buttons[(size_t) numButtonsAdded++] = &button; }

        std::array<juce::Slider*, numSliders> sliders {};
        std::array<juce::TextButton*, numButtons> buttons {};
        int numSlidersAdded = 0, numButtonsAdded = 0;
    };

    void attachControlList (const ControlList&);
    void createParameter (int parameterIndex, float defaultValue, juce::AudioProcessorValueTreeState::Listener&);

    template <typename Listener, typename Field, size_t... tracks>
    static std::array<Listener, numTracks> makeListeners (Field (&fields)[numTracks], std::index_sequence<tracks...>)
    {
        return { { Listener (fields[tracks])... } };
    }

    template <typename Listener, typename Field>
    static std::array<Listener, numTracks> makeListeners (Field (&fields)[numTracks])
    {
        return makeListeners<Listener> (fields, std::make_index_sequence<numTracks>());
    }

    // One holder per parameter: the sliders' and the buttons' each in parameter order.
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>, numSliders> sliderAttachments;
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>, numButtons> buttonAttachments;

    // One listener per parameter, in parameter order, each bound to its own field.
    FloatListener levelListener { level };

#define ORVANDEL_DECLARE_FAMILY_LISTENERS(prefix, idWord, nameHead, nameTail, start, end, interval, discrete, conversion, ListenerClass) \
    std::array<ListenerClass, numTracks> prefix##Listeners = makeListeners<ListenerClass> (prefix);

    ORVANDEL_TRACK_PARAMETER_FAMILIES (ORVANDEL_DECLARE_FAMILY_LISTENERS)

#undef ORVANDEL_DECLARE_FAMILY_LISTENERS

    static_assert (numSliders + numButtons == numParameters);

    JUCE_DECLARE_NON_COPYABLE (PluginParameters)
};
