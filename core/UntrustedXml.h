#pragma once

#include <juce_core/juce_core.h>

/** The one reader for XML documents from outside: host chunks, clipboard
    text, preset entries and the settings file. JUCE's own XML, UTF-8 and
    text code trusts what it reads, so outside bytes never reach it: a
    document is capped in size, must be strict UTF-8, and is parsed by expat
    with every DTD refused and nesting and attributes bounded. What passes is
    handed on as the juce::XmlElement the rest of the code uses.
*/
struct UntrustedXml
{
    /** A state document is a few kilobytes. */
    static constexpr size_t maxDocumentBytes = 1 << 20;
    static constexpr int maxDepth = 32;
    static constexpr int maxAttributesPerElement = 128;
    static constexpr int maxElements = 10000;
    /** Distinct element and attribute names in one document. Each becomes a
        juce::Identifier in JUCE's global sorted pool, where every new name
        costs a search and an insert: many thousands freeze the reader. Our
        own documents use a few dozen. */
    static constexpr int maxDistinctNames = 512;

    /** The document element, or null when the bytes are refused or are not
        a well-formed document. */
    static std::unique_ptr<juce::XmlElement> parse (const void* data, size_t numBytes);

    /** The same for text; a juce::String built from outside bytes is checked
        byte for byte like any other. */
    static std::unique_ptr<juce::XmlElement> parse (const juce::String& text);

    /** Reads at most maxDocumentBytes + 1 bytes of the file and parses them;
        a larger file is refused. */
    static std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file);
};
