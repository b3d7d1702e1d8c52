#pragma once

#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "editor/PluginEditor.h"
#include "engine/Main.h"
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

using support::runPostedWork;

/** A click as the user makes it: posted, then delivered by the message loop
    together with whatever it posts in turn.
*/
inline void click (juce::Button& button, const char* file = __builtin_FILE(), int line = __builtin_LINE())
{
    button.triggerClick();
    runPostedWork (file, line);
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
/** A family of bound strip controls, as the editor's strip table gives it,
    with the field each control mirrors.
*/
struct Family
{
    const Editor::StripFamily& strip;
    const char* idPrefix;
    bool isToggle;

    juce::Component& control (Editor& e, int track) const { return e.stripControl (strip.part, track); }

    float field (PluginParameters& p, int track) const
    {
        const auto i = (size_t) track - 1;

        if (strip.realField != nullptr)
            return (p.*strip.realField)[i].load();

        if (strip.wholeField != nullptr)
            return (float) (p.*strip.wholeField)[i].load();

        return (p.*strip.switchField)[i].load() ? 1.0f : 0.0f;
    }
};

/** The strip's knobs and switches: every family but the processor's buttons. */
inline const std::vector<Family>& controlFamilies()
{
    static const std::vector<Family> families = []
    {
        std::vector<Family> bound;

        for (const auto& strip : Editor::stripFamilies())
            if (strip.idWord != nullptr)
                bound.push_back ({ strip, strip.idWord, strip.toggles != nullptr });

        return bound;
    }();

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
