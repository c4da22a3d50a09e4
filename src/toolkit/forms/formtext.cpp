/*
 * Turns the text of a form description into a tree of objects with their properties and nested
 * children. It is a recursive descent parser working directly on the characters, with no separate
 * token stage: one position and one line counter move forward through the text, and each parse
 * method leaves the position just behind what it read. The first mismatch throws EComponentError
 * with the current line, so a caller gets a complete tree or none.
 */
#include "toolkit/forms/formtext.h"

#include <cctype>

#include "toolkit/core/errors.h"

namespace {

// Holds a reference to the text, which must outlive the parser. Good for one document, since the
// position is never reset.
class Parser {
public:
    explicit Parser(const std::string& text) : text_(text) {}

    TObjectText parseDocument() {
        skipSpace();
        TObjectText root = parseObject();
        skipSpace();
        if (pos_ < text_.size()) fail("text after the last end");
        return root;
    }

private:
    [[noreturn]] void fail(const std::string& what) const {
        throw EComponentError("line " + std::to_string(line_) + ": " + what);
    }

    // The only place that counts lines. That suffices because no name, number or quoted string can
    // run across a line break. A // comment stops in front of its newline, which the next round
    // then counts.
    void skipSpace() {
        while (pos_ < text_.size()) {
            char c = text_[pos_];
            if (c == '\n') {
                ++line_;
                ++pos_;
            } else if (std::isspace(static_cast<unsigned char>(c))) {
                ++pos_;
            } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
                while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
            } else {
                break;
            }
        }
    }

    // Moves past blanks and comments even when the answer is false, but never consumes c itself.
    // False at the end of the text.
    bool peek(char c) {
        skipSpace();
        return pos_ < text_.size() && text_[pos_] == c;
    }

    void expectChar(char c) {
        if (!peek(c)) fail(std::string("expected '") + c + "'");
        ++pos_;
    }

    static bool identStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
    static bool identPart(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

    // With dotted set, a name such as Font.Size is read as one word; otherwise reading stops at
    // the dot.
    std::string identifier(bool dotted = false) {
        skipSpace();
        if (pos_ >= text_.size() || !identStart(text_[pos_])) fail("expected a name");
        std::size_t start = pos_;
        while (pos_ < text_.size() && (identPart(text_[pos_]) || (dotted && text_[pos_] == '.'))) ++pos_;
        return text_.substr(start, pos_ - start);
    }

    TObjectText parseObject() {
        TObjectText object;
        object.Line = line_;
        if (identifier() != "object") fail("expected object");
        object.Name = identifier();
        expectChar(':');
        object.ClassName = identifier();
        for (;;) {
            skipSpace();
            // Taken before the value is read, since a list or a joined string may end several
            // lines further down.
            int line = line_;
            std::string word = identifier(true);
            if (word == "end") break;
            if (word == "object") {
                // Steps back so that the nested call reads the keyword itself. This works because
                // identifier() stops right behind the word, without skipping blanks.
                pos_ -= word.size();
                object.Children.push_back(parseObject());
                continue;
            }
            expectChar('=');
            object.Properties.push_back({word, parseValue(), line});
        }
        return object;
    }

    TPropValue parseValue() {
        skipSpace();
        if (pos_ >= text_.size()) fail("expected a value");
        TPropValue value;
        char c = text_[pos_];
        if (c == '\'' || c == '#') {
            value.kind = TPropValue::Kind::String;
            value.text = stringExpression();
        } else if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) {
            value.kind = TPropValue::Kind::Integer;
            value.integer = integer();
        } else if (c == '[') {
            ++pos_;
            value.kind = TPropValue::Kind::Set;
            // [] is a valid empty set, but a comma must be followed by a name, so [a,] fails.
            if (!peek(']')) {
                for (;;) {
                    value.items.push_back(identifier());
                    if (peek(']')) break;
                    expectChar(',');
                }
            }
            expectChar(']');
        } else if (c == '(') {
            ++pos_;
            value.kind = TPropValue::Kind::List;
            // List items have no separator but blanks: ('one' 'two'#33) gives two items, "one" and
            // "two!".
            while (!peek(')')) {
                if (pos_ >= text_.size()) fail("unterminated list");
                value.items.push_back(stringExpression());
            }
            expectChar(')');
        } else if (identStart(c)) {
            value.kind = TPropValue::Kind::Identifier;
            value.text = identifier();
        } else {
            fail(std::string("unexpected '") + c + "'");
        }
        return value;
    }

    // The sign must touch its digits. A # as the last character of the text also ends in "expected
    // digits", because indexing a std::string at its size yields a zero character.
    std::int64_t integer() {
        bool negative = false;
        if (text_[pos_] == '-') {
            negative = true;
            ++pos_;
        }
        if (pos_ >= text_.size() || !std::isdigit(static_cast<unsigned char>(text_[pos_]))) fail("expected digits");
        std::int64_t value = 0;
        while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
            value = value * 10 + (text_[pos_] - '0');
            // Tested after each digit, so value is at most 2^40 before the next multiplication by
            // ten and cannot overflow 64 bits.
            if (value > (std::int64_t{1} << 40)) fail("number too large");
            ++pos_;
        }
        return negative ? -value : value;
    }

    // 'text' and #NNN pieces side by side, and such expressions joined by +.
    std::string stringExpression() {
        std::string result;
        for (;;) {
            skipSpace();
            bool any = false;
            // Blanks are not skipped between pieces, so only touching pieces join without a +.
            // 'It''s'#33 gives It's! as one string.
            while (pos_ < text_.size() && (text_[pos_] == '\'' || text_[pos_] == '#')) {
                any = true;
                if (text_[pos_] == '#') {
                    ++pos_;
                    std::int64_t code = integer();
                    if (code < 0 || code > 255) fail("character code out of range");
                    result += static_cast<char>(code);
                    continue;
                }
                ++pos_;
                for (;;) {
                    if (pos_ >= text_.size() || text_[pos_] == '\n') fail("unterminated string");
                    if (text_[pos_] == '\'') {
                        // A doubled quote stands for one quote character and does not end the
                        // piece.
                        if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '\'') {
                            result += '\'';
                            pos_ += 2;
                            continue;
                        }
                        ++pos_;
                        break;
                    }
                    result += text_[pos_++];
                }
            }
            if (!any) fail("expected a string");
            // Looking for the + skips blanks and line breaks, so a long string can continue on the
            // next line.
            if (!peek('+')) return result;
            ++pos_;
        }
    }

    const std::string& text_;
    std::size_t pos_ = 0;
    int line_ = 1;
};

}  // namespace

TObjectText ParseFormText(const std::string& text) {
    return Parser(text).parseDocument();
}
