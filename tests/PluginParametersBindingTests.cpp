/*
 * Tests for the binding between PluginParameters and a set of editor controls, one slider or
 * toggle button per parameter index. The fixture owns a processor with the parameter tree and two
 * control sets, first and second. attachTo copies each parameter's range and value into its
 * control and links the two both ways. detachControls cuts the links, and a second attach replaces
 * the first. Value changes from a control reach the parameter only through a notification, and
 * changes made on another thread reach the control only when the message loop runs.
 */
#include "support/MessageLoop.h"
#include "support/Mouse.h"
#include "support/ParameterFixture.h"

#include <thread>

using namespace parameter_tests;

namespace
{
/** A legal value away from the default, near the top of the parameter's range. */
float valueAwayFromDefault (juce::RangedAudioParameter& p)
{
    const auto& range = p.getNormalisableRange();
    // Goes a tenth of the range down from the top and snaps it. Level at 0 to 1.5 gives 1.35.
    // Pitch at -6 to 6 in steps of 1 gives 4.8, which snaps to 5. A 0 to 1 toggle in steps of 1
    // gives 0.9, which snaps to 1.
    return range.snapToLegalValue (range.end - 0.1f * (range.end - range.start));
}
} // namespace

//==============================================================================
class ControlBinding : public ::testing::Test
{
protected:
    // Bindings must go before the controls they refer to.
    ~ControlBinding() override { parameters.detachControls(); }

    int indexOf (const juce::String& id)
    {
        // Controls are looked up by parameter index, so an ID is first turned into the index of
        // its parameter.
        return processor.parameter (id).getParameterIndex();
    }

    juce::Slider& slider (EditorControls& controls, const juce::String& id) { return controls.sliderFor (indexOf (id)); }
    juce::TextButton& button (EditorControls& controls, const juce::String& id) { return controls.buttonFor (indexOf (id)); }

    void expectControlsShowTheParameters (EditorControls& controls)
    {
        for (int i = 0; i < numParameters; ++i)
        {
            auto& p = processor.parameterAt (i);
            const auto value = ParameterTreeProcessor::valueOf (p);

            // Toggles show a stepped 0 or 1 value, and any value of 0.5 or more counts as on.
            if (isButtonPosition ((size_t) i))
            {
                EXPECT_EQ (controls.buttonFor (i).getToggleState(), value >= 0.5f) << p.paramID;
            }
            else
            {
                EXPECT_FLOAT_EQ ((float) controls.sliderFor (i).getValue(), value) << p.paramID;
            }
        }
    }

    ParameterTreeProcessor processor;
    PluginParameters& parameters = processor.parameters;
    EditorControls first, second;
};

//==============================================================================
TEST_F (ControlBinding, ControlsTakeTheParametersRangesAndCurrentValues)
{
    // The values are set before attaching, so the controls can only show them if attachTo reads
    // the parameters' current state.
    processor.set ("pitch5", -3.0f);
    processor.set ("pan2", 0.25f);
    processor.set ("hpf3", 1.0f);
    processor.set ("ismu20", 1.0f);

    first.attachTo (parameters);
    expectControlsShowTheParameters (first);

    EXPECT_TRUE (button (first, "hpf3").getToggleState());
    EXPECT_FALSE (button (first, "hpf4").getToggleState());
    EXPECT_EQ (slider (first, "pitch5").getValue(), -3.0);

    for (int i = 0; i < numParameters; ++i)
    {
        if (isButtonPosition ((size_t) i))
            continue;

        const auto& range = processor.parameterAt (i).getNormalisableRange();
        const auto& s = first.sliderFor (i);
        EXPECT_EQ (s.getMinimum(), (double) range.start) << i;
        EXPECT_EQ (s.getMaximum(), (double) range.end) << i;
        EXPECT_EQ (s.getInterval(), (double) range.interval) << i;
    }

    // Pan and pitch show their values as they are, while the continuous high-pass value is cut to
    // two decimals.
    EXPECT_EQ (slider (first, "pan1").getTextFromValue (0.35), "0.35");
    EXPECT_EQ (slider (first, "pitch1").getTextFromValue (2.0), "2");
    EXPECT_EQ (slider (first, "high1").getTextFromValue (1234.5678), "1234.57");
    // Unreadable text gives 10, which is both the start and the default of the notch range.
    EXPECT_FLOAT_EQ ((float) slider (first, "notch1").getValueFromText ("abc"), 10.0f);
}

TEST_F (ControlBinding, BoundControlsAndParametersFollowEachOther)
{
    first.attachTo (parameters);

    for (int i = 0; i < numParameters; ++i)
    {
        auto& p = processor.parameterAt (i);
        SCOPED_TRACE (p.paramID.toStdString());
        const auto newValue = valueAwayFromDefault (p);

        if (isButtonPosition ((size_t) i))
            first.buttonFor (i).setToggleState (true, juce::sendNotification);
        else
            first.sliderFor (i).setValue (newValue, juce::sendNotificationSync);

        EXPECT_FLOAT_EQ (ParameterTreeProcessor::valueOf (p), newValue);
        EXPECT_FLOAT_EQ (fieldValue (parameters, i), newValue);

        // And back from the parameter to the control.
        p.setValueNotifyingHost (p.getDefaultValue());

        if (isButtonPosition ((size_t) i))
            EXPECT_FALSE (first.buttonFor (i).getToggleState());
        else
            EXPECT_FLOAT_EQ ((float) first.sliderFor (i).getValue(), ParameterTreeProcessor::valueOf (p));
    }
}

TEST_F (ControlBinding, AttachingTwiceLeavesOneBindingPerControl)
{
    first.attachTo (parameters);

    // Out of step with the parameters, without telling anyone.
    slider (first, "level").setValue (0.3, juce::dontSendNotification);
    button (first, "ef2").setToggleState (true, juce::dontSendNotification);

    first.attachTo (parameters);
    EXPECT_FLOAT_EQ ((float) slider (first, "level").getValue(), 0.75f);
    EXPECT_FALSE (button (first, "ef2").getToggleState());

    slider (first, "level").setValue (1.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (processor.valueOf ("level"), 1.0f);

    // Nothing is left behind by the first attach.
    parameters.detachControls();
    slider (first, "level").setValue (0.2, juce::sendNotificationSync);
    button (first, "ef2").setToggleState (true, juce::sendNotification);
    // Level stays at the 1.0 set while bound, and ef2 stays off, so neither attach left a link
    // behind.
    EXPECT_FLOAT_EQ (processor.valueOf ("level"), 1.0f);
    EXPECT_FLOAT_EQ (processor.valueOf ("ef2"), 0.0f);

    processor.set ("level", 0.4f);
    // After detaching, a parameter change no longer moves the slider, which keeps the 0.2 set by
    // hand.
    EXPECT_FLOAT_EQ ((float) slider (first, "level").getValue(), 0.2f);
}

TEST_F (ControlBinding, ASecondSetOfControlsUnbindsTheFirst)
{
    first.attachTo (parameters);
    second.attachTo (parameters);

    slider (first, "pan1").setValue (0.9, juce::sendNotificationSync);
    button (first, "lpf1").setToggleState (true, juce::sendNotification);
    // The first set was unbound when the second attached, so pan1 stays at its default of 0.5 and
    // lpf1 stays off.
    EXPECT_FLOAT_EQ (processor.valueOf ("pan1"), 0.5f);
    EXPECT_FLOAT_EQ (processor.valueOf ("lpf1"), 0.0f);
    EXPECT_FLOAT_EQ (parameters.pann[0].load(), 0.5f);

    processor.set ("pan1", 0.25f);
    processor.set ("lpf1", 1.0f);
    EXPECT_FLOAT_EQ ((float) slider (first, "pan1").getValue(), 0.9f);
    EXPECT_FLOAT_EQ ((float) slider (second, "pan1").getValue(), 0.25f);
    EXPECT_TRUE (button (second, "lpf1").getToggleState());

    // The released controls keep what the binding gave them.
    EXPECT_EQ (slider (first, "pan1").getMaximum(), 1.0);
    EXPECT_FLOAT_EQ ((float) slider (first, "pan1").getInterval(), 0.05f);
    EXPECT_EQ (slider (first, "pan1").getTextFromValue (0.35), "0.35");

    slider (second, "pan1").setValue (0.75, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (processor.valueOf ("pan1"), 0.75f);
}

TEST_F (ControlBinding, DetachingTwiceOrBeforeAttachingChangesNothing)
{
    processor.set ("rev4", 0.2f);
    // A snapshot of every field taken after rev4 is set, so any detach that writes a field shows
    // up as a difference.
    const auto fieldsBefore = allFieldValues (parameters);

    parameters.detachControls();
    EXPECT_EQ (allFieldValues (parameters), fieldsBefore);

    first.attachTo (parameters);
    parameters.detachControls();
    parameters.detachControls();

    EXPECT_EQ (allFieldValues (parameters), fieldsBefore);
    EXPECT_FLOAT_EQ ((float) slider (first, "rev4").getValue(), 0.2f);

    slider (first, "rev4").setValue (0.1, juce::sendNotificationSync);
    // The slider is no longer bound, so the parameter keeps 0.2.
    EXPECT_FLOAT_EQ (processor.valueOf ("rev4"), 0.2f);
    EXPECT_EQ (allFieldValues (parameters), fieldsBefore);
}

TEST_F (ControlBinding, AFreshSetOfControlsShowsValuesChangedWhileUnbound)
{
    first.attachTo (parameters);
    parameters.detachControls();

    processor.set ("level", 1.2f);
    // Replacing the whole state while no controls are bound checks that a later attach reads the
    // tree and not some cached copy.
    processor.valueTreeState.replaceState ([]
                                           {
                                               juce::ValueTree state (ParameterTreeProcessor::stateType);
                                               state.appendChild (juce::ValueTree ("PARAM", { { "id", "level" }, { "value", 1.2 } }), nullptr);
                                               state.appendChild (juce::ValueTree ("PARAM", { { "id", "revon9" }, { "value", 1.0 } }), nullptr);
                                               state.appendChild (juce::ValueTree ("PARAM", { { "id", "high9" }, { "value", 8000.0 } }), nullptr);
                                               return state; }());

    second.attachTo (parameters);
    EXPECT_FLOAT_EQ ((float) slider (second, "level").getValue(), 1.2f);
    EXPECT_TRUE (button (second, "revon9").getToggleState());
    EXPECT_FLOAT_EQ ((float) slider (second, "high9").getValue(), 8000.0f);
    expectControlsShowTheParameters (second);

    // The first set was detached before these changes and so still shows level's default.
    EXPECT_EQ (slider (first, "level").getValue(), 0.75);
}

TEST_F (ControlBinding, DoubleClickSetsTheParameterToItsDefault)
{
    first.attachTo (parameters);

    struct Case
    {
        const char* id;
        void (*gesture) (juce::Component&);
        float defaultValue;
    };

    const Case cases[] = {
        { "level", support::doubleClick, 0.75f },
        { "vol7", support::doubleClick, 0.8f },
        { "level", support::altClick, 0.75f },
        { "pitch3", support::doubleClick, 0.0f },
        { "high2", support::doubleClick, 50.0f },
    };

    for (const auto& c : cases)
    {
        auto& s = slider (first, c.id);
        // Driving the slider to its maximum first ensures the gesture has something to undo, which
        // the assertion below checks.
        s.setValue (s.getMaximum(), juce::sendNotificationSync);
        ASSERT_NE (processor.valueOf (c.id), c.defaultValue) << c.id;

        c.gesture (s);
        EXPECT_FLOAT_EQ (processor.valueOf (c.id), c.defaultValue) << c.id;
        EXPECT_FLOAT_EQ ((float) s.getValue(), c.defaultValue) << c.id;
    }

    EXPECT_FLOAT_EQ (parameters.level.load(), 0.75f);
    EXPECT_FLOAT_EQ (parameters.vol[6].load(), 0.8f);
}

TEST_F (ControlBinding, DoubleClickDoesNothingWhenTheDefaultIsOutsideTheSliderRange)
{
    first.attachTo (parameters);
    auto& cutoff = slider (first, "notch1");

    cutoff.setValue (500.0, juce::sendNotificationSync);
    // The new range excludes notch's default of 10, so a double click has no legal value to go to.
    cutoff.setRange (12.0, 10000.0);
    ASSERT_FLOAT_EQ (processor.valueOf ("notch1"), 500.0f);

    support::doubleClick (cutoff);
    EXPECT_EQ (cutoff.getValue(), 500.0);
    EXPECT_FLOAT_EQ (processor.valueOf ("notch1"), 500.0f);
    EXPECT_FLOAT_EQ (parameters.notch[0].load(), 500.0f);
}

TEST_F (ControlBinding, AWidenedSliderRangeClampsIntoTheParametersRange)
{
    first.attachTo (parameters);
    auto& master = slider (first, "level");

    // The slider now reaches 3 while the parameter ends at 1.5, so a value of 2.5 must be clamped
    // on its way in.
    master.setRange (0.0, 3.0, 0.0);
    master.setValue (2.5, juce::sendNotificationSync);

    // What the slider shows afterwards is the framework's business (JUCE 7
    // echoes the clamped parameter value back into it); the parameter must
    // end at its own limit.
    EXPECT_FLOAT_EQ (processor.valueOf ("level"), 1.5f);
    EXPECT_FLOAT_EQ (parameters.level.load(), 1.5f);

    // What the binding installed stays.
    EXPECT_EQ (master.getDoubleClickReturnValue(), 0.75);
    EXPECT_EQ (master.getTextFromValue (0.5), "0.5");
}

TEST_F (ControlBinding, SliderChangesReachTheParameterOnlyWithANotification)
{
    first.attachTo (parameters);
    auto& volume = slider (first, "vol1");

    // An asynchronous notification is queued, so the parameter and field keep 0.8 until the
    // message loop delivers it.
    volume.setValue (0.3, juce::sendNotificationAsync);
    EXPECT_FLOAT_EQ (processor.valueOf ("vol1"), 0.8f);
    EXPECT_FLOAT_EQ (parameters.vol[0].load(), 0.8f);
    EXPECT_FLOAT_EQ ((float) volume.getValue(), 0.3f);

    EXPECT_TRUE (support::runMessageLoopUntil ([&]
                                               { return std::abs (processor.valueOf ("vol1") - 0.3f) < 1.0e-4f; }));
    EXPECT_FLOAT_EQ (processor.valueOf ("vol1"), 0.3f);
    EXPECT_FLOAT_EQ (parameters.vol[0].load(), 0.3f);

    volume.setValue (0.6, juce::dontSendNotification);
    EXPECT_FLOAT_EQ (processor.valueOf ("vol1"), 0.3f);

    // The link back from parameter to slider still works after a change made with no notification.
    processor.set ("vol1", 0.45f);
    EXPECT_FLOAT_EQ ((float) volume.getValue(), 0.45f);
}

TEST_F (ControlBinding, ChangesFromAnotherThreadArePostedAndOnlyTheLatestIsShown)
{
    first.attachTo (parameters);
    auto& master = slider (first, "level");

    // Two changes made on another thread: the field takes each at once, while the slider is only
    // updated by a call posted to the message thread.
    std::thread automation ([this]
                            {
                                processor.set ("level", 0.3f);
                                processor.set ("level", 1.1f); });
    automation.join();

    EXPECT_FLOAT_EQ (parameters.level.load(), 1.1f);
    EXPECT_EQ (master.getValue(), 0.75);

    EXPECT_TRUE (support::runMessageLoopUntil ([&]
                                               { return master.getValue() != 0.75; }));
    // The slider skips 0.3 and shows the latest value, 1.1.
    EXPECT_FLOAT_EQ ((float) master.getValue(), 1.1f);
}
