#include "StandaloneApp.h"

#include "Main.h"
#include "SettingsFiles.h"
#include "SettingsLocation.h"
#include "StateDocument.h"

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

namespace
{
const char* const stateKey = "filterState";

void tell (juce::AudioProcessor* processor, const juce::String& text)
{
    if (auto* synth = dynamic_cast<MultiOutSynth*> (processor))
        synth->notices.post (text);
}
} // namespace

//==============================================================================
juce::PropertiesFile::Options wrapperSettingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = JucePlugin_Name;
    options.filenameSuffix = ".settings";
    options.osxLibrarySubFolder = "Application Support";
    options.folderName = SettingsLocation::wrapperSettingsFolderName();
    return options;
}

juce::StringArray prepareWrapperSettings (juce::ApplicationProperties& properties)
{
    juce::StringArray notices;
    auto options = properties.getStorageParameters();
    const auto file = options.getDefaultFile();

    const SettingsFiles::Wording wording { "The settings file", "with its default settings", "settings" };

    if (SettingsFiles::prepareForOpening (options, wording, notices) == SettingsFiles::Opening::standIn)
        properties.setStorageParameters (options);

    auto* settings = properties.getUserSettings();

    if (settings == nullptr)
        return notices;

    // JUCE reads every value again when it saves the file; one it would hang
    // on is changed now, and the file as it was is kept.
    SettingsFiles::disarmValues (*settings, file, wording, notices);

    // Read through the user settings, as the wrapper reads it: on Linux they
    // fall back to the "common" settings, which JUCE opens on the same file.
    if (settings->getValue (stateKey).isEmpty())
        return notices;

    // Checked here, where the file is known: the copy kept aside holds it
    // whole, and the wrapper then starts the processor from its defaults.
    juce::MemoryBlock state;
    juce::String whyNot;

    if (! state.fromBase64Encoding (settings->getValue (stateKey)))
        whyNot = "it is not in the form the app writes";
    else if (state.getSize() > 0)
        whyNot = StateDocument::whyNotRestorable (state.getData(), (int) state.getSize());

    if (whyNot.isEmpty())
        return notices;

    // Emptied rather than removed: a removed key would still be found in the
    // fallback, and that one must never be changed, or it would write its
    // old copy over the file when the app quits.
    const auto copy = SettingsFiles::keepCopyAside (file);
    settings->setValue (stateKey, juce::String());
    notices.add ("The sound settings saved in " + file.getFullPathName() + " could not be restored (" + whyNot
                 + "); the app started with its default sounds and settings."
                 + (copy != juce::File() ? " A copy of the file was kept as " + copy.getFileName() + "." : juce::String()));
    return notices;
}

//==============================================================================
StateKeeper::StateKeeper (juce::PropertiesFile& wrapperSettings, std::function<juce::AudioProcessor*()> currentProcessor)
    : settings (wrapperSettings)
    , getProcessor (std::move (currentProcessor))
{
    startTimer (checkIntervalMs);
}

StateKeeper::~StateKeeper()
{
    stopTimer();
}

juce::MemoryBlock StateKeeper::currentState (juce::AudioProcessor& processor) const
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return state;
}

void StateKeeper::rememberCurrentState()
{
    lastProcessor = getProcessor();

    if (lastProcessor != nullptr)
        lastState = currentState (*lastProcessor);
}

void StateKeeper::writeIfChanged()
{
    auto* processor = getProcessor();

    if (processor == nullptr)
        return;

    // "Reset to default state" builds a new processor, with its own window
    // and nothing told yet.
    if (processor != lastProcessor)
    {
        lastProcessor = processor;
        failureTold = false;
    }

    auto state = currentState (*processor);

    if (state == lastState)
        return;

    // Written once per change: a write that fails is tried again only when
    // the state changes again, and at quit.
    lastState = std::move (state);
    settings.setValue (stateKey, lastState.toBase64Encoding());
    SettingsFiles::makeValuesInert (settings); // what the wrapper stored meanwhile, such as a file name

    if (settings.saveIfNeeded())
    {
        failureTold = false;
        return;
    }

    if (! failureTold)
    {
        const auto file = settings.getFile();
        tell (processor, "Your sounds and settings could not be saved: " + file.getFullPathName() + " could not be written ("
                             + SettingsFiles::whyNotWritten (file) + "). Changes are lost when you quit; the file keeps what it held before.");
        failureTold = true;
    }
}

//==============================================================================
namespace
{
/** JUCE's standalone application, with the care for the user's files added:
    the wrapper's settings file is checked before the wrapper reads it, and the
    processor state is written soon after it changes. Everything else (the
    window, its options menu, the audio settings, "Reset to default state",
    the window position) is JUCE's own.
*/
class StandaloneApp : public juce::JUCEApplication
{
public:
    StandaloneApp() { appProperties.setStorageParameters (wrapperSettingsOptions()); }

    const juce::String getApplicationName() override { return juce::CharPointer_UTF8 (JucePlugin_Name); }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        const auto notices = prepareWrapperSettings (appProperties);

        mainWindow.reset (createWindow());

#if JUCE_STANDALONE_FILTER_WINDOW_USE_KIOSK_MODE
        juce::Desktop::getInstance().setKioskModeComponent (mainWindow.get(), false);
#endif

        mainWindow->setVisible (true);

        for (const auto& text : notices)
            tell (currentProcessor(), text);

        if (auto* settings = appProperties.getUserSettings())
        {
            stateKeeper = std::make_unique<StateKeeper> (*settings, [this]
                                                         { return currentProcessor(); });
            stateKeeper->rememberCurrentState();
        }
    }

    void shutdown() override
    {
        stateKeeper = nullptr;
        mainWindow = nullptr;

        if (auto* settings = appProperties.getUserSettings())
            SettingsFiles::makeValuesInert (*settings);

        appProperties.saveIfNeeded();
    }

    void systemRequestedQuit() override
    {
        if (mainWindow != nullptr)
            mainWindow->pluginHolder->savePluginState();

        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
        {
            juce::Timer::callAfterDelay (100, []
                                         {
                                             if (auto app = juce::JUCEApplicationBase::getInstance())
                                                 app->systemRequestedQuit(); });
        }
        else
        {
            quit();
        }
    }

private:
    juce::StandaloneFilterWindow* createWindow()
    {
#ifdef JucePlugin_PreferredChannelConfigurations
        juce::StandalonePluginHolder::PluginInOuts channels[] = { JucePlugin_PreferredChannelConfigurations };
#endif

        return new juce::StandaloneFilterWindow (getApplicationName(),
                                                 juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
                                                 appProperties.getUserSettings(),
                                                 false,
                                                 {},
                                                 nullptr
#ifdef JucePlugin_PreferredChannelConfigurations
                                                 ,
                                                 juce::Array<juce::StandalonePluginHolder::PluginInOuts> (channels, juce::numElementsInArray (channels))
#else
                                                 ,
                                                 {}
#endif
#if JUCE_DONT_AUTO_OPEN_MIDI_DEVICES_ON_MOBILE
                                                     ,
                                                 false
#endif
        );
    }

    juce::AudioProcessor* currentProcessor() const
    {
        return mainWindow != nullptr && mainWindow->pluginHolder != nullptr ? mainWindow->pluginHolder->processor.get() : nullptr;
    }

    juce::ApplicationProperties appProperties;
    std::unique_ptr<juce::StandaloneFilterWindow> mainWindow;
    std::unique_ptr<StateKeeper> stateKeeper;
};
} // namespace

#if JucePlugin_Build_Standalone && JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP
juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication() { return new StandaloneApp(); }
#endif
