#pragma once

#include <JuceHeader.h>

#include <optional>

/** The care both settings files get (the engine's user kits and the
    standalone wrapper's own): checked before JUCE reads them, set aside
    rather than overwritten when damaged, and explained in plain words when
    they cannot be written.
*/
namespace SettingsFiles
{
/** JUCE's properties file looks each entry up among those read before it, so
    its reading time grows with the square of their number: far above the 412
    entries of ten user kits, and read in a small fraction of a second (the
    benchmark program reads the worst file the check lets through).
*/
constexpr int maxEntries = 4096;

/** How the notices about one settings file speak of it. */
struct Wording
{
    juce::String file;       // "The settings file"
    juce::String howStarted; // how the app started instead: "with its default settings"
    juce::String notSaved;   // what is not saved while a damaged file stays: "settings"
};

/** What became of a settings file before it was opened. */
enum class Opening
{
    asItWas,  // readable, or missing
    setAside, // damaged, and moved aside: the store starts empty
    standIn   // damaged and stuck, or no file: opened in standInFolder(), saving off
};

/** A file damaged only in the values of some entries (bytes that are not
    UTF-8, a value far too large), with the entries that read written in its
    place: the keys of those left out, and where the file as it was went.
*/
struct Mending
{
    juce::StringArray keysLeftOut;
    juce::File aside;
};

struct Opened
{
    juce::File file; // the store's own file, never the stand-in
    Opening how = Opening::asItWas;
    juce::String why; // what was wrong with the file as found, or empty
    std::optional<Mending> mending;
};

/** Opens the user settings of these properties, their file made safe for
    JUCE's reader first. What interrupted writes left behind goes; a file the
    reader cannot be trusted with is moved aside as "<name>.unreadable" (older
    ones numbered, never lost), or, with mendValues, mended when only some
    values are damaged. One that cannot be moved, and anything at its place that is
    not a regular file, is neither read nor written over: the store opens in
    the stand-in with saving off. Values JUCE could not save again are made
    inert (see makeValuesInert), a copy of the file kept. Adds what the user
    must be told.
*/
Opened open (juce::ApplicationProperties& properties, const Wording& wording, juce::StringArray& notices, bool mendValues = false);

/** Copies a regular file aside as open() moves one: for a file in use. */
juce::File keepCopyAside (const juce::File& file);

/** True when a file of this name can only be what a write of the settings
    file leaves beside it: JUCE writes "<name>_temp<hex><suffix>" (1 to 8
    lower-case hexadecimal digits, plus a number when that name was taken)
    and renames it over the file. A user's own "<name>_template<suffix>" is not.
*/
bool isTemporaryFileOf (const juce::String& fileName, const juce::File& settingsFile);

/** Removes the regular files an interrupted write of this file left behind,
    when old enough that no running write can own them.
*/
void removeStaleTemporaryFiles (const juce::File& settingsFile);

/** What a failed write of a settings file ran into, as far as can be seen
    once it has failed.
*/
struct WriteObstacle
{
    enum class Kind
    {
        noPlace,        // no path at all
        folderInTheWay, // a folder where the file belongs
        fileInTheWay,   // a file where one of its folders belongs (blocker)
        folderLocked,   // its folder cannot be written to
        fileLocked,     // the folder can, but the file itself cannot be replaced
        diskFull,       // next to no room left on its disk
        unknown         // nothing to see: a failing disk, a full quota
    };

    Kind kind = Kind::unknown;
    juce::File blocker;
};

WriteObstacle findWriteObstacle (const juce::File& file);

/** The obstacle in words the user can act on. */
juce::String describe (const WriteObstacle& obstacle);

/** Why a write of this file has just failed, in words the user can act on. */
juce::String whyNotWritten (const juce::File& file);

/** Makes every value of a store one that JUCE can save again (see
    SafeXmlText::makeInert); returns the keys whose values had to change.
*/
juce::StringArray makeValuesInert (juce::PropertySet& store);

/** Where a store opens in place of a file that must be left as it is: a path
    with nothing to read, which is never written.
*/
juce::File standInFolder();

bool isStandIn (const juce::PropertiesFile& store);
} // namespace SettingsFiles
