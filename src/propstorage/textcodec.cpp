/*
 * Decodes and encodes UTF-8 one code point at a time, and builds on that the XML name check, the
 * cleaning of values and the conversion to UTF-16. The loops share one contract with NextUtf8: it
 * moves the position on by at least one byte even when it fails, so they end on malformed input
 * too. What a malformed byte means is left to the caller: the name check refuses the name, while
 * the other two put U+FFFD in its place. No state is kept between calls.
 */
#include "propstorage/textcodec.h"

namespace propstorage {

bool IsXml10Char(char32_t c) {
    if (c < 0x20) return c == 0x9 || c == 0xA || c == 0xD;
    if (c < 0xD800) return true;
    if (c < 0xE000) return false;
    if (c < 0x10000) return c != 0xFFFE && c != 0xFFFF;
    return c <= 0x10FFFF;
}

namespace {

bool isNameStartChar(char32_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == ':' || c == '_' || (c >= 0xC0 && c <= 0xD6) ||
           (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
           (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
           (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool isNameChar(char32_t c) {
    return isNameStartChar(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

}  // namespace

// An empty name is refused as well: the loop never runs, so first is still true at the end.
bool IsXmlName(std::string_view name) {
    std::size_t pos = 0;
    bool first = true;
    while (pos < name.size()) {
        char32_t c;
        if (!NextUtf8(name, pos, c) || !(first ? isNameStartChar(c) : isNameChar(c))) return false;
        first = false;
    }
    return !first;
}

// The caller must ensure pos < text.size(), since the lead byte is read before any length check.
// On failure c is left unset.
bool NextUtf8(std::string_view text, std::size_t& pos, char32_t& c) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        c = lead;
        ++pos;
        return true;
    }
    std::size_t length;
    char32_t value;
    char32_t minimum;
    // C0 and C1 are no lead bytes here because they could only encode values below 0x80; F5 and
    // above would lie beyond U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        minimum = 0x10000;
    } else {
        ++pos;
        return false;
    }
    if (pos + length > text.size()) {
        ++pos;
        return false;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(pos + i);
        // Only the lead byte is skipped, so the byte that broke the sequence is decoded afresh: E2
        // 41 gives one failure and then 'A'.
        if ((next & 0xC0) != 0x80) {
            ++pos;
            return false;
        }
        value = (value << 6) | (next & 0x3F);
    }
    // The minimum catches overlong forms the lead byte lets through: E0 80 80 decodes to 0, below
    // 0x800. ED A0 80 gives 0xD800, a surrogate, and fails too.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value < 0xE000)) {
        ++pos;
        return false;
    }
    c = value;
    pos += length;
    return true;
}

// Does not check c: a surrogate or a value past U+10FFFF would be encoded into bytes that NextUtf8
// rejects.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string SanitizeValue(std::string_view text, CharEscape escape) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        char32_t c;
        // The escape is asked before the XML check, so it can give text even for a code point that
        // would otherwise be dropped. Without an escape, "a\x01b" becomes "ab".
        if (!NextUtf8(text, pos, c))
            AppendUtf8(out, kReplacementChar);
        else if (const char* escaped = escape ? escape(c) : nullptr)
            out += escaped;
        else if (IsXml10Char(c))
            out.append(text.substr(start, pos - start));
    }
    return out;
}

std::u16string ToUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t c;
        if (!NextUtf8(utf8, pos, c)) c = kReplacementChar;
        if (c >= 0x10000) {
            // U+1F600 less 0x10000 is 0xF600; its upper bits 0x3D and lower ten bits 0x200 give
            // the pair D83D DE00.
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

}  // namespace propstorage
