#pragma once
// A windowless owner that counts what the entry collection tells it, and a quick way to
// fill a list.

#include <string>
#include <vector>

#include "core/playlist/PlaylistItems.h"

namespace velmo::test {

struct CountingOwner : TPlainPlaylistOwner {
    int changes = 0;
    std::vector<std::string> deleted;  // captions, in the order of the events
    std::vector<double> deletedLengths;

    CountingOwner() {
        OnChange = [this] { ++changes; };
        OnDeleteItem = [this](const TDDPlaylistItem& item, double length) {
            deleted.push_back(item.Caption);
            deletedLengths.push_back(length);
        };
    }
};

inline void AddCaptions(TDDPlaylistItems& items, const std::vector<std::string>& captions) {
    TPlaylistUpdate update(items);
    for (const std::string& c : captions)
        items.Add().Caption = c;
}

inline std::vector<std::string> Captions(const TDDPlaylistItems& items) {
    std::vector<std::string> out;
    for (int i = 0; i < items.Count(); ++i)
        out.push_back(items.Items(i)->Caption);
    return out;
}

}  // namespace velmo::test
