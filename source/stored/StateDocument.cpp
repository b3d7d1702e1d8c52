#include "stored/StateDocument.h"

#include "stored/SafeXmlText.h"
#include "stored/StoredText.h"

#include <algorithm>
#include <iterator>

namespace
{
constexpr juce::uint32 binaryXmlMagic = 0x21324356;
constexpr int binaryXmlHeaderSize = 8;

// The wrapper keeps the state base64-encoded (a third larger) in its settings
// file, beside the rest: a state this size still leaves that file well inside
// the guard's limit, so that a state once taken never gets the file refused.
constexpr size_t maxStateTextBytes = SafeXmlText::maxBytes / 2;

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

/** Leaves out what a value tree cannot hold: text and CDATA between elements. */
void removeTextElements (juce::XmlElement& element)
{
    element.deleteAllTextElements();

    for (auto* child : element.getChildIterator())
        removeTextElements (*child);
}
} // namespace

//==============================================================================
juce::String StateDocument::instrumentAttribute (int trackIndex) { return "inst" + juce::String (trackIndex); }
juce::String StateDocument::noteAttribute (int trackIndex) { return "note" + juce::String (trackIndex); }

bool StateDocument::isSavedWithoutNotes (const std::optional<int> (&notes)[Tracks::count])
{
    const auto readsAsNote = [] (const std::optional<int>& note)
    { return note.has_value(); };
    const auto isAboveZero = [] (const std::optional<int>& note)
    { return note.value_or (0) > 0; };

    return ! std::all_of (std::begin (notes), std::end (notes), readsAsNote)
           && std::none_of (std::begin (notes), std::end (notes), isAboveZero);
}

//==============================================================================
std::unique_ptr<juce::XmlElement> StateDocument::read (const void* data, int sizeInBytes, juce::String& whyNot)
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

    if (const auto unsafe = SafeXmlText::whyUnsafe (text.getData(), text.getSize()); unsafe.isNotEmpty())
    {
        whyNot = "its text is not readable XML (" + unsafe + ")";
        return {};
    }

    auto xml = juce::parseXML (text.toString());

    if (xml == nullptr)
        whyNot = "its text is not readable XML";
    else if (! xml->getTagName().equalsIgnoreCase (JucePlugin_Name))
        whyNot = "it belongs to another program (" + xml->getTagName() + ")";
    else
        return xml;

    return {};
}

juce::String StateDocument::whyNotRestorable (const void* data, int sizeInBytes)
{
    juce::String whyNot;
    read (data, sizeInBytes, whyNot);
    return whyNot;
}

//==============================================================================
juce::ValueTree StateDocument::restorableTree (juce::XmlElement& document, const juce::AudioProcessorValueTreeState& parameters)
{
    removeTextElements (document);

    for (auto* child : document.getChildWithTagNameIterator ("PARAM"))
        if (child->hasAttribute ("value") && ! StoredText::isUsableParameterValue (child->getStringAttribute ("value")))
            if (const auto* current = parameters.getRawParameterValue (child->getStringAttribute ("id")))
                child->setAttribute ("value", (double) current->load());

    // Leaving the element out would not keep the value: JUCE gives a parameter
    // missing from a restored tree its default.
    return juce::ValueTree::fromXml (document);
}
