#include "core/UntrustedXml.h"

#include "core/StrictUtf8.h"

#include <expat.h>

#include <cstring>
#include <string>
#include <unordered_map>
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

        const auto* tag = b.identifierFor (name);

        if (tag == nullptr)
            return;

        if ((int) b.open.size() >= UntrustedXml::maxDepth || ++b.numElements > UntrustedXml::maxElements)
        {
            b.refuse();
            return;
        }

        b.flushText();
        auto element = std::make_unique<juce::XmlElement> (*tag);

        for (int i = 0; attributes[i] != nullptr; i += 2)
        {
            if (i / 2 >= UntrustedXml::maxAttributesPerElement)
            {
                b.refuse();
                return;
            }

            const auto* attributeName = b.identifierFor (attributes[i]);

            if (attributeName == nullptr)
                return;

            element->setAttribute (*attributeName, juce::String::fromUTF8 (attributes[i + 1]));
        }

        b.open.push_back ({ std::move (element), {} });
    }

    static void XMLCALL endElement (void* userData, const XML_Char*)
    {
        auto& b = self (userData);

        if (b.refused || b.open.empty())
            return;

        b.flushText();

        // JUCE appends a child by walking the list of its siblings; prepended
        // last to first, a long list of children costs no more than a short one.
        auto closed = std::move (b.open.back());
        b.open.pop_back();

        for (auto child = closed.children.rbegin(); child != closed.children.rend(); ++child)
            closed.element->prependChildElement (child->release());

        if (b.open.empty())
            b.root = std::move (closed.element);
        else
            b.open.back().children.push_back (std::move (closed.element));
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

    // The name's identifier, made once per document; null (and the document
    // refused) for a name that is no XML name or one too many. Counted before
    // JUCE's global pool sees the name.
    const juce::Identifier* identifierFor (const XML_Char* name)
    {
        if (const auto found = names.find (name); found != names.end())
            return &found->second;

        const auto text = juce::String::fromUTF8 (name);

        if (names.size() >= (size_t) UntrustedXml::maxDistinctNames || ! juce::XmlElement::isValidXmlName (text))
        {
            refuse();
            return nullptr;
        }

        return &names.emplace (name, juce::Identifier (text)).first->second;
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
                open.back().children.emplace_back (juce::XmlElement::createTextElement (content));
        }
    }

    XML_Parser parser;
    // An open element and the children it will get when it closes.
    struct OpenElement
    {
        std::unique_ptr<juce::XmlElement> element;
        std::vector<std::unique_ptr<juce::XmlElement>> children;
    };

    std::unique_ptr<juce::XmlElement> root;
    std::vector<OpenElement> open;
    std::string text;
    std::unordered_map<std::string, juce::Identifier> names;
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
