#include "stored/SettingsFiles.h"

#include "stored/SafeXmlText.h"

#include <regex>

#if ! JUCE_WINDOWS
    #include <sys/stat.h>
    #include <unistd.h>
#endif

namespace
{
// A write takes milliseconds; a temporary file older than this belongs to a
// write that will never finish, not to one another instance is making now.
constexpr juce::int64 staleTemporaryFileAgeMs = 10000;

// Less room than this beside a settings file counts as a full disk.
constexpr juce::int64 nearlyFullBytes = 1024 * 1024;

/** What stands at a path when it is no regular file ("a named pipe (FIFO)"),
    found without opening it: opening a pipe waits for a writer that never
    comes, and reading a device may never end. Empty for a regular file or
    nothing (a link that leads nowhere included: JUCE writes a file there).
*/
juce::String whatIsNotAFile (const juce::File& path)
{
#if JUCE_WINDOWS
    return path.isDirectory() ? "a folder" : "";
#else
    struct stat info;

    if (path == juce::File() || ::stat (path.getFullPathName().toRawUTF8(), &info) != 0 || S_ISREG (info.st_mode))
        return {};

    const auto mode = info.st_mode;
    return S_ISDIR (mode) ? "a folder" : S_ISFIFO (mode)                ? "a named pipe (FIFO)"
                                     : S_ISCHR (mode) || S_ISBLK (mode) ? "a device"
                                     : S_ISSOCK (mode)                  ? "a socket"
                                                                        : "something other than a file";
#endif
}

bool isRegularFile (const juce::File& path) { return path.existsAsFile() && whatIsNotAFile (path).isEmpty(); }

/** Unlike File::hasWriteAccess, also false for root, whom an immutable file
    or a read-only file system stops as well.
*/
bool mayBeChanged (const juce::File& f)
{
#if JUCE_WINDOWS
    return f.hasWriteAccess();
#else
    return ::access (f.getFullPathName().toRawUTF8(), W_OK) == 0;
#endif
}

/** Moves or copies a file to "<name>.unreadable"; an older one there is kept
    under a numbered name. Returns where it went, or juce::File().
*/
juce::File putAside (const juce::File& file, bool copy)
{
    const juce::File aside (file.getFullPathName() + ".unreadable");
    const auto freed = ! aside.exists() || aside.moveFileTo (aside.getNonexistentSibling (true));
    return freed && (copy ? file.copyFileTo (aside) : file.moveFileTo (aside)) ? aside : juce::File();
}

/** Why JUCE's properties reader must not be given a regular file, or an empty
    string when it may (also when there is none, or it is empty).
*/
juce::String whyUnreadable (const juce::File& file)
{
    const auto size = file.getSize();

    if (size == 0)
        return {};

    // Checked before reading, so that a huge file costs nothing at start.
    if (size > (juce::int64) SafeXmlText::maxBytes)
        return "it is " + juce::File::descriptionOfSizeInBytes (size) + ", far larger than a settings file can be";

    juce::MemoryBlock bytes;

    if (! file.loadFileAsData (bytes))
        return "it cannot be opened for reading";

    if (auto problem = SafeXmlText::whyUnsafe (bytes.getData(), bytes.getSize()); problem.isNotEmpty())
        return problem;

    // JUCE would read it as nothing and later write over it; keep it instead.
    const auto document = juce::parseXMLIfTagMatches (bytes.toString(), "PROPERTIES");

    if (document == nullptr)
        return "it is not a settings file that can be read";

    if (document->getNumChildElements() > SettingsFiles::maxEntries)
        return "it holds more than " + juce::String (SettingsFiles::maxEntries) + " entries, far more than the app ever writes";

    return {};
}

/** For a damaged regular file whose only damage lies in the values of some
    entries: moves it aside, writes the entries that read in its place and
    says what was left out. Nothing, leaving the file untouched, for any other.
*/
std::optional<SettingsFiles::Mending> keepEntriesThatRead (const juce::File& file)
{
    juce::MemoryBlock bytes;

    if (file.getSize() > (juce::int64) SafeXmlText::maxBytesToMend || ! file.loadFileAsData (bytes))
        return std::nullopt;

    // JUCE's properties file keeps each entry as <VALUE name="key" val="..."/>.
    const auto mended = SafeXmlText::withoutDamagedElements (bytes.getData(), bytes.getSize(), "name");

    if (! mended || juce::parseXMLIfTagMatches (juce::String::fromUTF8 (mended->text.data(), (int) mended->text.size()), "PROPERTIES") == nullptr)
        return std::nullopt;

    const auto aside = putAside (file, false);

    if (aside == juce::File())
        return std::nullopt;

    // Should this write fail (a full disk), the file goes back, to be set
    // aside whole as any other damaged file is.
    if (! file.replaceWithData (mended->text.data(), mended->text.size()))
    {
        file.deleteFile();
        aside.moveFileTo (file);
        return std::nullopt;
    }

    return SettingsFiles::Mending { mended->keysCut, aside };
}
} // namespace

//==============================================================================
SettingsFiles::Opened SettingsFiles::open (juce::ApplicationProperties& properties, const Wording& wording, juce::StringArray& notices, bool mendValues)
{
    auto options = properties.getStorageParameters();
    Opened opened { options.getDefaultFile(), Opening::asItWas, {}, {} };
    const auto& file = opened.file;
    const auto named = wording.file + " " + file.getFullPathName();
    removeStaleTemporaryFiles (file);

    // Not opened, nor moved: a folder, a pipe or a device is no file of ours.
    if (const auto notAFile = whatIsNotAFile (file); notAFile.isNotEmpty())
    {
        opened.why = "it is " + juce::String (file.isSymbolicLink() ? "a link to " : "") + notAFile + ", not a file";
        opened.how = Opening::standIn;
        notices.add (named + " cannot be read: " + opened.why + ". It was left as it is, and the app started " + wording.howStarted + "; "
                     + wording.notSaved + " are not saved until it is removed or replaced by a file.");
    }
    else if (opened.why = whyUnreadable (file); opened.why.isNotEmpty())
    {
        // A mended file is judged again as it now is.
        opened.mending = mendValues ? keepEntriesThatRead (file) : std::nullopt;
        const auto why = opened.mending ? whyUnreadable (file) : opened.why;
        const auto aside = why.isEmpty() ? juce::File() : putAside (file, false);

        if (aside != juce::File())
        {
            opened.how = Opening::setAside;
            notices.add (named + " was damaged (" + why + "). It was moved to " + aside.getFileName() + " beside it, and the app started " + wording.howStarted + ".");
        }
        else if (why.isNotEmpty())
        {
            opened.how = Opening::standIn;
            notices.add (named + " is damaged (" + why + ") and could not be moved aside; it was left as it is, and " + wording.notSaved + " are not saved until it is fixed.");
        }
    }

    if (opened.how == Opening::standIn)
    {
        options.folderName = standInFolder().getFullPathName();
        options.doNotSave = true;
        properties.setStorageParameters (options);
    }

    // JUCE reads every value again when it saves the file; one it would hang
    // on is changed now, and the file as it was is kept.
    auto* store = properties.getUserSettings();
    const auto changed = store == nullptr || opened.how == Opening::standIn ? juce::StringArray() : makeValuesInert (*store);

    if (! changed.isEmpty())
    {
        const auto copy = keepCopyAside (file);
        notices.add (named + " held text the app could not save again (in \"" + changed.joinIntoString ("\", \"") + "\"); a '<' in it was replaced."
                     + (copy != juce::File() ? " The file as it was is kept as " + copy.getFileName() + "." : juce::String()));
    }

    return opened;
}

juce::File SettingsFiles::keepCopyAside (const juce::File& file)
{
    return isRegularFile (file) ? putAside (file, true) : juce::File();
}

bool SettingsFiles::isTemporaryFileOf (const juce::String& fileName, const juce::File& settingsFile)
{
    // JUCE's TemporaryFile names it prefix + String::toHexString (a random
    // int); when that name is taken, File::getNonexistentChildFile adds a
    // number: after "_" when the name ends in a digit, else right after it.
    static const std::regex hexAndNumber ("[0-9a-f]{0,7}([0-9](_[0-9]+)?|[a-f][0-9]*)");
    const auto prefix = settingsFile.getFileNameWithoutExtension() + "_temp";
    const auto suffix = settingsFile.getFileExtension();

    return settingsFile != juce::File() && fileName.startsWith (prefix) && fileName.endsWith (suffix)
           && std::regex_match (fileName.substring (prefix.length(), fileName.length() - suffix.length()).toStdString(), hexAndNumber);
}

void SettingsFiles::removeStaleTemporaryFiles (const juce::File& settingsFile)
{
    const auto folder = settingsFile.getParentDirectory();

    if (settingsFile == juce::File() || ! folder.isDirectory())
        return;

    const auto pattern = settingsFile.getFileNameWithoutExtension() + "_temp*" + settingsFile.getFileExtension();
    const auto staleBefore = juce::Time::getCurrentTime() - juce::RelativeTime::milliseconds (staleTemporaryFileAgeMs);

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, pattern, juce::File::findFiles))
        if (isTemporaryFileOf (entry.getFile().getFileName(), settingsFile) && entry.getModificationTime() < staleBefore
            && isRegularFile (entry.getFile()) && ! entry.getFile().isSymbolicLink())
            entry.getFile().deleteFile();
}

SettingsFiles::WriteObstacle SettingsFiles::findWriteObstacle (const juce::File& file)
{
    using Kind = WriteObstacle::Kind;

    if (file == juce::File())
        return { Kind::noPlace, {} };

    if (file.isDirectory())
        return { Kind::folderInTheWay, {} };

    for (auto folder = file.getParentDirectory(); ! folder.isRoot() && ! folder.isDirectory(); folder = folder.getParentDirectory())
        if (folder.existsAsFile())
            return { Kind::fileInTheWay, folder };

    // JUCE writes a new file beside the old one and renames it over that: the
    // folder must take a new file, and the old file must let itself be
    // replaced (an immutable or locked file does not, whoever asks).
    const auto folder = file.getParentDirectory();

    if (! mayBeChanged (folder))
        return { Kind::folderLocked, {} };

    if (file.exists() && ! mayBeChanged (file))
        return { Kind::fileLocked, {} };

    if (folder.getBytesFreeOnVolume() < juce::jmax ((juce::int64) 0, file.getSize()) + nearlyFullBytes)
        return { Kind::diskFull, {} };

    return { Kind::unknown, {} };
}

juce::String SettingsFiles::describe (const WriteObstacle& obstacle)
{
    switch (obstacle.kind)
    {
        case WriteObstacle::Kind::noPlace:
            return "there is no place to keep it";
        case WriteObstacle::Kind::folderInTheWay:
            return "a folder of that name is in the way";
        case WriteObstacle::Kind::fileInTheWay:
            return obstacle.blocker.getFullPathName() + " is a file, not a folder";
        case WriteObstacle::Kind::folderLocked:
            return "its folder cannot be written to (no permission, or the folder is locked)";
        case WriteObstacle::Kind::fileLocked:
            return "the file itself cannot be changed (it is read-only or locked), although its folder can be written to";
        case WriteObstacle::Kind::diskFull:
            return "the disk is full";
        case WriteObstacle::Kind::unknown:
            break;
    }

    return "the system refused the write";
}

juce::String SettingsFiles::whyNotWritten (const juce::File& file) { return describe (findWriteObstacle (file)); }

juce::StringArray SettingsFiles::makeValuesInert (juce::PropertySet& store)
{
    juce::StringArray changed;
    const auto all = store.getAllProperties(); // a copy: the store changes below

    for (int i = 0; i < all.size(); ++i)
    {
        if (const auto inert = SafeXmlText::makeInert (all.getAllValues()[i]); inert != all.getAllValues()[i])
        {
            store.setValue (all.getAllKeys()[i], inert);
            changed.add (all.getAllKeys()[i]);
        }
    }

    return changed;
}

juce::File SettingsFiles::standInFolder()
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("settings-not-opened", {}, false);
}

bool SettingsFiles::isStandIn (const juce::PropertiesFile& store) { return store.getFile().isAChildOf (standInFolder()); }
