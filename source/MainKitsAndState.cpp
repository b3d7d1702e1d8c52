// The processor's fixed vocabulary (note names, menus), instrument and note
// choice for one track, the user-kit settings store and the saved state.
#include "Main.h"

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
    { 1, "SlowSamba" },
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

void writeDebugText (const char* text)
{
    std::fputs (text, stdout);
    std::fflush (stdout);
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

// A state of ours holds one element per parameter. JUCE's XML reader recurses
// once per nesting level, so a text with vastly more tags than that is refused
// before it could nest deep enough to exhaust the stack.
constexpr int maxTagsInState = 4096;

juce::String instKey (int index) { return "inst" + juce::String (index); }
juce::String noteKey (int index) { return "note" + juce::String (index); }

/** The XML text of a binary-wrapped state (magic, length, UTF-8 text), or an
    empty string when the blob has no usable text. The text is taken from a
    zero-terminated copy so that nothing reads past the caller's bytes.
*/
juce::String unwrapStateText (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= binaryXmlHeaderSize
        || juce::ByteOrder::littleEndianInt (data) != binaryXmlMagic)
        return {};

    const auto storedLength = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

    if (storedLength <= 0)
        return {};

    const auto textBytes = juce::jmin (sizeInBytes - binaryXmlHeaderSize, storedLength);
    juce::MemoryBlock text ((size_t) textBytes + 4, true);
    text.copyFrom (juce::addBytesToPointer (data, binaryXmlHeaderSize), 0, (size_t) textBytes);

    auto* utf8 = static_cast<const char*> (text.getData());

    if (! juce::CharPointer_UTF8::isValidString (utf8, textBytes))
        return {};

    return juce::String (juce::CharPointer_UTF8 (utf8));
}

/** True when the text at p (just after an ampersand) is one of the escapes JUCE
    writes: a named one of the five, or a character number of a valid code point.
*/
bool isWrittenEscape (juce::String::CharPointerType p)
{
    for (const auto* name : { "amp;", "quot;", "apos;", "lt;", "gt;" })
        if (p.compareUpTo (juce::CharPointer_ASCII (name), (int) std::strlen (name)) == 0)
            return true;

    if (*p != '#')
        return false;

    const bool isHex = *++p == 'x';

    if (isHex)
        ++p;

    juce::int64 code = 0;
    int numDigits = 0;

    for (; *p != ';'; ++p)
    {
        const auto digit = isHex ? juce::CharacterFunctions::getHexDigitValue (*p)
                                 : (*p >= '0' && *p <= '9' ? (int) (*p - '0') : -1);

        if (digit < 0 || ++numDigits > 8)
            return false;

        code = code * (isHex ? 16 : 10) + digit;
    }

    return numDigits > 0 && code > 0 && code <= 0x10ffff && ! (code >= 0xd800 && code <= 0xdfff);
}

/** False for text that a state of ours never contains and that JUCE's XML
    reader cannot be trusted with: document type declarations (whose entities
    it expands without limit), comments and sections of the same syntax, any
    ampersand that is not an escape JUCE writes (an unterminated one makes the
    reader loop forever or read past the text), and runaway numbers of tags.
    Processing instructions are allowed only as the declaration at the start:
    one inside an element followed by text makes the reader loop too.
*/
bool isPlainStateText (const juce::String& text)
{
    const auto body = text.trimStart().startsWith ("<?") ? text.fromFirstOccurrenceOf ("?>", false, false) : text;

    if (text.contains ("<!") || body.contains ("<?"))
        return false;

    int numTags = 0;

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        if (*p == '<' && ++numTags > maxTagsInState)
            return false;

        if (*p == '&' && ! isWrittenEscape (p + 1))
            return false;
    }

    return true;
}

bool isFiniteParameterValue (const juce::String& text)
{
    const auto value = text.getDoubleValue();
    return std::isfinite (value) && std::abs (value) <= (double) std::numeric_limits<float>::max();
}

/** True when every element is a plain element (no text content) and every
    parameter value reads as a finite number the parameters can take.
*/
bool hasOnlyUsableContent (const juce::XmlElement& element)
{
    if (element.isTextElement())
        return element.getText().trim().isEmpty();

    if (element.hasTagName ("PARAM") && element.hasAttribute ("value")
        && ! isFiniteParameterValue (element.getStringAttribute ("value")))
        return false;

    for (auto* child : element.getChildIterator())
        if (! hasOnlyUsableContent (*child))
            return false;

    return true;
}

/** The state document of a blob, or nullptr unless the whole blob is a state
    of this product that can be applied completely.
*/
std::unique_ptr<juce::XmlElement> readStateDocument (const void* data, int sizeInBytes)
{
    const auto text = unwrapStateText (data, sizeInBytes);

    if (text.isEmpty() || ! isPlainStateText (text))
        return {};

    auto xml = juce::parseXML (text);

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (JucePlugin_Name) || ! hasOnlyUsableContent (*xml))
        return {};

    return xml;
}
} // namespace

//==============================================================================
void MultiOutSynth::fillNoteTables()
{
    static constexpr int notes[numTracks] = { 36, 38, 40, 41, 43, 45, 47, 48, 50, 52, 53, 55, 57, 59, 60, 62, 64, 65, 67, 69 };
    static const char* const pitchClasses[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

    std::copy (std::begin (notes), std::end (notes), defaultNotes);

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
    settings.setStorageParameters (options);

    if (auto* userSettings = settings.getUserSettings())
    {
        const auto file = userSettings->getFile();

        if (! file.existsAsFile())
        {
            file.create(); // a failure leaves the store empty, which reads as no user kits
        }
        else if (! userSettings->isValidFile())
        {
            // An unreadable file (damaged, or left empty by an earlier first
            // start) reads as no user kits. Keep its bytes beside it for the
            // user, and write a valid file again when the store is next saved.
            if (file.getSize() > 0)
                file.copyFileTo (file.getSiblingFile (file.getFileName() + ".unreadable"));

            userSettings->setNeedsToBeSaved (true);
        }
    }
}

void MultiOutSynth::retrievePop()
{
    auto* store = settings.getUserSettings();

    // The tables hold ten kits; a hand-edited count beyond that shows the first ten.
    const auto numKits = juce::jlimit (0, numUserKits, MultiOutSynth::readStoredInteger (store->getValue ("popnum")));

    userKitMenu.clear();

    for (int slot = 0; slot < numKits; ++slot)
    {
        userKitNames[slot] = store->getValue ("kitname" + juce::String (slot));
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
            userKitInstruments[slot][track] = store->getValue (slotPrefix + "tr" + juce::String (track));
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

    // The blob is checked whole before anything changes, so a damaged or
    // foreign state restores nothing rather than part of itself.
    if (const auto xml = readStateDocument (data, sizeInBytes))
    {
        int notes[numTracks];

        for (int i = 0; i < numTracks; ++i)
        {
            instrumentKeys[i] = xml->getStringAttribute (instKey (i));
            notes[i] = MultiOutSynth::readStoredInteger (xml->getStringAttribute (noteKey (i)));
        }

        if (notes[0] == 0)
        {
            writeDebugText (" abre pela primeira vezzzzzzzzzzzz ");
            std::copy (std::begin (defaultNotes), std::end (defaultNotes), notes);
        }

        for (int i = 0; i < numTracks; ++i)
            userNotes[i] = isMidiNote (notes[i]) ? notes[i] : defaultNotes[i];

        const auto kitName = xml->getStringAttribute ("disKit");
        valueTreeState.replaceState (juce::ValueTree::fromXml (*xml));
        kitNameLabel.setText (kitName, juce::dontSendNotification);
    }

    if (instrumentKeys[0].isNotEmpty())
        trackPlay();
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
