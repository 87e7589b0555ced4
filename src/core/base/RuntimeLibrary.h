#pragma once
// A shared library opened by file name at run time, and the functions found in it. The
// player opens libraries this way that it needs only after its window shows (the network's,
// the signature check's, the sound server's), so the
// dynamic loader does not map and relocate them (and all they depend on) before the first
// paint. Opening reads and maps files: never on the main thread.

#include <string>

namespace velmo {

class RuntimeLibrary {
  public:
    // Opens `file` (a name the dynamic loader searches for, or a path). The library stays
    // loaded for the rest of the process, whatever becomes of this object: tables of its
    // functions outlive it, and libraries like these register exit handlers and start
    // threads that must not outlive their code.
    explicit RuntimeLibrary(const std::string& file);

    // Sets `function` to the library's function `name`, or to null when it has none (the
    // first such failure is kept in problem()).
    template <typename Function>
    void find(const char* name, Function*& function) {
        function = reinterpret_cast<Function*>(lookup(name));
    }

    // Whether the library opened and every function asked for was found.
    bool complete() const { return problem_.empty(); }
    // Why not: the loader's message for the file, or the first function missing.
    const std::string& problem() const { return problem_; }

  private:
    void* lookup(const char* name);

    const std::string file_;
    void* handle_ = nullptr;
    std::string problem_;
};

}  // namespace velmo
