// The processor's fixed vocabulary (note names, menus), instrument and note
// choice for one track, the user-kit settings store and the saved state.
#include "Main.h"

#include "DebugLines.h"
#include "KitTables.h"
#include "SafeXmlText.h"
#include "SettingsFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace
{
//==============================================================================
struct MenuEntry
{
    int id;
    const char* text;
};

// Menu ids are the contract with the editor and with openFileMenu: they are
// sparse and, within a submenu, deliberately not ascending.
constexpr MenuEntry bassDrumItems[] = {
    { 11, "BDrum" },
    { 12, "Surdo" },
    { 13, "Surdo2" },
    { 14, "Alfaia" },
    { 15, "BDIxexa" },
    { 16, "Zabumba1" },
    { 17, "Zabumba2" }
};

constexpr MenuEntry snareItems[] = {
    { 21, "Snare" },
    { 211, "Snare2" },
    { 22, "Caixa" },
    { 23, "CMaracatu" },
    { 24, "Caixa L" },
    { 25, "SDSamba" }
};

constexpr MenuEntry hatItems[] = {
    { 31, "HiHat" },
    { 32, "OpenHiHat" },
    { 33, "Crash" },
    { 331, "Crash2" },
    { 34, "HHBaiao" },
    { 355, "HHHigh" },
    { 36, "HHIxexa" },
    { 37, "Hat" },
    { 371, "Cymbal" },
    { 372, "Cymbal2" }
};

constexpr MenuEntry woodItems[] = {
    { 41, "Clave" },
    { 42, "Castanheira" },
    { 43, "Cowguiro" },
    { 44, "Guiro" },
    { 45, "RecoReco" },
    { 47, "Cascara" },
    { 48, "Madeira" },
    { 49, "Cajon1" },
    { 491, "Cajon2" }
};

constexpr MenuEntry shellItems[] = {
    { 51, "Tamborim" },
    { 52, "Pandeiro1" },
    { 53, "Pandeiro2" },
    { 54, "Pandeiro Hi" },
    { 55, "PandeiroLow" },
    { 56, "PandeiroLow2" },
    { 57, "Cuica1" },
    { 58, "Cuica2" },
    { 59, "Bongo1" },
    { 510, "Bongo2" },
    { 511, "Conga1" },
    { 512, "Conga2" },
    { 513, "Aguidavi1" },
    { 514, "Aguidavi2" },
    { 515, "BongoHi" },
    { 516, "PanCapoeira" },
    { 517, "Atabaq2" }
};

constexpr MenuEntry extensionItems[] = {
    { 71, "Shaker" },
    { 72, "Claps" },
    { 73, "Repinique" },
    { 74, "Triloop" },
    { 75, "Timbal" },
    { 76, "Atabaque" },
    { 77, "Agogo1" },
    { 78, "Agogo2" },
    { 79, "Agogo3" },
    { 791, "Agogo4" },
    { 792, "AgogoIxe" },
    { 793, "AgogoLow" },
    { 794, "Apito1" },
    { 795, "Apito2" },
    { 796, "Chocalho" },
    { 797, "Clap2" },
    { 798, "Berim1" },
    { 799, "Berim2" },
    { 780, "Berim3" },
    { 781, "Berim4" },
    { 782, "Berim5" },
    { 783, "CapAgo" },
    { 784, "CapAgo2" },
    { 785, "Palms" },
    { 786, "Pandcap" },
    { 787, "Panloop" },
    { 788, "Panloop2" }
};

constexpr MenuEntry factoryKitItems[] = {
    { KitTables::slowSambaMenuId, "SlowSamba" },
    { 2, "Samba" },
    { 3, "SambaPA" },
    { 4, "SambaReggae" },
    { 5, "Batucada" },
    { 6, "SambaDeRoda" },
    { 7, "PartidoAlto" },
    { 8, "Muzenza" },
    { 9, "BossaNova" },
    { 10, "Afro" },
    { 11, "Afro2" },
    { 12, "Ixexa" },
    { 13, "Rumba" },
    { 14, "Bolero" },
    { 15, "Guaguanco" },
    { 16, "Salsa" },
    { 17, "Capoeira" }
};

constexpr int loadCustomId = 81;
constexpr int defaultNoteId = 1;

template <size_t numItems>
void addItems (juce::PopupMenu& menu, const MenuEntry (&items)[numItems])
{
    for (const auto& item : items)
        menu.addItem (item.id, item.text, true, false);
}

/** The instrument menu items that give a track an embedded sample, with the
    instrument key each one stores (the key is the sample's name in the kits,
    not the menu text: "BDrum" stores "Bdrum"). The last four are offered by
    the kits too, so picking them from the menu applies them as well.
*/
struct InstrumentChoice
{
    int menuId;
    const char* key;
};

constexpr InstrumentChoice instrumentChoices[] = {
    { 11, "Bdrum" },
    { 12, "Surdo" },
    { 31, "HiHat" },
    { 33, "Crash" },
    { 51, "Tamb" },
    { 52, "Pand1" },
    { 53, "Pand2" },
    { 57, "Cuica1" },
    { 58, "Cuica2" },
    { 49, "Cajon1" },
    { 71, "Shaker" },
    { 77, "Agogo1" },
    { 78, "Agogo2" }
};

/** The key an instrument menu id applies, or nullptr for every other id. */
const char* keyForInstrumentMenuId (int menuId)
{
    for (const auto& choice : instrumentChoices)
        if (choice.menuId == menuId)
            return choice.key;

    return nullptr;
}

bool isTrack (int track) { return track >= 1 && track <= MultiOutSynth::numTracks; }

// A trigger note must be one a MIDI message can carry; anything else would
// never play and would make the track's sampler note set absurdly large.
bool isMidiNote (int note) { return note >= 0 && note <= 127; }

/** True when the text reads as a number the way JUCE reads integers (white
    space, an optional minus sign, then a digit), not as the 0 that JUCE makes
    of anything else.
*/
bool beginsWithNumber (const juce::String& text)
{
    auto p = text.getCharPointer().findEndOfWhitespace();

    if (*p == '-')
        ++p;

    return juce::CharacterFunctions::isDigit (*p);
}

//==============================================================================
#if ORVANDEL_TESSIVOX
/** The per-user application-data folder, or an empty path when there is none.
    On Windows this is the roaming application data (CSIDL_APPDATA, not
    created); on Linux the XDG configuration folder.
*/
juce::File perUserApplicationDataFolder()
{
    #if JUCE_LINUX || JUCE_BSD
    if (auto* configHome = std::getenv ("XDG_CONFIG_HOME"))
    {
        const auto path = juce::String::fromUTF8 (configHome);

        // Relative values are invalid by the XDG rules and must be ignored.
        if (juce::File::isAbsolutePath (path) && ! path.startsWithChar ('~'))
            return juce::File (path);
    }

    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    return home == juce::File() ? juce::File() : home.getChildFile (".config");
    #else
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
    #endif
}
#endif

/** Where the engine keeps its user kits. The standalone wrapper keeps its own
    settings file, named after the product too, directly in the application-data
    folder on Linux and in its product-named folder on Windows; the engine file
    must never be that file, or each would overwrite the other.
*/
juce::File engineSettingsFolder()
{
#if ORVANDEL_TESSIVOX
    return perUserApplicationDataFolder().getChildFile (JucePlugin_Name).getChildFile ("UserKits");
#else
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile (JucePlugin_Name);
#endif
}

//==============================================================================
// Saved state

constexpr juce::uint32 binaryXmlMagic = 0x21324356;
constexpr int binaryXmlHeaderSize = 8;

// The wrapper keeps the state base64-encoded (a third larger) in its settings
// file, beside the rest: a state this size still leaves that file well inside
// the guard's limit, so that a state once taken never gets the file refused.
constexpr size_t maxStateTextBytes = SafeXmlText::maxBytes / 2;

juce::String instKey (int index) { return "inst" + juce::String (index); }
juce::String noteKey (int index) { return "note" + juce::String (index); }

/** The XML bytes of a binary-wrapped state (magic, length, UTF-8 text), or an
    empty block when the blob has none. Copied, so that nothing reads past the
    caller's bytes.
*/
juce::MemoryBlock unwrapStateText (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= binaryXmlHeaderSize
        || juce::ByteOrder::littleEndianInt (data) != binaryXmlMagic)
        return {};

    const auto storedLength = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

    if (storedLength <= 0)
        return {};

    const auto textBytes = juce::jmin (sizeInBytes - binaryXmlHeaderSize, storedLength);
    return { juce::addBytesToPointer (data, binaryXmlHeaderSize), (size_t) textBytes };
}

/** The state document of a blob, or nullptr with the reason, in plain words,
    why none of it can be restored: only a blob that is not a state, text
    that the guard refuses or that does not parse, and a state of another
    product are refused whole.
*/
std::unique_ptr<juce::XmlElement> readStateDocument (const void* data, int sizeInBytes, juce::String& whyNot)
{
    const auto text = unwrapStateText (data, sizeInBytes);

    if (text.isEmpty())
    {
        whyNot = "it is not a saved state";
        return {};
    }

    if (text.getSize() > maxStateTextBytes)
    {
        whyNot = "it is larger than " + juce::File::descriptionOfSizeInBytes ((juce::int64) maxStateTextBytes) + ", far more than a state holds";
        return {};
    }

    if (whyNot = SafeXmlText::whyUnsafe (text.getData(), text.getSize()); whyNot.isNotEmpty())
        return {};

    auto xml = juce::parseXML (text.toString());

    if (xml == nullptr)
        whyNot = "its text is not readable XML";
    else if (! xml->getTagName().equalsIgnoreCase (JucePlugin_Name))
        whyNot = "it belongs to another program (" + xml->getTagName() + ")";
    else
        return xml;

    return {};
}

/** True for a plain decimal number, as JUCE writes parameter values, with an
    exponent of at most three digits: JUCE's own number reading overflows on
    longer ones.
*/
bool isPlainNumber (const juce::String& text)
{
    auto p = text.getCharPointer().findEndOfWhitespace();
    const auto digits = [&p]
    {
        int n = 0;

        for (; juce::CharacterFunctions::isDigit (*p); ++p)
            ++n;

        return n;
    };

    if (*p == '-' || *p == '+')
        ++p;

    auto numDigits = digits();

    if (*p == '.')
    {
        ++p;
        numDigits += digits();
    }

    if (numDigits == 0)
        return false;

    if (*p == 'e' || *p == 'E')
    {
        ++p;

        if (*p == '-' || *p == '+')
            ++p;

        const auto exponentDigits = digits();

        if (exponentDigits == 0 || exponentDigits > 3)
            return false;
    }

    return p.findEndOfWhitespace().isEmpty();
}

bool isUsableParameterValue (const juce::String& text)
{
    if (! isPlainNumber (text))
        return false;

    const auto value = text.getDoubleValue();
    return std::isfinite (value) && std::abs (value) <= (double) std::numeric_limits<float>::max();
}

/** Leaves out what a value tree cannot hold: text and CDATA between elements. */
void removeTextElements (juce::XmlElement& element)
{
    element.deleteAllTextElements();

    for (auto* child : element.getChildIterator())
        removeTextElements (*child);
}

/** The tree to restore the parameters from: the whole document, except that a
    parameter whose stored value is no plain number it can take (text, NaN, an
    infinity, beyond float) gets its current value instead. (Leaving the element out would not keep the value: JUCE
    gives a parameter missing from a restored tree its default.)
*/
juce::ValueTree restorableTree (juce::XmlElement& document, const juce::AudioProcessorValueTreeState& parameters)
{
    removeTextElements (document);

    for (auto* child : document.getChildWithTagNameIterator ("PARAM"))
        if (child->hasAttribute ("value") && ! isUsableParameterValue (child->getStringAttribute ("value")))
            if (const auto* current = parameters.getRawParameterValue (child->getStringAttribute ("id")))
                child->setAttribute ("value", (double) current->load());

    return juce::ValueTree::fromXml (document);
}

/** Applies a state document. What a value cannot give, the track or the
    parameter keeps: a trigger note that is no note the note menu offers, a
    parameter value that is no number. Only a state with no trigger notes at
    all takes the default notes.
*/
void restoreState (MultiOutSynth& synth, juce::XmlElement& xml)
{
    for (int i = 0; i < MultiOutSynth::numTracks; ++i)
        synth.instrumentKeys[i] = MultiOutSynth::cutInstrumentKey (xml.getStringAttribute (instKey (i)));

    if (! xml.hasAttribute (noteKey (0)))
    {
        DebugLines::write (DebugLines::stateWithoutNotes);

        for (int i = 0; i < MultiOutSynth::numTracks; ++i)
            synth.userNotes[i] = synth.defaultNotes[i];
    }
    else
    {
        for (int i = 0; i < MultiOutSynth::numTracks; ++i)
            if (const auto note = MultiOutSynth::readOfferedNote (xml.getStringAttribute (noteKey (i))))
                synth.userNotes[i] = *note;
    }

    const auto kitName = MultiOutSynth::cleanKitName (xml.getStringAttribute ("disKit"));
    synth.valueTreeState.replaceState (restorableTree (xml, synth.valueTreeState));
    synth.kitNameLabel.setText (kitName, juce::dontSendNotification);
}
} // namespace

//==============================================================================
void MultiOutSynth::fillNoteTables()
{
    static const char* const pitchClasses[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

    std::copy (std::begin (KitTables::defaultNotes), std::end (KitTables::defaultNotes), defaultNotes);

    // The octave digit steps at A, not at C: "G#1" (44) is followed by "A2" (45).
    for (int i = 0; i < numNoteNames; ++i)
    {
        const auto note = lowestNamedNote + i;
        const auto octave = (note - 9) / 12 - 1;
        noteNames[i] = pitchClasses[note % 12] + juce::String (octave);
    }
}

juce::String MultiOutSynth::noteNameFor (int note) const
{
    if (note < lowestNamedNote || note > highestNamedNote)
        return {};

    return noteNames[note - lowestNamedNote];
}

void MultiOutSynth::buildMenus()
{
    addItems (bassDrumsMenu, bassDrumItems);
    addItems (snaresMenu, snareItems);
    addItems (hatsMenu, hatItems);
    addItems (shellsMenu, shellItems);
    addItems (woodMenu, woodItems);
    addItems (extensionsMenu, extensionItems);

    instrumentMenu.addSubMenu ("Bass Drums", bassDrumsMenu, true);
    instrumentMenu.addSubMenu ("Snares", snaresMenu, true);
    instrumentMenu.addSubMenu ("Hats", hatsMenu, true);
    instrumentMenu.addSubMenu ("Shells", shellsMenu, true);
    instrumentMenu.addSubMenu ("Wood", woodMenu, true);
    instrumentMenu.addSubMenu ("Extensions", extensionsMenu, true);
    instrumentMenu.addColouredItem (loadCustomId, "Load Custom", juce::Colours::orange, true, false);

    addItems (factoryKitMenu, factoryKitItems);

    noteMenu.addColouredItem (defaultNoteId, "Default", juce::Colours::orange, true, false);

    for (int i = 0; i < numNoteNames; ++i)
        noteMenu.addItem (lowestNamedNote + i - 34, noteNames[i], true, false);
}

//==============================================================================
void MultiOutSynth::openFileMenu()
{
    const auto* key = keyForInstrumentMenuId (showMenu (instrumentMenu));

    if (key == nullptr)
        return;

    const auto* sample = findSampleForKey (key);

    if (sample == nullptr || ! isTrack (instrumentTrack))
        return;

    const auto track = instrumentTrack;
    instrumentButtons[track - 1].setButtonText (key);
    instrumentLabelForTrack (track).setText (key, juce::sendNotification);
    instrumentKeys[track - 1] = key;
    sampleData[track - 1].store (sample, std::memory_order_release);
    updateReader (track);
}

void MultiOutSynth::changenote()
{
    if (! isTrack (noteTrack) || ! isMidiNote (pendingNote))
        return;

    const auto track = noteTrack;
    activeNotes[track - 1] = pendingNote;
    userNotes[track - 1] = pendingNote;
    updateReader (track);
    noteButtons[track - 1].setButtonText (noteNameFor (activeNotes[track - 1]));
}

//==============================================================================
void MultiOutSynth::openSettingsStore()
{
    juce::PropertiesFile::Options options;
    options.applicationName = JucePlugin_Name;
    options.filenameSuffix = ".settings";
    options.folderName = engineSettingsFolder().getFullPathName();
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;

    // JUCE reads the file as soon as the store opens: anything it cannot be
    // trusted with is moved out of its way first, and kept for the user.
    const auto file = options.getDefaultFile();
    SettingsFiles::removeStaleTemporaryFiles (file);
    const auto whyUnreadable = SettingsFiles::whyUnreadable (file);
    bool wasSetAside = false;

    if (whyUnreadable.isNotEmpty())
    {
        const auto aside = SettingsFiles::setAside (file);
        wasSetAside = aside != juce::File();

        if (wasSetAside)
        {
            notices.post ("Your user kits file " + file.getFullPathName() + " was damaged (" + whyUnreadable
                          + "). It was moved to " + aside.getFileName() + " beside it, and the app started without those kits.");
        }
        else
        {
            notices.post ("Your user kits file " + file.getFullPathName() + " is damaged (" + whyUnreadable
                          + ") and could not be moved aside; it was left as it is, and kits are not saved until it is fixed.");
            options.folderName = SettingsFiles::standInFolder().getFullPathName();
            options.doNotSave = true;
        }
    }

    settings.setStorageParameters (options);

    auto* userSettings = settings.getUserSettings();

    if (userSettings == nullptr || options.doNotSave)
        return;

    // JUCE reads every value again when it saves the store; one it would hang
    // on is changed now, and the file as it was is kept.
    if (const auto changed = SettingsFiles::makeValuesInert (*userSettings); ! changed.isEmpty())
    {
        const auto copy = SettingsFiles::keepCopyAside (file);
        notices.post ("Your user kits file " + file.getFullPathName() + " held text the app could not save again (in \""
                      + changed.joinIntoString ("\", \"") + "\"); a '<' in it was replaced."
                      + (copy != juce::File() ? " The file as it was is kept as " + copy.getFileName() + "." : juce::String()));
    }

    if (! file.existsAsFile())
    {
        file.create(); // a failure leaves the store empty, which reads as no user kits

        // Write a valid file in place of the one set aside at the next save.
        if (wasSetAside)
            userSettings->setNeedsToBeSaved (true);
    }
    else if (! userSettings->isValidFile())
    {
        // The empty file an earlier first start created reads as no user kits;
        // write a valid one again when the store is next saved.
        userSettings->setNeedsToBeSaved (true);
    }
}

int MultiOutSynth::storedKitCount()
{
    auto* store = settings.getUserSettings();
    const auto text = store->getValue ("popnum");

    if (beginsWithNumber (text))
        if (const auto count = readStoredInteger (text); count >= 0 && count <= numUserKits)
            return count;

    // Not a count of ours (damaged, or missing): count the kits actually there,
    // so that none is hidden and "Save" never writes over one. Every save
    // writes the keys of all ten slots, so a slot holds a kit when one of its
    // instrument keys is not empty.
    for (int slot = numUserKits - 1; slot >= 0; --slot)
        for (int track = 0; track < numTracks; ++track)
            if (store->getValue (juce::String (slot) + "tr" + juce::String (track)).isNotEmpty())
                return slot + 1;

    return 0;
}

void MultiOutSynth::retrievePop()
{
    auto* store = settings.getUserSettings();
    const auto numKits = storedKitCount();

    userKitMenu.clear();

    for (int slot = 0; slot < numKits; ++slot)
    {
        userKitNames[slot] = cleanKitName (store->getValue ("kitname" + juce::String (slot)));
        userKitMenu.addItem (slot + 1, userKitNames[slot], true, false);
    }
}

void MultiOutSynth::retrieveKit()
{
    auto* store = settings.getUserSettings();

    for (int slot = 0; slot < numUserKits; ++slot)
    {
        for (int track = 0; track < numTracks; ++track)
        {
            const juce::String slotPrefix (slot);
            userKitInstruments[slot][track] = cutInstrumentKey (store->getValue (slotPrefix + "tr" + juce::String (track)));
            userKitNotes[slot][track] = MultiOutSynth::readStoredInteger (store->getValue (slotPrefix + "note" + juce::String (track)));
        }
    }
}

//==============================================================================
void MultiOutSynth::getStateInformation (juce::MemoryBlock& destData)
{
    const auto state = valueTreeState.copyState();
    const auto xml = state.createXml();

    if (xml == nullptr)
    {
        destData.reset();
        return;
    }

    for (int i = 0; i < numTracks; ++i)
    {
        xml->setAttribute (instKey (i), instrumentKeys[i]);
        xml->setAttribute (noteKey (i), (int) userNotes[i]);
    }

    xml->setAttribute ("disKit", kitNameLabel.getText());
    copyXmlToBinary (*xml, destData);
}

void MultiOutSynth::setStateInformation (const void* data, int sizeInBytes)
{
    const ScopedStateRestore restoring (*this);
    juce::String whyNot;

    if (const auto xml = readStateDocument (data, sizeInBytes, whyNot))
        restoreState (*this, *xml);
    else if (data != nullptr && sizeInBytes > 0)
        notices.post ("A saved state could not be loaded: " + whyNot + ". Nothing of it was applied.");

    if (instrumentKeys[0].isNotEmpty())
        trackPlay();
}

juce::String MultiOutSynth::whyStateCannotBeRestored (const void* data, int sizeInBytes)
{
    juce::String whyNot;
    readStateDocument (data, sizeInBytes, whyNot);
    return whyNot;
}

//==============================================================================
int MultiOutSynth::readStoredInteger (const juce::String& text)
{
    auto p = text.getCharPointer().findEndOfWhitespace();
    const bool isNegative = *p == '-';

    if (isNegative)
        ++p;

    constexpr juce::int64 limit = (juce::int64) std::numeric_limits<int>::max() + 1;
    juce::int64 magnitude = 0;

    for (auto c = *p; c >= '0' && c <= '9'; c = *++p)
        magnitude = juce::jmin (limit, magnitude * 10 + (c - '0'));

    return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(),
                               (juce::int64) std::numeric_limits<int>::max(),
                               isNegative ? -magnitude : magnitude);
}

std::optional<int> MultiOutSynth::readOfferedNote (const juce::String& text)
{
    if (! beginsWithNumber (text))
        return std::nullopt;

    const auto note = readStoredInteger (text);

    if (note < lowestNamedNote || note > highestNamedNote)
        return std::nullopt;

    return note;
}

juce::String MultiOutSynth::cleanKitName (const juce::String& name)
{
    juce::String clean;

    for (auto p = name.getCharPointer(); ! p.isEmpty() && clean.length() < maxKitNameLength;)
    {
        const auto c = p.getAndAdvance();

        if (c >= 0x20 && ! (c >= 0x7f && c < 0xa0))
            clean << c;
    }

    return SafeXmlText::makeInert (clean);
}

juce::String MultiOutSynth::cutInstrumentKey (const juce::String& key)
{
    return key.substring (0, maxInstrumentKeyLength);
}
