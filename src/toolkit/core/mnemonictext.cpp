/*
 * Turns a caption's '&' access-key marks into GTK's underscores, doubling real underscores so that
 * they show as text: "&Save_as && go" becomes "_Save__as & go".
 */
#include "toolkit/core/mnemonictext.h"

std::string MnemonicText(const std::string& caption) {
    std::string result;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        char c = caption[i];
        if (c == '&') {
            if (i + 1 < caption.size() && caption[i + 1] == '&') {
                result += '&';
                ++i;
            } else {
                result += '_';
            }
        } else if (c == '_') {
            result += "__";
        } else {
            result += c;
        }
    }
    return result;
}
