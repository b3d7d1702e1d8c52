// The kit column: the factory kit, and saving, loading and deleting the user
// kits. Each handler hands what the user chose from a menu or typed to the
// engine's kit operation, then shows what came of it. The column is always in
// one of three states (normal, naming, delete prompt), shown by showKitColumn.
#include "editor/PluginEditor.h"

#include "stored/StoredText.h"

namespace
{
using Editor = NewProject2AudioProcessorEditor;
using KitButtonId = EditorLayout::KitButtonId;

constexpr int numTracks = Editor::numTracks;

/** Each kit button of the layout with its member and its click handler. */
struct KitButtonBinding
{
    KitButtonId id;
    juce::TextButton Editor::*button;
    void (Editor::*handler)();
};

const KitButtonBinding kitButtonBindings[] = {
    { KitButtonId::saveKit, &Editor::saveKitButton, &Editor::beginSaveKit },
    { KitButtonId::cancel, &Editor::cancelButton, &Editor::cancelKitEdit },
    { KitButtonId::save, &Editor::saveButton, &Editor::saveUserKit },
    { KitButtonId::factoryKit, &Editor::factoryKitButton, &Editor::loadFactoryKit },
    { KitButtonId::userKit, &Editor::userKitButton, &Editor::loadUserKit },
    { KitButtonId::deleteKit, &Editor::deleteKitButton, &Editor::deleteUserKit },
    { KitButtonId::deletePrompt, &Editor::deletePromptButton, &Editor::closeDeletePrompt },
};

const KitButtonBinding& bindingFor (KitButtonId id) { return EditorLayout::entryFor (kitButtonBindings, id); }

// The name editor is added after "User Kit", before "Delete" and "Delete?".
constexpr KitButtonId lastKitButtonBeforeNameEditor = KitButtonId::userKit;

/** Keeps what is typed or pasted into the kit-name editor a name that can be
    shown: no control characters, no more than a kit name may hold.
*/
struct KitNameFilter : public juce::TextEditor::InputFilter
{
    juce::String filterNewText (juce::TextEditor& editor, const juce::String& newInput) override
    {
        const auto kept = editor.getTotalNumChars() - editor.getHighlightedRegion().getLength();
        return StoredText::cleanKitName (newInput).substring (0, juce::jmax (0, StoredText::maxKitNameLength - kept));
    }
};

const juce::String storeFullHint ("Ten kits stored: delete one first");

void tell (MultiOutSynth& synth, const MultiOutSynth::KitStoreAnswer& answer)
{
    if (answer.notice.isNotEmpty())
        synth.notices.post (answer.notice);
}
} // namespace

//==============================================================================
juce::TextButton& NewProject2AudioProcessorEditor::kitButtonFor (KitButtonId id)
{
    return this->*bindingFor (id).button;
}

void NewProject2AudioProcessorEditor::addKitColumn()
{
    for (const auto& entry : EditorLayout::kitButtons())
    {
        auto& button = kitButtonFor (entry.id);
        addAndMakeVisible (button);
        button.setButtonText (entry.text);
        button.setColour (juce::TextButton::textColourOffId, entry.textColour);
        button.onClick = [this, handler = bindingFor (entry.id).handler]
        { (this->*handler)(); };
        button.addListener (this);

        if (entry.id == lastKitButtonBeforeNameEditor)
        {
            auto& nameEditor = processorRef.kitNameEditor;
            addAndMakeVisible (nameEditor);
            nameEditor.setColour (juce::TextEditor::textColourId, juce::Colours::grey);
            nameEditor.setInputFilter (new KitNameFilter(), true);
        }
    }

    showKitColumn (KitColumnState::normal);
}

void NewProject2AudioProcessorEditor::showKitColumn (KitColumnState state)
{
    const auto normal = state == KitColumnState::normal;
    const auto naming = state == KitColumnState::naming;
    const auto deletePrompt = state == KitColumnState::deletePrompt;

    processorRef.kitNameEditor.setVisible (naming);
    saveKitButton.setVisible (normal);
    deleteKitButton.setVisible (normal);
    saveButton.setVisible (naming);
    cancelButton.setVisible (naming || deletePrompt);
    deletePromptButton.setVisible (deletePrompt);
}

//==============================================================================
void NewProject2AudioProcessorEditor::beginSaveKit()
{
    auto& nameEditor = processorRef.kitNameEditor;
    nameEditor.setTextToShowWhenEmpty ({}, juce::Colours::grey);
    nameEditor.clear();

    showKitColumn (KitColumnState::naming);
}

void NewProject2AudioProcessorEditor::cancelKitEdit() { showKitColumn (KitColumnState::normal); }

void NewProject2AudioProcessorEditor::closeDeletePrompt() { showKitColumn (KitColumnState::normal); }

void NewProject2AudioProcessorEditor::saveUserKit()
{
    auto& synth = processorRef;
    const auto answer = synth.storeUserKit (synth.kitNameEditor.getText());

    if (answer.storeFull)
    {
        // Stay in the naming state, so the user can cancel, delete one and come back.
        auto& nameEditor = synth.kitNameEditor;
        nameEditor.setTextToShowWhenEmpty (storeFullHint, juce::Colours::grey);
        nameEditor.clear();
        return;
    }

    tell (synth, answer);
    showKitColumn (KitColumnState::normal);
}

void NewProject2AudioProcessorEditor::loadFactoryKit()
{
    auto& synth = processorRef;
    synth.factoryKitChoice = synth.showMenu (synth.factoryKitMenu);
    synth.applyFactoryKit (synth.factoryKitChoice);
}

void NewProject2AudioProcessorEditor::loadUserKit()
{
    auto& synth = processorRef;
    synth.retrievePop();
    synth.retrieveKit();

    synth.userKitChoice = synth.showMenu (synth.userKitMenu);
    synth.applyUserKit (synth.userKitChoice);
}

void NewProject2AudioProcessorEditor::deleteUserKit()
{
    auto& synth = processorRef;
    synth.retrievePop();

    if (synth.userKitMenu.getNumItems() == 0)
        return;

    synth.retrieveKit();

    synth.userKitChoice = synth.showMenu (synth.userKitMenu);
    tell (synth, synth.removeUserKit (synth.userKitChoice));

    showKitColumn (KitColumnState::deletePrompt);
}
