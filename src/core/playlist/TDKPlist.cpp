/*
 * Wraps one playlist XML document. The constructor parses the file or starts a bare root, and
 * LoadList turns entry elements into TPList records. ClearList detaches the old entry elements as
 * spares that AddEntry refills in order, and Save serializes and writes the file. Flags gathered
 * on the way make the first save move the old file aside before overwriting it: loadFailed_ when
 * the file did not parse, damaged_ when an entry element would not read. Save moves it back if the
 * write then fails.
 */
#include "core/playlist/TDKPlist.h"

#include <cstdio>
#include <optional>

#include "core/base/Files.h"
#include "core/base/Text.h"
#include "core/config/XmlDocument.h"
#include "core/playlist/PathBytes.h"
#include "core/playlist/PlistValues.h"
#include "core/playlist/PlistXml.h"

namespace velmo {

namespace {

constexpr const char* kDeclaredEncoding = "GB2312";
constexpr const char* kRawPathAttribute = "RawPath";
constexpr const char* kCueTrackAttribute = "CueTrack";
constexpr const char* kCueStartAttribute = "CueStart";
constexpr const char* kCueEndAttribute = "CueEnd";

std::string AttributeOrEmpty(xmlNodePtr node, const char* name) {
    std::string scratch;
    return std::string(AttributeText(node, name, scratch).value_or(std::string_view()));
}

// The length and flag of an entry element, or false when the next load would have to
// drop the element: Ltime not a number, or Url not a flag. A missing Url reads as "0" (a
// local file).
bool ReadLengthAndFlag(xmlNodePtr node, double& ltime, std::string& url) {
    std::string scratch;
    // A missing Ltime reads as empty text and fails to parse, so an element without a length
    // counts as unreadable.
    std::optional<double> length =
        ParseLtime(AttributeText(node, "Ltime", scratch).value_or(std::string_view()));
    if (!length)
        return false;
    // scratch is reused here, since the Ltime text was already parsed. The flag is kept as written
    // ("True" stays "True"); it only has to parse.
    const std::string_view flag = AttributeText(node, "Url", scratch).value_or("0");
    if (!ParseUrlFlag(flag))
        return false;
    ltime = *length;
    url = flag;
    return true;
}

// The cue track an entry element names. Attributes that do not read (a file edited by
// hand) leave the entry playing its whole file.
TCueRange ReadCueRange(xmlNodePtr node) {
    std::string scratch;
    const std::optional<std::string_view> trackText =
        AttributeText(node, kCueTrackAttribute, scratch);
    const std::optional<int> track = trackText ? ParseInt(*trackText) : std::nullopt;
    if (!track || *track <= 0)
        return {};
    const std::optional<double> start =
        ParseLtime(AttributeText(node, kCueStartAttribute, scratch).value_or(""));
    if (!start || *start < 0)
        return {};
    TCueRange cue{*track, *start, -1};
    const std::optional<double> end =
        ParseLtime(AttributeText(node, kCueEndAttribute, scratch).value_or(""));
    // An end not after the start is dropped: CueTrack 3, CueStart 0.01, CueEnd 0.005 reads as
    // track 3 from 0.01 to the end of the file.
    if (end && *end > *start)
        cue.end = *end;
    return cue;
}

std::optional<TPList> ReadRecord(xmlNodePtr node) {
    TPList record;
    if (!ReadLengthAndFlag(node, record.Ltime, record.Url))
        return std::nullopt;
    record.Title = AttributeOrEmpty(node, "Title");
    record.Artist = AttributeOrEmpty(node, "Artist");
    record.Path = AttributeOrEmpty(node, "Path");
    // The exact bytes of a name XML cannot hold, unless the readable Path beside them was
    // changed by hand since: then that is what the user wants.
    std::string scratch;
    // A RawPath that fails to unescape, or whose display form differs from Path, is ignored and
    // Path stands.
    if (std::optional<std::string_view> raw = AttributeText(node, kRawPathAttribute, scratch)) {
        std::optional<std::string> bytes = UnescapePathBytes(*raw);
        if (bytes && DisplayPath(*bytes) == record.Path)
            record.Path = std::move(*bytes);
    }
    record.Cue = ReadCueRange(node);
    return record;
}

// The same test as ReadRecord's first step, so the elements it rejects are those LoadList skipped.
bool IsReadable(xmlNodePtr node) {
    double ltime = 0;
    std::string url;
    return ReadLengthAndFlag(node, ltime, url);
}

// `text` itself when XML can hold it, else a cleaned copy kept in `store`.
std::string_view XmlSafeView(std::string_view text, std::string& store) {
    if (IsXmlSafe(text))
        return text;
    store = XmlSafeText(text);
    return store;
}

bool IsElement(xmlNodePtr node) {
    return node->type == XML_ELEMENT_NODE;
}

// "A/B/LIST" is fine; an empty step ("", "A//B", "A/") is not.
bool HasEmptyStep(std::string_view path) {
    // "LIST" and "A/B/LIST" pass; "/A", "A/" and "A//B" fail.
    return path.empty() || path.front() == '/' || path.back() == '/' ||
           path.find("//") != std::string_view::npos;
}

}  // namespace

TDKPlist::TDKPlist(std::string fileName, std::string_view rootName)
    : fileName_(std::move(fileName)) {
    const FileRead file = ReadFile(fileName_);
    if (file.status == FileReadStatus::Unreadable) {
        loadFailed_ = true;
        lastError_ = file.error;
    } else if (file) {
        doc_.reset(ParseXmlMemory(file.bytes));
        // A parse with no document or no root counts as a failed load; the document is dropped and
        // replaced below.
        if (!doc_ || !xmlDocGetRootElement(doc_.get())) {
            doc_.reset();
            loadFailed_ = true;
            lastError_ = fileName_ + " 不是格式正确的 XML 文件";
        }
    }
    if (!doc_)
        NewDocument(rootName);
}

TDKPlist::~TDKPlist() {
    Save();
}

void TDKPlist::NewDocument(std::string_view rootName) {
    doc_.reset(xmlNewDoc(BAD_CAST "1.0"));
    xmlNodePtr root =
        xmlNewDocNode(doc_.get(), nullptr, BAD_CAST std::string(rootName).c_str(), nullptr);
    xmlDocSetRootElement(doc_.get(), root);
}

xmlNodePtr TDKPlist::ListElement(std::string_view listName) const {
    return FirstChildElement(xmlDocGetRootElement(doc_.get()), listName);
}

bool TDKPlist::LoadList(std::string_view listName) {
    xmlNodePtr list = ListElement(listName);
    if (!list)
        return true;
    // unreadable_ accumulates across calls; true means this list added none.
    const int before = unreadable_;
    for (xmlNodePtr child = list->children; child; child = child->next) {
        if (!IsElement(child))
            continue;
        if (std::optional<TPList> record = ReadRecord(child))
            records_.push_back(std::move(*record));
        else
            ++unreadable_;
    }
    return unreadable_ == before;
}

void TDKPlist::RemoveListChildren(std::string_view listName, bool keep) {
    xmlNodePtr list = ListElement(listName);
    if (!list)
        return;
    // Always takes the first child, since unlinking moves the next one up.
    while (xmlNodePtr child = list->children) {
        xmlUnlinkNode(child);
        // Owning the unlinked node frees it at the end of this iteration unless it is moved to
        // spare_. Text and comments are always freed.
        NodePtr node(child);
        if (!IsElement(child))
            continue;
        // An entry the loader could not read is still the user's: the save over it
        // keeps the old file aside.
        if (!IsReadable(child))
            damaged_ = true;
        // The entries written next take over these elements.
        if (keep)
            spare_.push_back(std::move(node));
    }
}

void TDKPlist::ClearList(std::string_view listName) {
    RemoveListChildren(listName, true);
    modified_ = true;
}

void TDKPlist::ForgetList(std::string_view listName) {
    RemoveListChildren(listName, false);
    // Spares left from an earlier ClearList are freed as well, and the reuse cursor restarts.
    spare_.clear();
    nextSpare_ = 0;
}

xmlNodePtr TDKPlist::TakeSpareElement(const std::string& name) {
    while (nextSpare_ < spare_.size()) {
        // The cursor only moves forward. A spare that cannot be reused is freed at once, and one
        // taken leaves a null slot.
        NodePtr& spare = spare_[nextSpare_++];
        if (PrepareForReuse(spare.get(), name.c_str()))
            return spare.release();
        spare.reset();
    }
    return nullptr;
}

bool TDKPlist::AddEntry(std::string_view elementPath, std::string_view title, double ltime,
                        std::string_view fileName, std::string_view urlText,
                        std::string_view artist, const TCueRange& cue) {
    if (HasEmptyStep(elementPath))
        return false;
    xmlNodePtr node = xmlDocGetRootElement(doc_.get());
    std::string step;
    for (;;) {
        const std::size_t slash = elementPath.find('/');
        step.assign(elementPath.substr(0, slash));
        // Trace "PlayerList/LIST": "PlayerList" is found or created as a child. Then the view
        // becomes "LIST", which has no slash and stays in step as the entry's name.
        if (slash == std::string_view::npos)
            break;
        xmlNodePtr child = FirstChildElement(node, step);
        if (!child)
            child = xmlNewChild(node, nullptr, BAD_CAST step.c_str(), nullptr);
        node = child;
        elementPath.remove_prefix(slash + 1);
    }
    xmlNodePtr entry = TakeSpareElement(step);
    if (!entry)
        entry = xmlNewDocNode(doc_.get(), nullptr, BAD_CAST step.c_str(), nullptr);
    if (!entry)
        return false;
    xmlAddChild(node, entry);
    const std::string ltimeText = FormatLtime(ltime);
    // A name whose bytes XML cannot carry is written readable in Path and exact in RawPath.
    const bool exact = PathFitsXml(fileName);
    const std::string shownPath = exact ? std::string() : DisplayPath(fileName);
    const std::string rawPath = exact ? std::string() : EscapePathBytes(fileName);
    std::string safe[3];
    TEntryAttribute attributes[9] = {
        {"Path", exact ? fileName : std::string_view(shownPath)},
        {"Title", XmlSafeView(title, safe[0])},
        {"Artist", XmlSafeView(artist, safe[1])},
        {"Url", XmlSafeView(urlText, safe[2])},
        {"Ltime", ltimeText},
    };
    int count = 5;
    if (!exact)
        attributes[count++] = {kRawPathAttribute, rawPath};
    // cueText, safe and rawPath must live until SetEntryAttributes has copied their values.
    std::string cueText[3];
    if (cue.track > 0) {
        cueText[0] = std::to_string(cue.track);
        cueText[1] = FormatLtime(cue.start);
        attributes[count++] = {kCueTrackAttribute, cueText[0]};
        attributes[count++] = {kCueStartAttribute, cueText[1]};
        if (cue.end >= 0) {
            cueText[2] = FormatLtime(cue.end);
            attributes[count++] = {kCueEndAttribute, cueText[2]};
        }
    }
    SetEntryAttributes(entry, attributes, count);
    modified_ = true;
    return true;
}

const TPList* TDKPlist::Entry(int index) const {
    return index >= 0 && index < EntryCount() ? &records_[index] : nullptr;
}

std::string TDKPlist::Serialize() const {
    return SerializeXml(doc_.get(), kDeclaredEncoding);
}

bool TDKPlist::KeepDamagedFileAside() {
    // Nothing to protect, after a clean load or with no file on disk, counts as success.
    if (!(loadFailed_ || damaged_) || !FileExists(fileName_))
        return true;
    std::optional<std::string> aside = KeepAside(fileName_);
    if (!aside) {
        lastError_ = "无法另存损坏的播放列表 " + fileName_ + "，不覆盖它";
        return false;
    }
    keptAside_ = *aside;
    return true;
}

bool TDKPlist::Save() {
    if (!modified_ || fileName_.empty())
        return true;
    const std::string bytes = Serialize();
    if (bytes.empty()) {
        lastError_ = "无法生成播放列表 " + fileName_ + " 的内容";
        return false;
    }
    // Remembered so that a failed write can tell whether this call moved the file aside.
    const std::string previousAside = keptAside_;
    if (!KeepDamagedFileAside())
        return false;
    WriteResult written = AtomicWriteFile(fileName_, bytes);
    if (!written) {
        lastError_ = written.error;
        // Put a file just moved aside back where the user expects it.
        if (keptAside_ != previousAside) {
            std::rename(keptAside_.c_str(), fileName_.c_str());
            keptAside_ = previousAside;
        }
        return false;
    }
    // Success clears the damage flags, so later saves overwrite without moving the file again.
    modified_ = false;
    loadFailed_ = false;
    damaged_ = false;
    lastError_.clear();
    return true;
}

}  // namespace velmo
