#include "core/playlist/TDKPlist.h"

#include <cstdio>
#include <optional>

#include "core/base/Files.h"
#include "core/base/Text.h"
#include "core/config/XmlDocument.h"
#include "core/playlist/PlistValues.h"

namespace velmo {

namespace {

constexpr const char* kDeclaredEncoding = "GB2312";

// One entry element as a record, or nullopt when the next load would have to drop it.
// Missing Path, Title or Artist read as empty; a missing Url as "0" (a local file).
std::optional<TPList> ReadRecord(xmlNodePtr node) {
    std::optional<double> ltime = ParseLtime(Attribute(node, "Ltime").value_or(""));
    if (!ltime)
        return std::nullopt;
    TPList record;
    record.Url = Attribute(node, "Url").value_or("0");
    if (!ParseUrlFlag(record.Url))
        return std::nullopt;
    record.Title = Attribute(node, "Title").value_or("");
    record.Artist = Attribute(node, "Artist").value_or("");
    record.Path = Attribute(node, "Path").value_or("");
    record.Ltime = *ltime;
    return record;
}

bool IsElement(xmlNodePtr node) {
    return node->type == XML_ELEMENT_NODE;
}

}  // namespace

TDKPlist::TDKPlist(std::string fileName, std::string_view rootName)
    : fileName_(std::move(fileName)) {
    if (FileExists(fileName_)) {
        doc_.reset(ParseXmlFile(fileName_));
        if (!doc_ || !xmlDocGetRootElement(doc_.get())) {
            doc_.reset();
            loadFailed_ = true;
            lastError_ = fileName_ + " is not a readable XML file";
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

void TDKPlist::ClearList(std::string_view listName) {
    if (xmlNodePtr list = ListElement(listName)) {
        while (xmlNodePtr child = list->children) {
            // An entry the loader could not read is still the user's: the save over it
            // keeps the old file aside.
            if (IsElement(child) && !ReadRecord(child))
                damaged_ = true;
            xmlUnlinkNode(child);
            xmlFreeNode(child);
        }
    }
    modified_ = true;
}

bool TDKPlist::AddEntry(std::string_view elementPath, std::string_view title, double ltime,
                        std::string_view fileName, std::string_view urlText,
                        std::string_view artist) {
    const std::vector<std::string> steps = Split(elementPath, '/');
    for (const std::string& step : steps) {
        if (step.empty())
            return false;
    }
    xmlNodePtr node = xmlDocGetRootElement(doc_.get());
    for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
        xmlNodePtr child = FirstChildElement(node, steps[i]);
        if (!child)
            child = xmlNewChild(node, nullptr, BAD_CAST steps[i].c_str(), nullptr);
        node = child;
    }
    xmlNodePtr entry = xmlNewChild(node, nullptr, BAD_CAST steps.back().c_str(), nullptr);
    if (!entry)
        return false;
    SetAttribute(entry, "Path", XmlSafeText(fileName));
    SetAttribute(entry, "Title", XmlSafeText(title));
    SetAttribute(entry, "Artist", XmlSafeText(artist));
    SetAttribute(entry, "Url", XmlSafeText(urlText));
    SetAttribute(entry, "Ltime", FormatLtime(ltime));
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
    if (!(loadFailed_ || damaged_) || !FileExists(fileName_))
        return true;
    std::optional<std::string> aside = KeepAside(fileName_);
    if (!aside) {
        lastError_ = "cannot keep the damaged playlist " + fileName_ + " aside; not overwriting it";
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
        lastError_ = "cannot serialise the playlist " + fileName_;
        return false;
    }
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
    modified_ = false;
    loadFailed_ = false;
    damaged_ = false;
    lastError_.clear();
    return true;
}

}  // namespace velmo
