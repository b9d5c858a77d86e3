#include "core/UntrustedXml.h"

#include "core/StrictUtf8.h"

#include <expat.h>

#include <cstring>
#include <vector>

namespace
{
// Builds the element tree from expat's callbacks and stops expat at the first
// thing a state or settings document never holds.
class TreeBuilder
{
public:
    explicit TreeBuilder (XML_Parser p) : parser (p)
    {
        XML_SetUserData (parser, this);
        XML_SetElementHandler (parser, startElement, endElement);
        XML_SetCharacterDataHandler (parser, characterData);
        // No DTD at all: no entities to expand, nothing external to fetch.
        XML_SetStartDoctypeDeclHandler (parser, startDoctype);
        XML_SetEntityDeclHandler (parser, entityDecl);
        XML_SetParamEntityParsing (parser, XML_PARAM_ENTITY_PARSING_NEVER);
    }

    std::unique_ptr<juce::XmlElement> takeRoot()
    {
        return refused ? nullptr : std::move (root);
    }

private:
    static TreeBuilder& self (void* userData) { return *static_cast<TreeBuilder*> (userData); }

    void refuse()
    {
        refused = true;
        XML_StopParser (parser, XML_FALSE);
    }

    static void XMLCALL startElement (void* userData, const XML_Char* name, const XML_Char** attributes)
    {
        auto& b = self (userData);

        if (b.refused)
            return;

        const auto tag = juce::String::fromUTF8 (name);

        if ((int) b.open.size() >= UntrustedXml::maxDepth || ++b.numElements > UntrustedXml::maxElements
            || ! juce::XmlElement::isValidXmlName (tag))
        {
            b.refuse();
            return;
        }

        b.flushText();
        auto element = std::make_unique<juce::XmlElement> (tag);

        for (int i = 0; attributes[i] != nullptr; i += 2)
        {
            const auto attributeName = juce::String::fromUTF8 (attributes[i]);

            if (i / 2 >= UntrustedXml::maxAttributesPerElement || ! juce::XmlElement::isValidXmlName (attributeName))
            {
                b.refuse();
                return;
            }

            element->setAttribute (attributeName, juce::String::fromUTF8 (attributes[i + 1]));
        }

        auto* raw = element.get();

        if (b.open.empty())
            b.root = std::move (element);
        else
            b.open.back()->addChildElement (element.release());

        b.open.push_back (raw);
    }

    static void XMLCALL endElement (void* userData, const XML_Char*)
    {
        auto& b = self (userData);

        if (b.refused || b.open.empty())
            return;

        b.flushText();
        b.open.pop_back();
    }

    static void XMLCALL characterData (void* userData, const XML_Char* text, int length)
    {
        auto& b = self (userData);

        if (! b.refused && ! b.open.empty() && length > 0)
            b.text.append (text, (size_t) length);
    }

    static void XMLCALL startDoctype (void* userData, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        self (userData).refuse();
    }

    static void XMLCALL entityDecl (void* userData, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                    const XML_Char*, const XML_Char*, const XML_Char*)
    {
        self (userData).refuse();
    }

    // Text between elements, kept as JUCE's reader keeps it: blank runs are dropped.
    void flushText()
    {
        if (text.empty())
            return;

        const auto content = juce::String::fromUTF8 (text.data(), (int) text.size());
        text.clear();

        if (! open.empty() && content.trim().isNotEmpty())
        {
            if (++numElements > UntrustedXml::maxElements)
                refuse();
            else
                open.back()->addChildElement (juce::XmlElement::createTextElement (content));
        }
    }

    XML_Parser parser;
    std::unique_ptr<juce::XmlElement> root;
    std::vector<juce::XmlElement*> open;
    std::string text;
    int numElements = 0;
    bool refused = false;
};
} // namespace

std::unique_ptr<juce::XmlElement> UntrustedXml::parse (const void* data, size_t numBytes)
{
    const auto* bytes = static_cast<const char*> (data);

    if (bytes == nullptr || numBytes == 0 || numBytes > maxDocumentBytes || ! StrictUtf8::isValid (bytes, numBytes))
        return nullptr;

    // The declared encoding is overridden: the bytes were checked as UTF-8.
    auto* parser = XML_ParserCreate ("UTF-8");

    if (parser == nullptr)
        return nullptr;

    std::unique_ptr<juce::XmlElement> result;

    {
        TreeBuilder builder (parser);

        if (XML_Parse (parser, bytes, (int) numBytes, XML_TRUE) == XML_STATUS_OK)
            result = builder.takeRoot();
    }

    XML_ParserFree (parser);
    return result;
}

std::unique_ptr<juce::XmlElement> UntrustedXml::parse (const juce::String& text)
{
    const auto* bytes = text.toRawUTF8();
    return parse (bytes, std::strlen (bytes));
}

std::unique_ptr<juce::XmlElement> UntrustedXml::parseFile (const juce::File& file)
{
    juce::FileInputStream in (file);

    if (! in.openedOk())
        return nullptr;

    // Never sized from what the file claims: at most one byte past the cap.
    juce::MemoryBlock bytes (maxDocumentBytes + 1);
    size_t numRead = 0;

    while (numRead < bytes.getSize())
    {
        const auto n = in.read (static_cast<char*> (bytes.getData()) + numRead, (int) (bytes.getSize() - numRead));

        if (n <= 0)
            break;

        numRead += (size_t) n;
    }

    return numRead > maxDocumentBytes ? nullptr : parse (bytes.getData(), numRead);
}
