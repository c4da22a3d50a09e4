#include "toolkit/controls/wrapanywhere.h"

#include <algorithm>

namespace {

// Pango breaks a run of letters inside a word only slowly, line by line; past this length the text
// breaks anywhere (a run this long breaks inside anyway).
constexpr std::size_t kLongestWord = 200;
// Past this the label is given its width: GTK would search for a balanced one, laying the whole text
// out again at every step.
constexpr std::size_t kLongText = 2000;
constexpr int kCharactersALine = 60;

std::size_t longestWord(const std::string& text) {
    std::size_t longest = 0, run = 0;
    for (char c : text) {
        run = c == ' ' || c == '\n' || c == '\t' ? 0 : run + 1;
        longest = std::max(longest, run);
    }
    return longest;
}

}  // namespace

void WrapAnywhere(GtkLabel* label, const std::string& text, int maxWidth) {
    gtk_label_set_line_wrap(label, TRUE);
    gtk_label_set_line_wrap_mode(label, longestWord(text) > kLongestWord ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
    if (text.size() <= kLongText) {
        gtk_widget_set_size_request(GTK_WIDGET(label), -1, -1);
        return;
    }
    PangoContext* context = gtk_widget_get_pango_context(GTK_WIDGET(label));
    PangoFontMetrics* metrics = pango_context_get_metrics(context, gtk_widget_get_style(GTK_WIDGET(label))->font_desc,
                                                          pango_context_get_language(context));
    const int width = PANGO_PIXELS(pango_font_metrics_get_approximate_char_width(metrics) * kCharactersALine);
    pango_font_metrics_unref(metrics);
    gtk_widget_set_size_request(GTK_WIDGET(label), std::min(width, maxWidth), -1);
}
