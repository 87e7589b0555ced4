#pragma once
// Reading the small XML texts the product web server sends (the random-music list, the
// update description) element by element. Server text is never trusted with the network
// or with entity expansion, and a sloppy text is read as far as it makes sense.

#include <memory>
#include <string>
#include <string_view>

struct _xmlTextReader;

namespace velmo {

class ServerXmlReader {
  public:
    explicit ServerXmlReader(std::string_view xml);
    ~ServerXmlReader();
    ServerXmlReader(const ServerXmlReader&) = delete;
    ServerXmlReader& operator=(const ServerXmlReader&) = delete;

    // Moves to the next start or empty element (end tags, text and comments are passed
    // over). False at the end of the text, where it is damaged beyond reading, or when
    // the text was empty or too large to read.
    bool NextElement();
    // The current element's local name in lower case.
    std::string Name() const;
    // The value of an attribute of the current element; empty when it has none.
    std::string Attribute(const char* name) const;

  private:
    struct ReaderFree {
        void operator()(_xmlTextReader* reader) const;
    };
    std::unique_ptr<_xmlTextReader, ReaderFree> reader_;
};

}  // namespace velmo
