/*
 * Keeps the settings as a libxml2 document. The constructor loads the file or creates an empty
 * document, and FindNode resolves element paths for the read and write methods. Writes set a
 * modified flag, and Save, also called by the destructor, writes the whole document back with
 * AtomicWriteFile. When a file failed to load, Save keeps it aside before the first write over it.
 */
#include "core/config/TDKConfig.h"

#include "core/base/Files.h"
#include "core/base/Text.h"
#include "core/config/XmlDocument.h"

namespace velmo {

TDKConfig::TDKConfig(std::string fileName, std::string_view rootName)
    : fileName_(std::move(fileName)) {
    // A missing file is neither Unreadable nor a successful read. It leaves loadFailed_ false and
    // falls through to a fresh document.
    const FileRead file = ReadFile(fileName_);
    if (file.status == FileReadStatus::Unreadable) {
        loadFailed_ = true;
        lastError_ = file.error;
    } else if (file) {
        doc_.reset(ParseXmlMemory(file.bytes));
        // A parse that yields a document without a root element also counts as malformed.
        if (!doc_ || !xmlDocGetRootElement(doc_.get())) {
            doc_.reset();
            loadFailed_ = true;
            lastError_ = fileName_ + " 不是格式正确的 XML 文件";
        }
    }
    // Every failed or missing load ends with an empty root element, so FindNode has a root to
    // start from.
    if (!doc_)
        NewDocument(rootName);
}

TDKConfig::~TDKConfig() {
    // The result of Save is ignored here. A caller that needs to know whether the save worked
    // calls Save itself first.
    Save();
}

void TDKConfig::NewDocument(std::string_view rootName) {
    doc_.reset(xmlNewDoc(BAD_CAST "1.0"));
    xmlNodePtr root =
        xmlNewDocNode(doc_.get(), nullptr, BAD_CAST std::string(rootName).c_str(), nullptr);
    xmlDocSetRootElement(doc_.get(), root);
}

xmlNodePtr TDKConfig::FindNode(std::string_view path, bool create) {
    xmlNodePtr node = xmlDocGetRootElement(doc_.get());
    if (!node)
        return nullptr;
    // Example: "Window/PLAY" walks from the root to its first Window child, then to that element's
    // first PLAY child.
    for (const std::string& step : Split(path, '/')) {
        xmlNodePtr child = FirstChildElement(node, step);
        if (!child) {
            if (!create)
                return nullptr;
            child = xmlNewChild(node, nullptr, BAD_CAST step.c_str(), nullptr);
            if (!child)
                return nullptr;
        }
        node = child;
    }
    return node;
}

std::string TDKConfig::ReadString(std::string_view path, std::string_view attr,
                                  std::string_view def) {
    xmlNodePtr node = FindNode(path, false);
    if (!node)
        return std::string(def);
    // With no attribute name, the element's text is returned even when it is empty; the default
    // applies only when the element is missing.
    if (attr.empty())
        return NodeText(node);
    std::optional<std::string> value = Attribute(node, attr);
    // An attribute that is present but empty counts as missing and gives the default.
    if (!value || value->empty())
        return std::string(def);
    return *value;
}

int TDKConfig::ReadInteger(std::string_view path, std::string_view attr, int def) {
    // The default travels as text, so a missing entry and text that is not a number both end as
    // def.
    return StrToIntDef(ReadString(path, attr, std::to_string(def)), def);
}

void TDKConfig::WriteString(std::string_view path, std::string_view attr, std::string_view value) {
    xmlNodePtr node = FindNode(path, true);
    if (!node)
        return;
    if (attr.empty())
        SetNodeText(node, value);
    else
        SetAttribute(node, attr, value);
    // The flag is set on every write, even one that stores an unchanged value, so the next Save
    // writes the file.
    modified_ = true;
}

void TDKConfig::WriteInteger(std::string_view path, std::string_view attr, int value) {
    WriteString(path, attr, std::to_string(value));
}

std::string TDKConfig::Serialize() const {
    return SerializeXml(doc_.get(), "GB2312");
}

bool TDKConfig::Save() {
    // When nothing was written, or there is no file name, there is nothing to save, and this
    // counts as success.
    if (!modified_ || fileName_.empty())
        return true;
    // Only a file can be kept aside; a folder in its place is left alone (and the write
    // below refuses to replace it).
    if (loadFailed_ && FileExists(fileName_)) {
        // If moving the old file aside fails, nothing is written, so the unreadable file is not
        // overwritten.
        std::optional<std::string> aside = KeepAside(fileName_);
        if (!aside) {
            lastError_ = "无法另存损坏的文件 " + fileName_ + "，不覆盖它";
            return false;
        }
        keptAside_ = *aside;
    }
    WriteResult r = AtomicWriteFile(fileName_, Serialize());
    if (!r) {
        lastError_ = r.error;
        return false;
    }
    modified_ = false;
    // After a successful write the file on disk is readable again, so later saves do not keep it
    // aside.
    loadFailed_ = false;
    return true;
}

}  // namespace velmo
