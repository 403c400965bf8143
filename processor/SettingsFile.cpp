#include "processor/SettingsFile.h"

#include "processor/DocumentText.h"
#include "processor/FileWriter.h"

namespace
{
// The framework's names, so a file written by either reads in the other.
constexpr const char* kFileTag = "PROPERTIES";
constexpr const char* kValueTag = "VALUE";
constexpr const char* kNameAttribute = "name";
constexpr const char* kValueAttribute = "val";
} // namespace

SettingsFile::SettingsFile(const juce::File& fileToSave, const juce::XmlElement* document, int millisecondsBetween,
                           bool ignoreCaseOfKeyNames)
    : juce::PropertySet(ignoreCaseOfKeyNames), file(fileToSave), millisecondsBeforeSaving(millisecondsBetween)
{
    if (document == nullptr || !document->hasTagName(kFileTag))
        return;
    // As the framework reads it: a value held as an element is kept as that element's text.
    for (const auto* value : document->getChildWithTagNameIterator(kValueTag))
    {
        const auto name = value->getStringAttribute(kNameAttribute);
        if (name.isEmpty())
            continue;
        const auto* child = value->getFirstChildElement();
        getAllProperties().set(name, child != nullptr
                                         ? child->toString(juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                         : value->getStringAttribute(kValueAttribute));
    }
}

SettingsFile::~SettingsFile()
{
    stopTimer();
    saveIfNeeded();
}

bool SettingsFile::needsToBeSaved() const
{
    const juce::ScopedLock held(getLock());
    return needsWriting;
}

bool SettingsFile::saveIfNeeded()
{
    const juce::ScopedLock held(getLock());
    return !needsWriting || save();
}

void SettingsFile::propertyChanged()
{
    const juce::ScopedLock held(getLock());
    needsWriting = true;
    if (millisecondsBeforeSaving > 0)
        startTimer(millisecondsBeforeSaving);
    else if (millisecondsBeforeSaving == 0)
        save();
}

void SettingsFile::timerCallback()
{
    stopTimer();
    saveIfNeeded();
}

bool SettingsFile::save()
{
    const juce::ScopedLock held(getLock());
    if (file == juce::File() || file.isDirectory() || !file.getParentDirectory().createDirectory())
        return false;

    // Every value as an attribute: none of ours holds a document, and one read from an element
    // comes back as the same text.
    const auto& values = getAllProperties();
    // A value of ours added to a file that another program filled with values.
    if (values.size() > kMostValues)
        return false;
    juce::XmlElement document(kFileTag);
    for (int i = 0; i < values.size(); ++i)
    {
        auto* value = document.createNewChildElement(kValueTag);
        value->setAttribute(kNameAttribute, values.getAllKeys()[i]);
        value->setAttribute(kValueAttribute, values.getAllValues()[i]);
    }
    // A value read from the file can be written back longer (quotes and the like become
    // references); a text the next start would not read leaves the file as it was.
    const auto text = DocumentText::fileText(document, static_cast<size_t>(kLargestFile));
    if (!text || !FileWriter::replace(file, *text))
        return false;
    needsWriting = false;
    return true;
}
