// Any search text as it reaches each store. The SQLite store runs it against a small
// in-memory catalogue: FTS5 refusing the expression it was given would be a StoreError,
// and aborts. The PostgreSQL text is read back here: every lexeme quoted and equal to a
// term SearchGroups made, only our own operators between them. With VELMO_FUZZ_POSTGRES
// set to a database address, the text also runs against that server's store.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "server/CatalogueStore.h"
#include "server/SearchWords.h"

using namespace velmo::server;

namespace {

CatalogueStore& SqliteCatalogue() {
    static const std::unique_ptr<CatalogueStore> store = [] {
        auto s = OpenCatalogue(":memory:");
        const char* const titles[] = {"月光河", "Paper Lanterns", "晚安，城市", "Café Noir"};
        for (const char* title : titles) {
            SongRecord song;
            song.path = std::string("/m/") + title;
            song.title = title;
            song.singer = "林小雨 Mira";
            s->PutSong(song);
        }
        s->AddReportedLyric("夜航船", "无名", "[00:01.00]x");
        return s;
    }();
    return *store;
}

CatalogueStore* PostgresCatalogue() {
    static const std::unique_ptr<CatalogueStore> store = []() -> std::unique_ptr<CatalogueStore> {
        const char* address = std::getenv("VELMO_FUZZ_POSTGRES");
        return address ? OpenCatalogue(address, 1) : nullptr;
    }();
    return store.get();
}

// The lexemes of a text made by TsQueryText, in order; aborts on anything else in it.
std::vector<SearchTerm> ReadTsQuery(std::string_view text) {
    std::vector<SearchTerm> terms;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '(' || c == ')' || c == ' ' || c == '&' || c == '|') {
            ++i;
            continue;
        }
        if (c != '\'')
            std::abort();
        SearchTerm term;
        for (++i;; ++i) {
            if (i >= text.size())
                std::abort();  // an unclosed quote
            if (text[i] == '\\' ||
                (text[i] == '\'' && i + 1 < text.size() && text[i + 1] == '\'')) {
                term.word += text[++i];
                continue;
            }
            if (text[i] == '\'')
                break;
            term.word += text[i];
        }
        ++i;
        if (text.substr(i, 2) == ":*") {
            term.prefix = true;
            i += 2;
        }
        terms.push_back(std::move(term));
    }
    return terms;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string query(reinterpret_cast<const char*>(data), size);
    std::vector<SearchTerm> expected;
    for (const SearchGroup& group : SearchGroups(query))
        expected.insert(expected.end(), group.begin(), group.end());
    for (bool everyWord : {true, false})
        if (ReadTsQuery(TsQueryText(query, everyWord)) != expected)
            std::abort();
    for (CatalogueStore* store : {&SqliteCatalogue(), PostgresCatalogue()}) {
        if (!store)
            continue;
        try {
            store->Search(query, 0, 30);
            store->SearchLyrics(query, query, LyricMatch::AnyWord, 10);
            store->SearchLyrics(query, "", LyricMatch::TitleAndSinger, 10);
        } catch (const StoreError&) {
            std::abort();
        }
    }
    return 0;
}
