// The start-up floor: a plain GTK 2 window with the same kinds and number of widgets as the main
// window, at the same places, and no logic. bench_startup measures it beside the real program.
#include <gtk/gtk.h>

namespace {

// One colour box: its left edge within the fixed container and its colour as 0xRRGGBB. The top,
// width and height are the same for all boxes and are given where main places them.
struct Slot {
    int left;
    guint32 rgb;
};

// The first step is 36 pixels and the others 35, so boxes 25 wide leave gaps of 11 or 10. The last
// ends at 324 + 25 = 349, inside the 354-pixel client width.
const Slot slots[10] = {{8, 0x00FF00},   {44, 0xFFFF00},  {79, 0xFF6600},  {114, 0xFF0000}, {149, 0x800080},
                        {184, 0x0000FF}, {219, 0x00FFFF}, {254, 0x800000}, {289, 0xFFFFFF}, {324, 0x000000}};

const char* const tips[8] = {"Click on Sniff to get any color on your screen",
                             "Drag 'n' drop from/to color boxes",
                             "Hover the color boxes to get a hint",
                             "Right click on a color box to set a name",
                             "The right click allow to copy the color code",
                             "You can import and export colors to files",
                             "Help->Visit website to get support and news",
                             "Can you believe this is open-source? :D"};

// Multiplying by 257 spreads an 8-bit channel over GDK's 16-bit range: 0xFF becomes 0xFFFF and
// 0x80 becomes 0x8080. The pixel field can stay 0 because gtk_widget_modify_bg and
// gtk_widget_modify_fg need no allocated colour.
GdkColor toGdk(guint32 rgb) {
    GdkColor c;
    c.pixel = 0;
    c.red = static_cast<guint16>(((rgb >> 16) & 0xFF) * 257);
    c.green = static_cast<guint16>(((rgb >> 8) & 0xFF) * 257);
    c.blue = static_cast<guint16>((rgb & 0xFF) * 257);
    return c;
}

// The colour travels inside the user-data pointer itself, so there is no storage to keep alive or
// free for the handler.
gboolean drawSlot(GtkWidget* area, GdkEventExpose*, gpointer data) {
    const guint32 rgb = GPOINTER_TO_UINT(data);
    cairo_t* cr = gdk_cairo_create(area->window);
    const double w = area->allocation.width, h = area->allocation.height, r = 4;
    // cairo_arc joins the current point to the start of the next arc, so four corner arcs are
    // enough to give the straight sides too. With y pointing down they run clockwise from the top
    // right: in a 25 x 24 box the first goes from (21, 0) to (25, 4).
    cairo_new_sub_path(cr);
    cairo_arc(cr, w - r, r, r, -G_PI / 2, 0);
    cairo_arc(cr, w - r, h - r, r, 0, G_PI / 2);
    cairo_arc(cr, r, h - r, r, G_PI / 2, G_PI);
    cairo_arc(cr, r, r, r, G_PI, 3 * G_PI / 2);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
    cairo_fill(cr);
    cairo_destroy(cr);
    // TRUE ends the handling of this expose event here.
    return TRUE;
}

// GtkFixed gives a child the size it requests, so the request fixes the widget's size whatever its
// content would ask for.
void place(GtkWidget* fixed, GtkWidget* w, int left, int top, int width, int height) {
    gtk_widget_set_size_request(w, width, height);
    gtk_fixed_put(GTK_FIXED(fixed), w, left, top);
}

// The colour is 0xRRGGBBAA, with FF in the low byte for opaque. The caller owns the returned
// reference and must drop it.
GdkPixbuf* glyph(guint32 rgba) {
    GdkPixbuf* p = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 16, 16);
    gdk_pixbuf_fill(p, rgba);
    return p;
}

GtkWidget* menuItem(GtkWidget* menu, const char* caption, guint32 rgba) {
    GtkWidget* item = gtk_image_menu_item_new_with_mnemonic(caption);
    GdkPixbuf* p = glyph(rgba);
    gtk_image_menu_item_set_image(GTK_IMAGE_MENU_ITEM(item), gtk_image_new_from_pixbuf(p));
    // The image widget holds its own reference, so dropping ours leaves the pixbuf to live as long
    // as the image.
    g_object_unref(p);
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
    return item;
}

// Returns the submenu, not the bar's item, because the callers append their entries to it.
GtkWidget* topMenu(GtkWidget* bar, const char* caption) {
    GtkWidget* item = gtk_menu_item_new_with_mnemonic(caption);
    GtkWidget* menu = gtk_menu_new();
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), menu);
    gtk_menu_shell_append(GTK_MENU_SHELL(bar), item);
    return menu;
}

}  // namespace

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "Tintlifter floor");
    gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
    gtk_window_move(GTK_WINDOW(window), 484, 366);
    // A close request destroys the window by default. This then ends gtk_main, so main returns 0,
    // the status bench_startup needs to count a run as closed.
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

    GtkWidget* box = gtk_vbox_new(FALSE, 0);
    gtk_container_add(GTK_CONTAINER(window), box);

    GtkWidget* bar = gtk_menu_bar_new();
    GtkWidget* file = topMenu(bar, "_File");
    menuItem(file, "_Import colors", 0xE0B040FF);
    menuItem(file, "_Export colors", 0xE0B040FF);
    gtk_menu_shell_append(GTK_MENU_SHELL(file), gtk_separator_menu_item_new());
    menuItem(file, "_Quit", 0xD02020FF);
    GtkWidget* help = topMenu(bar, "_Help");
    menuItem(help, "_About", 0x2050D0FF);
    menuItem(help, "_Visit Website", 0x30A030FF);
    gtk_box_pack_start(GTK_BOX(box), bar, FALSE, FALSE, 0);

    GtkWidget* fixed = gtk_fixed_new();
    // bench_startup finds the client area by measuring 213 pixels up from the window's bottom
    // edge, so this size and the menu bar's place above it must match its constants.
    gtk_widget_set_size_request(fixed, 354, 213);
    gtk_box_pack_start(GTK_BOX(box), fixed, TRUE, TRUE, 0);

    place(fixed, gtk_label_new("Red"), 9, 21, 21, 16);
    place(fixed, gtk_label_new("Green"), 8, 57, 32, 16);
    place(fixed, gtk_label_new("Blue"), 9, 98, 24, 16);
    place(fixed, gtk_label_new("Web"), 136, 139, 25, 16);
    place(fixed, gtk_label_new("Dec"), 9, 139, 21, 16);

    for (const Slot& s : slots) {
        GtkWidget* area = gtk_drawing_area_new();
        g_signal_connect(area, "expose-event", G_CALLBACK(drawSlot), GUINT_TO_POINTER(s.rgb));
        place(fixed, area, s.left, 160, 25, 24);
    }

    const int trackTops[3] = {11, 48, 87}, trackHeights[3] = {37, 32, 37}, spinTops[3] = {15, 53, 94};
    for (int i = 0; i < 3; ++i) {
        GtkWidget* scale = gtk_hscale_new_with_range(0, 255, 1);
        gtk_scale_set_draw_value(GTK_SCALE(scale), FALSE);
        place(fixed, scale, 107, trackTops[i], 138, trackHeights[i]);
        place(fixed, gtk_spin_button_new_with_range(0, 255, 1), 49, spinTops[i], 56, 23);
    }

    // A GTK 2 label has no window of its own to paint a background on, so the event box supplies
    // the black. The probe in bench_startup waits for over half of the panel's inside to be black
    // and at least 10 near-white pixels, so both colours matter.
    GtkWidget* panel = gtk_event_box_new();
    GdkColor black = toGdk(0x000000), white = toGdk(0xFFFFFF), paleYellow = toGdk(0xFFFF80);
    gtk_widget_modify_bg(panel, GTK_STATE_NORMAL, &black);
    GtkWidget* caption = gtk_label_new("Drag from/to here");
    gtk_widget_modify_fg(caption, GTK_STATE_NORMAL, &white);
    gtk_container_add(GTK_CONTAINER(panel), caption);
    place(fixed, panel, 248, 87, 104, 67);

    place(fixed, gtk_button_new_with_label("Pick Color"), 248, 51, 104, 27);
    GtkWidget* web = gtk_entry_new();
    // Room for "#" and six hex digits; the decimal entry's 8 fits the largest colour, 16777215.
    gtk_entry_set_max_length(GTK_ENTRY(web), 7);
    gtk_entry_set_text(GTK_ENTRY(web), "#000000");
    place(fixed, web, 172, 133, 73, 23);
    GtkWidget* dec = gtk_entry_new();
    gtk_entry_set_max_length(GTK_ENTRY(dec), 8);
    gtk_entry_set_text(GTK_ENTRY(dec), "0");
    place(fixed, dec, 49, 133, 80, 23);

    GtkWidget* sniff = gtk_button_new_with_label("Sniff");
    GdkPixbuf* eyedropper = glyph(0x404040FF);
    gtk_button_set_image(GTK_BUTTON(sniff), gtk_image_new_from_pixbuf(eyedropper));
    g_object_unref(eyedropper);
    place(fixed, sniff, 248, 8, 104, 35);

    GtkWidget* strip = gtk_event_box_new();
    gtk_widget_modify_bg(strip, GTK_STATE_NORMAL, &paleYellow);
    GtkWidget* tip = gtk_label_new(nullptr);
    gtk_label_set_markup(GTK_LABEL(tip), "<b>Drag 'n' drop from/to color boxes</b>");
    gtk_container_add(GTK_CONTAINER(strip), tip);
    // Runs from -1 to 357, past both sides of the 354-pixel client area, so its ends are cut off.
    place(fixed, strip, -1, 192, 358, 19);

    GtkWidget* memo = gtk_text_view_new();
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(memo));
    for (const char* line : tips) {
        GtkTextIter end;
        // Inserting text invalidates iterators, so each pass fetches the end afresh. The insert
        // call moves the iterator it was given past the new text, which lets the newline follow
        // with the same one.
        gtk_text_buffer_get_end_iter(buffer, &end);
        gtk_text_buffer_insert(buffer, &end, line, -1);
        gtk_text_buffer_insert(buffer, &end, "\n", -1);
    }
    // Must come before gtk_widget_show_all, which then skips the text view: it is built and filled
    // but stays hidden.
    gtk_widget_set_no_show_all(memo, TRUE);
    place(fixed, memo, 328, 200, 358, 90);

    gtk_widget_show_all(window);
    gtk_widget_grab_focus(sniff);
    gtk_main();
    return 0;
}
