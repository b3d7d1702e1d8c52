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
/** What stands at a path, found without opening it: opening a named pipe
    waits for a writer that never comes, and reading a device may never end.
    A link counts as what it leads to; isLink tells one apart.
*/
enum class Entry
{
    nothing,
    file, // a regular file: the only kind that is ever read
    folder,
    pipe,
    device,
    socket,
    other
};

Entry entryAt (const juce::File& path);

/** True when the path itself is a symbolic link. */
bool isLink (const juce::File& path);

/** For a path where something other than a regular file stands, what it is
    in plain words ("it is a named pipe (FIFO), not a file"); an empty string
    when a regular file or nothing is there.
*/
juce::String whyNotAFile (const juce::File& path);

/** JUCE's properties file looks each entry up among those read before it,
    so its reading time grows with the square of their number: far above the
    412 entries of ten user kits, and read in a small fraction of a second
    (the benchmark program reads the worst file the check lets through).
*/
constexpr int maxEntries = 4096;

/** Why a settings file must not be handed to JUCE's properties reader, or an
    empty string when it may be: also when there is no file or it is empty.
    Only a regular file is opened to find out.
*/
juce::String whyUnreadable (const juce::File& file);

/** Moves a file aside as "<name>.unreadable", numbering an older one that is
    already there, so that no set-aside copy is ever lost. Returns where the
    file went, or juce::File() when it could not be moved.
*/
juce::File setAside (const juce::File& file);

/** For a file that whyUnreadable refuses only because the values of some of
    its entries cannot be read (bytes that are not UTF-8, or a value far too
    large): moves it aside as setAside does, writes the entries that read in
    its place and returns the keys of those left out, with where the file as
    it was went. Nothing, leaving the file untouched, for any other file.
*/
struct Mending
{
    juce::StringArray keysLeftOut;
    juce::File aside;
};

std::optional<Mending> keepEntriesThatRead (const juce::File& file);

/** Like setAside, but copies: for a file that is still in use. Only a
    regular file is copied.
*/
juce::File keepCopyAside (const juce::File& file);

/** True when a file of this name can only be what a write of the settings
    file leaves beside it: JUCE writes "<name>_temp<hex><suffix>" (1 to 8
    lower-case hexadecimal digits, plus a number when that name was taken)
    and renames it over the file. A user's own file that merely starts alike,
    such as "<name>_template<suffix>", is not.
*/
bool isTemporaryFileOf (const juce::String& fileName, const juce::File& settingsFile);

/** Removes what an interrupted write of this file left behind (see
    isTemporaryFileOf). Only regular files old enough that no running write
    can own them are removed; a link, a pipe or a device of that name is
    nothing a write leaves.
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

/** Looks at the file and its folders after a write of it failed. */
WriteObstacle findWriteObstacle (const juce::File& file);

/** The obstacle in words the user can act on. */
juce::String describe (const WriteObstacle& obstacle);

/** Why a write of this file has just failed, in words the user can act on. */
juce::String whyNotWritten (const juce::File& file);

/** Makes every value of a store one that JUCE can save again (see
    SafeXmlText::makeInert); returns the keys whose values had to change.
*/
juce::StringArray makeValuesInert (juce::PropertySet& store);

/** Where a settings store can be opened when its damaged file could not be
    moved out of the way: a path with nothing to read, which is never written.
*/
juce::File standInFolder();

/** True for a store opened in the stand-in folder: nothing is saved to it. */
bool isStandIn (const juce::PropertiesFile& store);

//==============================================================================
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
    standIn   // damaged and stuck: the options point at standInFolder, saving off
};

/** Gets a settings file ready before JUCE's properties reader opens it with
    these options: removes what interrupted writes left behind and moves a
    file the reader cannot be trusted with aside. One that cannot be moved,
    and anything at its place that is not a regular file (a folder, a pipe,
    a device, a socket), is left as it is, neither read nor written over: the
    options are changed to a stand-in folder with saving off. Adds what the
    user must be told.
*/
Opening prepareForOpening (juce::PropertiesFile::Options& options, const Wording& wording, juce::StringArray& notices);

/** Makes every value of an opened store one that JUCE can save again (see
    makeValuesInert), keeping a copy of the file as it was when any changed.
    Adds what the user must be told.
*/
void disarmValues (juce::PropertySet& store, const juce::File& file, const Wording& wording, juce::StringArray& notices);
} // namespace SettingsFiles
