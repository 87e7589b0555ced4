#pragma once
// The playlist file: an XML document whose root holds a list element ("PlayerList") of
// entry elements ("LIST") with the attributes Path, Title, Artist, Url and Ltime. It is
// opened for one load or one save and closed again; closing saves when something was
// written.
//
// It never destroys what it could not read. A file that is not well-formed, or whose list
// holds entries that cannot be read, is kept aside as "<name>.bad-<yyyymmdd-hhmmss>"
// before the first save over it; the entries that can be read are still read. Saving
// goes through a temporary file, so a failed save leaves the old file as it was.

#include <libxml/tree.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmo {

// Where a cue sheet's track lies in its file (see TDDPlaylistItem::CueTrack). Written as
// attributes after the usual ones only for such a track, so that a reader that knows
// nothing of them still finds a whole entry (the file, the track's title and length).
struct TCueRange {
    int track = 0;  // 0: the entry plays its whole file
    double start = 0;
    double end = -1;  // < 0: to the end of the file
};

// One entry element as read.
struct TPList {
    std::string Title;
    std::string Artist;
    std::string Path;
    std::string Url;   // "0"/"1" as written; ParseUrlFlag reads it
    double Ltime = 0;  // length in days
    TCueRange Cue;
};

class TDKPlist {
  public:
    // Loads `fileName` when it exists; otherwise starts a document whose only element is
    // a root named `rootName`. Either way the document declares "GB2312".
    TDKPlist(std::string fileName, std::string_view rootName);
    // Saves when modified. A failure here cannot be reported: callers that must know call
    // Save() first.
    ~TDKPlist();
    TDKPlist(const TDKPlist&) = delete;
    TDKPlist& operator=(const TDKPlist&) = delete;

    // Appends a record for every child element of the root's first `listName` element.
    // An element whose Ltime is not a number or whose Url is not a flag is skipped and
    // counted in UnreadableCount(); false when that happened.
    bool LoadList(std::string_view listName);
    // Removes every child of the root's first `listName` element and marks the document
    // modified (also when there is no such element).
    void ClearList(std::string_view listName);
    // Frees the root's first `listName` element's children once their records are taken,
    // without marking the document modified; an entry that could not be read still has
    // the file kept aside before the next save. A store that lives on keeps only what
    // surrounds the list, and each save writes the list afresh.
    void ForgetList(std::string_view listName);
    // Resolves `elementPath` ("PlayerList/LIST": every step but the last is found or
    // created, the last is always appended) and sets Path, Title, Artist, Url and Ltime,
    // in that order, then the cue track's CueTrack, CueStart and CueEnd when `cue` names
    // one. False when the path has an empty step.
    bool AddEntry(std::string_view elementPath, std::string_view title, double ltime,
                  std::string_view fileName, std::string_view urlText, std::string_view artist,
                  const TCueRange& cue = {});

    int EntryCount() const { return static_cast<int>(records_.size()); }
    // The record at `index`, or nullptr.
    const TPList* Entry(int index) const;
    // Hands all records over to the caller; EntryCount is 0 afterwards.
    std::vector<TPList> TakeEntries() { return std::exchange(records_, {}); }

    // Writes the file when modified; false (old file untouched) on failure, see LastError.
    bool Save();

    bool Modified() const { return modified_; }
    const std::string& FileName() const { return fileName_; }
    // The file existed but could not be read as XML.
    bool LoadFailed() const { return loadFailed_; }
    // Entry elements LoadList could not read.
    int UnreadableCount() const { return unreadable_; }
    // Where the last save moved a damaged file, or empty.
    const std::string& KeptAsidePath() const { return keptAside_; }
    const std::string& LastError() const { return lastError_; }

    // The document as it would be written.
    std::string Serialize() const;

  private:
    struct DocFree {
        void operator()(xmlDocPtr d) const { xmlFreeDoc(d); }
    };
    struct NodeFree {
        void operator()(xmlNodePtr n) const { xmlFreeNode(n); }
    };
    using NodePtr = std::unique_ptr<xmlNode, NodeFree>;
    void NewDocument(std::string_view rootName);
    xmlNodePtr ListElement(std::string_view listName) const;
    bool KeepDamagedFileAside();
    xmlNodePtr TakeSpareElement(const std::string& name);
    // Unlinks the list's children; elements go to spare_ when `keep`, else are freed.
    void RemoveListChildren(std::string_view listName, bool keep);

    std::string fileName_;
    std::unique_ptr<xmlDoc, DocFree> doc_;
    // Entry elements taken out by ClearList, reused in order by AddEntry. Declared after
    // doc_ so that they are freed first: their names live in the document's dictionary.
    std::vector<NodePtr> spare_;
    std::size_t nextSpare_ = 0;
    std::vector<TPList> records_;
    bool modified_ = false;
    bool loadFailed_ = false;
    // The file holds something the next save would drop: keep it aside first.
    bool damaged_ = false;
    int unreadable_ = 0;
    std::string keptAside_;
    std::string lastError_;
};

}  // namespace velmo
