/*
 * Turns the bytes of a file into UTF-8 text in a fixed order: the byte order mark is taken off,
 * UTF-16 is decoded, the XML declaration is scanned, and its version and then its encoding are
 * checked. Latin-1 bytes are transcoded last, once the declaration has named that encoding. Each
 * refusal is thrown as a ReadFailure whose line and position are counted from the start of the
 * text scanned or decoded so far.
 */
#include "propstorage/xmlencoding.h"

#include <array>

#include "propstorage/textcodec.h"

namespace propstorage {
namespace {

enum class ByteOrderMark { None, Utf8, Utf16LE, Utf16BE };

const std::string kInvalidCharacter = "Invalid character";

// Folds ASCII letters only, so the result does not depend on the locale.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

template <std::size_t N>
bool isOneOf(std::string_view name, const std::array<std::string_view, N>& names) {
    for (std::string_view candidate : names)
        if (equalsIgnoringCase(name, candidate)) return true;
    return false;
}

constexpr std::array<std::string_view, 9> kLatin1Names = {"ISO-8859-1", "ISO8859-1", "ISO_8859-1", "latin1",     "l1",
                                                          "IBM819",     "CP819",     "iso-ir-100", "csISOLatin1"};

// The offset counts bytes of the text given here, not of the file. The UTF-16 decoder therefore
// passes its own output and its end, which is the place of the character that failed.
[[noreturn]] void failAt(std::string_view text, std::size_t offset, const std::string& reason) {
    ReadFailure failure{0, 0, reason};
    LineAndPos(text, offset, failure.line, failure.pos);
    throw failure;
}

std::string decodeUtf16(std::string_view body, bool bigEndian) {
    std::string out;
    out.reserve(body.size());
    // Reads two bytes, so callers must make sure that i + 1 is inside the body.
    auto unitAt = [&](std::size_t i) {
        const auto first = static_cast<unsigned char>(body[i]);
        const auto second = static_cast<unsigned char>(body[i + 1]);
        return static_cast<char32_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
    };
    std::size_t i = 0;
    while (i + 1 < body.size()) {
        char32_t c = unitAt(i);
        i += 2;
        if (c >= 0xD800 && c <= 0xDBFF) {
            // A high surrogate needs a low one right after it; the length test comes first so that
            // unitAt stays inside the body.
            if (i + 1 >= body.size() || unitAt(i) < 0xDC00 || unitAt(i) > 0xDFFF)
                failAt(out, out.size(), kInvalidCharacter);
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200, which is U+1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (unitAt(i) - 0xDC00);
            i += 2;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            failAt(out, out.size(), kInvalidCharacter);
        }
        AppendUtf8(out, c);
    }
    // One byte left over means an odd length: half a code unit, which is refused rather than
    // dropped.
    if (i < body.size()) failAt(out, out.size(), kInvalidCharacter);
    return out;
}

// The views point into the scanned text, which must outlive this struct. A versionEnd of 0 means
// that no version was found.
struct Declaration {
    std::string_view version;
    std::size_t versionEnd = 0;  // offset just past the closing quote
    bool hasEncoding = false;
    std::string_view encoding;
    std::size_t encodingEnd = 0;
};

// Reads the pseudo-attributes version and encoding of a leading XML declaration. Anything
// malformed is left for the parser to report.
Declaration scanDeclaration(std::string_view text) {
    Declaration declaration;
    std::size_t p = 0;
    auto skipBlanks = [&] {
        const std::size_t start = p;
        while (p < text.size() && IsXmlSpace(text[p])) ++p;
        return p > start;
    };
    // Looks ahead with q and moves p only on success, so a failed match leaves the position and
    // both outputs as they were. Blanks around the equals sign are allowed, and the closing quote
    // must be the same kind as the opening one.
    auto pseudoAttribute = [&](std::string_view name, std::string_view& value, std::size_t& end) {
        if (text.substr(p, name.size()) != name) return false;
        std::size_t q = p + name.size();
        while (q < text.size() && IsXmlSpace(text[q])) ++q;
        if (q >= text.size() || text[q] != '=') return false;
        ++q;
        while (q < text.size() && IsXmlSpace(text[q])) ++q;
        if (q >= text.size() || (text[q] != '"' && text[q] != '\'')) return false;
        const std::size_t close = text.find(text[q], q + 1);
        if (close == std::string_view::npos) return false;
        value = text.substr(q + 1, close - q - 1);
        end = close + 1;
        p = end;
        return true;
    };
    if (text.substr(0, 5) != "<?xml") return declaration;
    p = 5;
    // The blank is required, so "<?xml-stylesheet" is not taken for a declaration. An encoding is
    // looked for only after a version.
    if (!skipBlanks() || !pseudoAttribute("version", declaration.version, declaration.versionEnd)) return declaration;
    if (skipBlanks())
        declaration.hasEncoding = pseudoAttribute("encoding", declaration.encoding, declaration.encodingEnd);
    return declaration;
}

// Each Latin-1 byte is its own code point. The cast keeps E9 from turning negative where char is
// signed; it becomes C3 A9.
std::string fromLatin1(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char c : bytes) AppendUtf8(out, static_cast<unsigned char>(c));
    return out;
}

}  // namespace

void LineAndPos(std::string_view text, std::size_t offset, int& line, int& pos) {
    line = 1;
    pos = 1;
    std::size_t i = 0;
    while (i < offset && i < text.size()) {
        if (text[i] == '\n') {
            ++line;
            pos = 1;
            ++i;
            continue;
        }
        char32_t c;
        NextUtf8(text, i, c);
        ++pos;
    }
}

std::string DecodeDocument(std::string_view bytes) {
    ByteOrderMark bom = ByteOrderMark::None;
    std::string_view body = bytes;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        bom = ByteOrderMark::Utf8;
        body.remove_prefix(3);
    } else if (bytes.substr(0, 2) == "\xFF\xFE") {
        bom = ByteOrderMark::Utf16LE;
        body.remove_prefix(2);
    } else if (bytes.substr(0, 2) == "\xFE\xFF") {
        bom = ByteOrderMark::Utf16BE;
        body.remove_prefix(2);
    }

    const bool utf16 = bom == ByteOrderMark::Utf16LE || bom == ByteOrderMark::Utf16BE;
    std::string text;
    // Decoding has to come before the scan, which compares single ASCII bytes and would not find
    // "<?xml" in two-byte units.
    if (utf16) text = decodeUtf16(body, bom == ByteOrderMark::Utf16BE);
    // Before a latin1 transcoding the bytes are scanned as they are: the declaration is ASCII.
    const std::string_view scanned = utf16 ? std::string_view(text) : body;
    const Declaration declaration = scanDeclaration(scanned);

    if (declaration.versionEnd != 0 && declaration.version != "1.0" && declaration.version != "1.1")
        failAt(scanned, declaration.versionEnd, "Illegal version number");

    bool latin1 = false;
    // With no encoding declared the byte order mark alone decides, and bytes without one are taken
    // as UTF-8. They are passed on as they are; malformed sequences are not looked for here.
    if (declaration.hasEncoding) {
        const std::string_view name = declaration.encoding;
        bool accepted = false;
        // The declared name must agree with the byte order mark: ISO-8859-1 after a UTF-8 mark is
        // refused, and so is UTF-16 without a mark, or UTF-16BE after a little-endian one.
        switch (bom) {
        case ByteOrderMark::None:
            latin1 = isOneOf(name, kLatin1Names);
            accepted = latin1 || equalsIgnoringCase(name, "UTF-8");
            break;
        case ByteOrderMark::Utf8: accepted = equalsIgnoringCase(name, "UTF-8"); break;
        case ByteOrderMark::Utf16LE:
        case ByteOrderMark::Utf16BE:
            accepted = equalsIgnoringCase(name, "UTF-16") || equalsIgnoringCase(name, "unicode") ||
                       equalsIgnoringCase(name, bom == ByteOrderMark::Utf16LE ? "UTF-16LE" : "UTF-16BE");
            break;
        }
        if (!accepted)
            failAt(scanned, declaration.encodingEnd, "Encoding '" + std::string(name) + "' is not supported");
    }

    // The declaration stays in the text with its old encoding name, so the reader of the result
    // must ignore that name and take the text as UTF-8.
    if (latin1) return fromLatin1(body);
    if (utf16) return text;
    return std::string(body);
}

}  // namespace propstorage
