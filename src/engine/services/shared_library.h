#pragma once
// A system library opened the first time a service needs it rather than at program start, so
// the journal's first screen does not wait for libraries it does not use. Opened once, kept
// open for the rest of the process; safe to ask from any thread.
#include <mutex>
#include <string>

namespace engine {

class SharedLibrary {
public:
    // soname: the versioned name the runtime package ships (libcurl.so.4); what: the library's
    // purpose in the user's words, for the error text ("the HTTP library").
    SharedLibrary(std::string soname, std::string what);
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Opens the library on the first call; false (see error()) when it cannot be loaded.
    bool load();
    // Why load() failed: what is missing and what the system said.
    const std::string& error() const { return error_; }
    // The address of a function of a loaded library, or null.
    void* symbol(const char* name) const;

    // Fills a table of function pointers by name; false (naming the first missing function in
    // error()) when one is missing, which means the installed library is too old.
    template <class Function>
    bool bind(Function*& slot, const char* name) {
        slot = reinterpret_cast<Function*>(symbol(name));
        if (!slot && error_.empty()) error_ = what_ + " (" + soname_ + ") has no function " + name + "; it is too old";
        return slot != nullptr;
    }

private:
    std::string soname_;
    std::string what_;
    std::once_flag once_;
    void* handle_ = nullptr;
    std::string error_;
};

}  // namespace engine

// A table of a library's functions is declared with a list of (member, function) pairs:
//   #define CURL_FUNCTIONS(X) X(easyInit, curl_easy_init) X(easyCleanup, curl_easy_cleanup)
//   struct Curl { CURL_FUNCTIONS(ROZAZED_LIBRARY_SLOT) };
// and filled with  library.load() CURL_FUNCTIONS(ROZAZED_LIBRARY_BIND)  where a SharedLibrary
// called library and the table called table are in scope. Each slot's type is taken from the
// library's own header, so a call through it is checked as a direct call would be.
#define ROZAZED_LIBRARY_SLOT(member, function) decltype(&::function) member = nullptr;
#define ROZAZED_LIBRARY_BIND(member, function) &&library.bind(table.member, #function)
