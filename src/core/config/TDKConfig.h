#pragma once
// The settings file: one small XML document addressed by element paths below a root plus
// an attribute name. It is opened for a moment, read or written, and closed; closing
// saves it when something was written.
//
// Unlike a plain DOM store it never destroys a file it could not read: such a file is
// left untouched while reading, all reads give their defaults, and before the first save
// over it the file is kept aside as "<name>.bad-<yyyymmdd-hhmmss>". A symbolic link to
// the file stays a link: the file it names is read, kept aside and replaced.

#include <libxml/tree.h>

#include <memory>
#include <string>
#include <string_view>

namespace velmo {

class TDKConfig {
  public:
    // Loads `fileName` when it exists; otherwise starts an empty document whose root is
    // `rootName` (nothing is written yet).
    TDKConfig(std::string fileName, std::string_view rootName);
    // Saves (when modified) and releases the document.
    ~TDKConfig();
    TDKConfig(const TDKConfig&) = delete;
    TDKConfig& operator=(const TDKConfig&) = delete;

    // Walks `path` ("A/B/C") from the root, each step taking the first child element of
    // that exact name. A missing step gives nullptr, or with `create` a new last child.
    xmlNodePtr FindNode(std::string_view path, bool create);

    std::string ReadString(std::string_view path, std::string_view attr, std::string_view def);
    int ReadInteger(std::string_view path, std::string_view attr, int def);
    void WriteString(std::string_view path, std::string_view attr, std::string_view value);
    void WriteInteger(std::string_view path, std::string_view attr, int value);

    // Writes the file when modified. Returns false (and keeps the old file) on failure.
    bool Save();

    bool Modified() const { return modified_; }
    const std::string& FileName() const { return fileName_; }
    // The file existed but could not be read (a folder, no permission) or was not
    // well-formed XML; LastError says which.
    bool LoadFailed() const { return loadFailed_; }
    // Where a damaged file was moved by the last save, or empty.
    const std::string& KeptAsidePath() const { return keptAside_; }
    const std::string& LastError() const { return lastError_; }

    // The document as it would be written (declaration "GB2312", indented).
    std::string Serialize() const;

  private:
    struct DocFree {
        void operator()(xmlDocPtr d) const { xmlFreeDoc(d); }
    };
    void NewDocument(std::string_view rootName);

    std::string fileName_;
    std::unique_ptr<xmlDoc, DocFree> doc_;
    bool modified_ = false;
    bool loadFailed_ = false;
    std::string keptAside_;
    std::string lastError_;
};

}  // namespace velmo
