#pragma once

#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "Main.h"
#include "PluginEditor.h"
#include "support/Menus.h"
#include "support/MessageLoop.h"
#include "support/Processor.h"
#include "support/TemporaryHome.h"

#include <functional>
#include <memory>
#include <vector>

namespace editor_tests
{
using Editor = NewProject2AudioProcessorEditor;
using StripPart = Editor::StripPart;

constexpr int numTracks = 20;

using support::runMessageLoop;

/** A click as the user makes it: posted, then delivered by the message loop. */
inline void click (juce::Button& button)
{
    button.triggerClick();
    runMessageLoop();
}

//==============================================================================
/** Everything the processor tells a host: value changes and change gestures. */
struct HostSpy : public juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { changedIndices.push_back (index); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { gestureBegins.push_back (index); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { gestureEnds.push_back (index); }

    std::vector<int> changedIndices, gestureBegins, gestureEnds;
};

//==============================================================================
/** A processor with its editor, prepared and shown as the standalone window
    holds them (a hidden component takes no mouse).
*/
struct Instrument
{
    Instrument()
    {
        synth.prepareToPlay (support::defaultRate, support::defaultBlockSize);
        editor.setVisible (true);
    }

    MultiOutSynth synth;
    Editor editor { synth };
};

//==============================================================================
/** A processor, an editor on it when asked, and the menu seam answered by
    the test instead of a user (dismissed unless the test sets an answer).
*/
class EditorTest : public ::testing::Test
{
protected:
    EditorTest() { flushParameterTree(); }

    ~EditorTest() override
    {
        editor.reset();
        processor.removeListener (&hostSpy);
    }

    Editor& openEditor()
    {
        editor = std::make_unique<Editor> (processor);
        return *editor;
    }

    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        auto* p = processor.valueTreeState.getParameter (id);

        if (p == nullptr)
            ADD_FAILURE() << "no parameter " << id;

        return *p;
    }

    float parameterValue (const juce::String& id)
    {
        auto& p = parameter (id);
        return p.convertFrom0to1 (p.getValue());
    }

    float parameterDefault (const juce::String& id)
    {
        auto& p = parameter (id);
        return p.convertFrom0to1 (p.getDefaultValue());
    }

    /** Sets a parameter as a host or a restored state would. */
    void setParameter (const juce::String& id, float value) { support::setParameter (processor, id, value); }

    void watchHost() { processor.addListener (&hostSpy); }

    /** The parameter tree copies changed values into its state on a timer, as
        undoable actions; this does it now, so that a test watching the undo
        manager sees only what comes later.
    */
    void flushParameterTree() { processor.valueTreeState.copyState(); }

    /** Leaves exactly one action in the undo manager's current transaction:
        a later count of 0 means someone opened a new transaction, a higher
        count that more undoable changes were made in this one.
    */
    void startUndoProbe()
    {
        processor.undoManager.beginNewTransaction();
        undoProbe.setProperty ("probe", 1, &processor.undoManager);
        ASSERT_EQ (processor.undoManager.getNumActionsInCurrentTransaction(), 1);
    }

    juce::ValueTree undoProbe { "UndoProbe" };

    TemporaryHome home; // keeps the processor's settings file out of the user's home
    MultiOutSynth processor;
    std::unique_ptr<Editor> editor;
    HostSpy hostSpy;
    support::MenuAnswers menus { processor };
};

//==============================================================================
/** The twelve families of bound controls, with the field each one mirrors. */
struct Family
{
    const char* idPrefix;
    juce::Component& (*control) (Editor&, int track);
    float (*field) (PluginParameters&, int track);
    bool isToggle;
};

/** A family from the editor's array of controls and the parameters' array of fields. */
template <auto controls, auto fields>
Family familyOf (const char* idPrefix, bool isToggle)
{
    return { idPrefix,
             [] (Editor& e, int track) -> juce::Component&
             { return (e.*controls)[track - 1]; },
             [] (PluginParameters& p, int track)
             { return (float) (p.*fields)[track - 1].load(); },
             isToggle };
}

inline const std::vector<Family>& controlFamilies()
{
    static const std::vector<Family> families {
        familyOf<&Editor::pitchSliders, &PluginParameters::pit> ("pitch", false),
        familyOf<&Editor::panSliders, &PluginParameters::pann> ("pan", false),
        familyOf<&Editor::highSliders, &PluginParameters::high> ("high", false),
        familyOf<&Editor::notchSliders, &PluginParameters::notch> ("notch", false),
        familyOf<&Editor::revSliders, &PluginParameters::rev> ("rev", false),
        familyOf<&Editor::volumeSliders, &PluginParameters::vol> ("vol", false),
        familyOf<&Editor::fxButtons, &PluginParameters::eff> ("ef", true),
        familyOf<&Editor::hpfButtons, &PluginParameters::isHi> ("hpf", true),
        familyOf<&Editor::lpfButtons, &PluginParameters::isNo> ("lpf", true),
        familyOf<&Editor::revOnButtons, &PluginParameters::isRev> ("revon", true),
        familyOf<&Editor::muteButtons, &PluginParameters::ismu> ("ismu", true),
    };

    return families;
}

/** Every value field, the master level first, then each family's twenty. */
inline std::vector<float> allFields (PluginParameters& p)
{
    std::vector<float> values { (float) p.level };

    for (const auto& family : controlFamilies())
        for (int track = 1; track <= numTracks; ++track)
            values.push_back (family.field (p, track));

    return values;
}
} // namespace editor_tests
