// Dialog units to pixels for the font a dialog is drawn with: a horizontal
// unit is a quarter of the font's average character width (the width of
// "A".."Z" "a".."z" over 52, rounded), a vertical unit an eighth of its line
// height, as on the system the templates were drawn for.
#ifndef TARVEL_PLATFORM_UI_GTK_DIALOGUNITS_H
#define TARVEL_PLATFORM_UI_GTK_DIALOGUNITS_H

#include <gtk/gtk.h>

namespace ui::gtk {

class DialogUnits {
  public:
    // Measures the sans-serif font of the given size on widget's screen.
    DialogUnits(GtkWidget* widget, int points);

    int X(int units) const { return (units * m_baseX + 2) / 4; }
    int Y(int units) const { return (units * m_baseY + 4) / 8; }

  private:
    int m_baseX = 6;
    int m_baseY = 13;
};

}  // namespace ui::gtk

#endif
