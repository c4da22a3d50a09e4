#include "ufrmmain/slotlabel.h"

namespace {

bool continuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The byte offset where character `count` + 1 starts, or the text's length. A stray continuation
// byte belongs to the character before it, so a malformed text is cut where the well-formed rest is.
std::size_t offsetOf(const std::string& text, std::size_t count) {
    std::size_t at = 0;
    for (std::size_t n = 0; n < count && at < text.size(); ++n) {
        ++at;
        while (at < text.size() && continuation(text[at])) ++at;
    }
    return at;
}

}  // namespace

std::string Utf8Left(const std::string& text, std::size_t count) {
    return text.substr(0, offsetOf(text, count));
}

std::string Utf8Drop(const std::string& text, std::size_t count) {
    return text.substr(offsetOf(text, count));
}
