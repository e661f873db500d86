#pragma once
// The clipboard that copy, cut and paste in text fields use. The window puts the desktop's own
// clipboard here; headless, the engine keeps one in memory so tests and scripts can read it.
#include <string>

namespace engine {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    // The clipboard's text (UTF-8); empty when it holds none.
    virtual std::string text() const = 0;
    virtual void setText(const std::string& utf8) = 0;
};

// A clipboard of this process only.
class MemoryClipboard : public Clipboard {
public:
    std::string text() const override { return text_; }
    void setText(const std::string& utf8) override { text_ = utf8; }

private:
    std::string text_;
};

}  // namespace engine
