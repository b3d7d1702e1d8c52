#include "SettingsFiles.h"

#include "SafeXmlText.h"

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

/** Whether this process may change the file or folder: unlike
    File::hasWriteAccess, this also holds for root, whom an immutable file or
    a read-only file system stops as well.
*/
bool mayBeChanged (const juce::File& f)
{
#if JUCE_WINDOWS
    return f.hasWriteAccess();
#else
    return ::access (f.getFullPathName().toRawUTF8(), W_OK) == 0;
#endif
}

juce::File asideName (const juce::File& file)
{
    return juce::File (file.getFullPathName() + ".unreadable");
}

/** Makes room for a new set-aside copy: the newest one is always
    "<name>.unreadable", older ones are kept under a numbered name.
*/
bool freeAsideName (const juce::File& aside)
{
    return ! aside.exists() || aside.moveFileTo (aside.getNonexistentSibling (true));
}
} // namespace

//==============================================================================
SettingsFiles::Entry SettingsFiles::entryAt (const juce::File& path)
{
    if (path == juce::File())
        return Entry::nothing;

#if JUCE_WINDOWS
    if (path.isDirectory())
        return Entry::folder;

    return path.existsAsFile() ? Entry::file : Entry::nothing;
#else
    struct stat info;

    if (::stat (path.getFullPathName().toRawUTF8(), &info) != 0)
        return Entry::nothing; // a link that leads nowhere included: JUCE writes a file there

    if (S_ISREG (info.st_mode))
        return Entry::file;
    if (S_ISDIR (info.st_mode))
        return Entry::folder;
    if (S_ISFIFO (info.st_mode))
        return Entry::pipe;
    if (S_ISCHR (info.st_mode) || S_ISBLK (info.st_mode))
        return Entry::device;
    if (S_ISSOCK (info.st_mode))
        return Entry::socket;

    return Entry::other;
#endif
}

bool SettingsFiles::isLink (const juce::File& path)
{
#if JUCE_WINDOWS
    return path.isSymbolicLink();
#else
    struct stat info;
    return path != juce::File() && ::lstat (path.getFullPathName().toRawUTF8(), &info) == 0 && S_ISLNK (info.st_mode);
#endif
}

juce::String SettingsFiles::whyNotAFile (const juce::File& path)
{
    const auto what = [] (Entry entry) -> juce::String
    {
        switch (entry)
        {
            case Entry::nothing:
            case Entry::file:
                return {};
            case Entry::folder:
                return "a folder";
            case Entry::pipe:
                return "a named pipe (FIFO)";
            case Entry::device:
                return "a device";
            case Entry::socket:
                return "a socket";
            case Entry::other:
                break;
        }

        return "something other than a file";
    }(entryAt (path));

    if (what.isEmpty())
        return {};

    return "it is " + juce::String (isLink (path) ? "a link to " : "") + what + ", not a file";
}

juce::String SettingsFiles::whyUnreadable (const juce::File& file)
{
    if (auto notAFile = whyNotAFile (file); notAFile.isNotEmpty())
        return notAFile;

    if (entryAt (file) != Entry::file)
        return {};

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

    if (document->getNumChildElements() > maxEntries)
        return "it holds more than " + juce::String (maxEntries) + " entries, far more than the app ever writes";

    return {};
}

juce::File SettingsFiles::setAside (const juce::File& file)
{
    const auto aside = asideName (file);
    return freeAsideName (aside) && file.moveFileTo (aside) ? aside : juce::File();
}

std::optional<SettingsFiles::Mending> SettingsFiles::keepEntriesThatRead (const juce::File& file)
{
    if (entryAt (file) != Entry::file || file.getSize() > (juce::int64) SafeXmlText::maxBytesToMend || whyUnreadable (file).isEmpty())
        return std::nullopt;

    juce::MemoryBlock bytes;

    if (! file.loadFileAsData (bytes))
        return std::nullopt;

    // JUCE's properties file keeps each entry as <VALUE name="key" val="..."/>.
    const auto mended = SafeXmlText::withoutDamagedElements (bytes.getData(), bytes.getSize(), "name");

    if (! mended || juce::parseXMLIfTagMatches (juce::String::fromUTF8 (mended->text.data(), (int) mended->text.size()), "PROPERTIES") == nullptr)
        return std::nullopt;

    const auto aside = setAside (file);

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

    return Mending { mended->keysCut, aside };
}

juce::File SettingsFiles::keepCopyAside (const juce::File& file)
{
    const auto aside = asideName (file);
    return entryAt (file) == Entry::file && freeAsideName (aside) && file.copyFileTo (aside) ? aside : juce::File();
}

bool SettingsFiles::isTemporaryFileOf (const juce::String& fileName, const juce::File& settingsFile)
{
    const auto prefix = settingsFile.getFileNameWithoutExtension() + "_temp";
    const auto suffix = settingsFile.getFileExtension();

    if (settingsFile == juce::File() || fileName.length() <= prefix.length() + suffix.length()
        || ! fileName.startsWith (prefix) || ! fileName.endsWith (suffix))
        return false;

    // JUCE's TemporaryFile names it prefix + String::toHexString (a random
    // int), and when that name is taken, File::getNonexistentChildFile adds
    // a number: after "_" when the name ends in a digit, else right after it.
    const auto body = fileName.substring (prefix.length(), fileName.length() - suffix.length());
    const auto isHex = [] (juce::juce_wchar c)
    { return juce::CharacterFunctions::isDigit (c) || (c >= 'a' && c <= 'f'); };
    const auto allDigits = [] (const juce::String& s)
    { return s.isNotEmpty() && s.containsOnly ("0123456789"); };
    constexpr int maxHexDigits = 8;

    int hexDigits = 0;

    while (hexDigits < body.length() && hexDigits < maxHexDigits && isHex (body[hexDigits]))
        ++hexDigits;

    if (hexDigits == 0)
        return false;

    // Among hex digits, a number added after a letter cannot be told from more
    // hex digits: try each split.
    for (int split = hexDigits; split > 0; --split)
    {
        const auto rest = body.substring (split);
        const auto endsInDigit = juce::CharacterFunctions::isDigit (body[split - 1]);

        if (rest.isEmpty()
            || (endsInDigit && rest.startsWithChar ('_') && allDigits (rest.substring (1)))
            || (! endsInDigit && allDigits (rest)))
            return true;
    }

    return false;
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
            && entryAt (entry.getFile()) == Entry::file && ! isLink (entry.getFile()))
            entry.getFile().deleteFile();
}

SettingsFiles::WriteObstacle SettingsFiles::findWriteObstacle (const juce::File& file)
{
    using Kind = WriteObstacle::Kind;

    if (file == juce::File())
        return { Kind::noPlace, {} };

    if (file.isDirectory())
        return { Kind::folderInTheWay, {} };

    for (auto folder = file.getParentDirectory(); ! folder.isRoot(); folder = folder.getParentDirectory())
    {
        if (folder.existsAsFile())
            return { Kind::fileInTheWay, folder };

        if (folder.isDirectory())
            break;
    }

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
    using Kind = WriteObstacle::Kind;

    switch (obstacle.kind)
    {
        case Kind::noPlace:
            return "there is no place to keep it";
        case Kind::folderInTheWay:
            return "a folder of that name is in the way";
        case Kind::fileInTheWay:
            return obstacle.blocker.getFullPathName() + " is a file, not a folder";
        case Kind::folderLocked:
            return "its folder cannot be written to (no permission, or the folder is locked)";
        case Kind::fileLocked:
            return "the file itself cannot be changed (it is read-only or locked), although its folder can be written to";
        case Kind::diskFull:
            return "the disk is full";
        case Kind::unknown:
            break;
    }

    return "the system refused the write";
}

juce::String SettingsFiles::whyNotWritten (const juce::File& file)
{
    return describe (findWriteObstacle (file));
}

juce::StringArray SettingsFiles::makeValuesInert (juce::PropertySet& store)
{
    juce::StringArray changed;
    const auto all = store.getAllProperties(); // a copy: the store changes below

    for (int i = 0; i < all.size(); ++i)
    {
        const auto& value = all.getAllValues()[i];

        if (const auto inert = SafeXmlText::makeInert (value); inert != value)
        {
            store.setValue (all.getAllKeys()[i], inert);
            changed.add (all.getAllKeys()[i]);
        }
    }

    return changed;
}

juce::File SettingsFiles::standInFolder()
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory)
        .getNonexistentChildFile ("settings-not-opened", {}, false);
}

bool SettingsFiles::isStandIn (const juce::PropertiesFile& store)
{
    return store.getFile().isAChildOf (standInFolder());
}

//==============================================================================
SettingsFiles::Opening SettingsFiles::prepareForOpening (juce::PropertiesFile::Options& options, const Wording& wording, juce::StringArray& notices)
{
    const auto file = options.getDefaultFile();
    removeStaleTemporaryFiles (file);

    // Not opened, nor moved: a folder, a pipe or a device is no file of ours.
    if (const auto notAFile = whyNotAFile (file); notAFile.isNotEmpty())
    {
        notices.add (wording.file + " " + file.getFullPathName() + " cannot be read: " + notAFile + ". It was left as it is, and the app started "
                     + wording.howStarted + "; " + wording.notSaved + " are not saved until it is removed or replaced by a file.");
        options.folderName = standInFolder().getFullPathName();
        options.doNotSave = true;
        return Opening::standIn;
    }

    const auto why = whyUnreadable (file);

    if (why.isEmpty())
        return Opening::asItWas;

    if (const auto aside = setAside (file); aside != juce::File())
    {
        notices.add (wording.file + " " + file.getFullPathName() + " was damaged (" + why + "). It was moved to "
                     + aside.getFileName() + " beside it, and the app started " + wording.howStarted + ".");
        return Opening::setAside;
    }

    notices.add (wording.file + " " + file.getFullPathName() + " is damaged (" + why + ") and could not be moved aside; it was left as it is, and "
                 + wording.notSaved + " are not saved until it is fixed.");
    options.folderName = standInFolder().getFullPathName();
    options.doNotSave = true;
    return Opening::standIn;
}

void SettingsFiles::disarmValues (juce::PropertySet& store, const juce::File& file, const Wording& wording, juce::StringArray& notices)
{
    const auto changed = makeValuesInert (store);

    if (changed.isEmpty())
        return;

    const auto copy = keepCopyAside (file);
    notices.add (wording.file + " " + file.getFullPathName() + " held text the app could not save again (in \""
                 + changed.joinIntoString ("\", \"") + "\"); a '<' in it was replaced."
                 + (copy != juce::File() ? " The file as it was is kept as " + copy.getFileName() + "." : juce::String()));
}
