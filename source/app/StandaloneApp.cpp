#include "app/StandaloneApp.h"

#include "app/QuitSignals.h"
#include "app/RepaintFallback.h"
#include "app/SingleInstance.h"
#include "engine/Main.h"
#include "stored/SettingsFiles.h"
#include "stored/SettingsLocation.h"
#include "stored/StateDocument.h"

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
juce::StringArray prepareWrapperSettings (juce::ApplicationProperties& properties)
{
    juce::StringArray notices;
    const auto file = SettingsFiles::open (properties, { "The settings file", "with its default settings", "settings" }, notices).file;
    auto* settings = properties.getUserSettings();

    if (settings == nullptr)
        return notices;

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

    // The start told the user that their file is left as it is and nothing
    // is saved meanwhile: a failed write would only name the stand-in.
    if (processor == nullptr || SettingsFiles::isStandIn (settings))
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
/** JUCE's window, with its close button handed to the application: the app
    must write the wrapper's file, and say so when it cannot, before the
    window goes.
*/
class AppWindow : public juce::StandaloneFilterWindow
{
public:
    using StandaloneFilterWindow::StandaloneFilterWindow;

    std::function<void()> onCloseRequest;

private:
    void closeButtonPressed() override
    {
        if (onCloseRequest != nullptr)
            onCloseRequest();
        else
            StandaloneFilterWindow::closeButtonPressed();
    }
};

/** JUCE's standalone application, with the care for the user's files added:
    one running copy per settings file, the wrapper's settings file checked
    before the wrapper reads it, the processor state written soon after it
    changes, and a last write at quit that is told when it fails. Everything
    else (the window, its options menu, the audio settings, "Reset to default
    state", the window position) is JUCE's own.
*/
class StandaloneApp : public juce::JUCEApplication
{
public:
    StandaloneApp() { appProperties.setStorageParameters (SettingsLocation::wrapperSettingsOptions()); }

    const juce::String getApplicationName() override { return juce::CharPointer_UTF8 (JucePlugin_Name); }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }

    // JUCE's own guard is not used: on Linux it locks one file in /var/tmp
    // for every user of the machine and cannot reach the running copy, so a
    // second start would end without a word. SingleInstance does it instead.
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        quitSignals = std::make_unique<QuitSignals> ([this]
                                                     { systemRequestedQuit(); });

        // Before anything reads or writes a settings file.
        instance = std::make_unique<SingleInstance> (getApplicationName(), settingsFilesToClaim());

        if (! instance->isFirst())
        {
            giveWayToTheRunningCopy();
            quit();
            return;
        }

        instance->onAnotherStart = [this]
        { bringWindowForward(); };

        const auto notices = prepareWrapperSettings (appProperties);

        mainWindow.reset (createWindow());
        repaintFallback = std::make_unique<RepaintFallback> (*mainWindow);
        mainWindow->onCloseRequest = [this]
        { systemRequestedQuit(); };

#if JUCE_STANDALONE_FILTER_WINDOW_USE_KIOSK_MODE
        juce::Desktop::getInstance().setKioskModeComponent (mainWindow.get(), false);
#endif

        mainWindow->setVisible (true);

        for (const auto& text : notices)
            tell (currentProcessor(), text);

        tellWhyNotClaimed();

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
        repaintFallback = nullptr;
        mainWindow = nullptr;

        // A copy that gave way never opened the files, and must not now.
        if (instance == nullptr || ! instance->isFirst())
            return;

        if (auto* settings = appProperties.getUserSettings())
            SettingsFiles::makeValuesInert (*settings);

        appProperties.saveIfNeeded();
        instance = nullptr;
    }

    void systemRequestedQuit() override
    {
        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
        {
            juce::Timer::callAfterDelay (100, []
                                         {
                                             if (auto app = juce::JUCEApplicationBase::getInstance())
                                                 app->systemRequestedQuit(); });
        }
        else
        {
            writeBeforeTheWindowGoes();
            quit();
        }
    }

private:
    // A running copy answers at once; one that does not within this is
    // stuck or busy, and the user is told (with time to spare for that
    // within five seconds of the start).
    static constexpr int runningCopyAnswerMs = 2000;

    AppWindow* createWindow()
    {
#ifdef JucePlugin_PreferredChannelConfigurations
        juce::StandalonePluginHolder::PluginInOuts channels[] = { JucePlugin_PreferredChannelConfigurations };
#endif

        return new AppWindow (getApplicationName(),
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

    /** Both files a second copy would write over: the wrapper's, and the
        engine's with the user kits. Two homes may share the one (through
        XDG_CONFIG_HOME), two configuration folders the other.
    */
    juce::Array<juce::File> settingsFilesToClaim() const
    {
        return { appProperties.getStorageParameters().getDefaultFile(), SettingsLocation::engineSettingsOptions().getDefaultFile() };
    }

    /** A folder that cannot hold a lock cannot keep a second copy out. */
    void tellWhyNotClaimed()
    {
        const auto why = instance->whyNotClaimed();

        if (why.isNotEmpty())
            tell (currentProcessor(), getApplicationName() + " cannot make sure that it runs only once: " + why + ". Start it only once at a time, or a kit saved in one window may be lost in the other.");
    }

    /** Another copy runs on the same files: its window is asked to come
        forward, and when it cannot say that it did, the user is told why
        this one does not open.
    */
    void giveWayToTheRunningCopy()
    {
        if (instance->askFirstToComeForward (runningCopyAnswerMs))
            return;

        const auto name = getApplicationName();
        juce::AlertWindow::showMessageBox (juce::MessageBoxIconType::InfoIcon,
                                           name + " is already running",
                                           name + " is already running for this user account, and only one can run at a time: "
                                                  "two would write over each other's kits and settings. Switch to the "
                                               + name + " window that is open (it was asked to come forward), or close it if it no longer answers.",
                                           "OK");
    }

    void bringWindowForward()
    {
        if (mainWindow == nullptr)
            return;

        if (mainWindow->isMinimised())
            mainWindow->setMinimised (false);

        mainWindow->toFront (true);
    }

    /** Writes the wrapper's file with everything the window and the wrapper
        still hold (the state, the device set-up and the window position, as
        they would store them on their way out), and tells the user while the
        window is still there when that fails.
    */
    void writeBeforeTheWindowGoes()
    {
        auto* settings = appProperties.getUserSettings();

        // A second close request while the question below is open ends it;
        // the quit then goes on without asking again.
        if (mainWindow == nullptr || settings == nullptr || writtenForQuit)
            return;

        writtenForQuit = true;
        stateKeeper = nullptr; // no timed write may run during the question below

        auto& holder = *mainWindow->pluginHolder;
        // In the order the window's teardown stores them, so the file reads
        // as it always has.
        holder.savePluginState();
        settings->setValue ("windowX", mainWindow->getX());
        settings->setValue ("windowY", mainWindow->getY());
        holder.saveAudioDeviceState();
        SettingsFiles::makeValuesInert (*settings);

        // A file that could not be opened is not written at all; the user
        // was told so at start.
        if (settings->saveIfNeeded() || appProperties.getStorageParameters().doNotSave)
            return;

        const auto file = settings->getFile();
        juce::AlertWindow::showMessageBox (juce::MessageBoxIconType::WarningIcon,
                                           "Your last changes were not saved",
                                           "The settings file " + file.getFullPathName() + " could not be written ("
                                               + SettingsFiles::whyNotWritten (file)
                                               + "). The changes you made since it was last saved (sounds, instruments, notes, "
                                                 "the kit shown, the audio set-up) are lost when "
                                               + getApplicationName() + " closes; the file keeps what it held before.",
                                           "Close " + getApplicationName(),
                                           mainWindow.get());
    }

    // First made, last gone: a signal is a close request from the start
    // of initialise() until the app object goes.
    std::unique_ptr<QuitSignals> quitSignals;
    juce::ApplicationProperties appProperties;
    std::unique_ptr<SingleInstance> instance;
    std::unique_ptr<AppWindow> mainWindow;
    std::unique_ptr<RepaintFallback> repaintFallback;
    std::unique_ptr<StateKeeper> stateKeeper;
    bool writtenForQuit = false;
};
} // namespace

#if JucePlugin_Build_Standalone && JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP
juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication() { return new StandaloneApp(); }
#endif
