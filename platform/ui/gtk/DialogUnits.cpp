/*
 * Measures the alphabet in the dialog's sans font to find its base units; the defaults 6 and 13
 * stay when Pango reports no size.
 */
#include "platform/ui/gtk/DialogUnits.h"

namespace ui::gtk {

DialogUnits::DialogUnits(GtkWidget* widget, int points) {
    PangoLayout* layout = gtk_widget_create_pango_layout(
        widget, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    PangoFontDescription* font = pango_font_description_from_string("Sans");
    pango_font_description_set_size(font, (points > 0 ? points : 8) * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    pango_font_description_free(font);
    g_object_unref(layout);
    // width/26 is twice the average width, and (+1)/2 rounds it: a width of 312 gives 12, then 6.
    if (width > 0) m_baseX = (width / 26 + 1) / 2;
    if (height > 0) m_baseY = height;
}

}  // namespace ui::gtk
