#pragma once
// Conversions between the window model's values and Qt's.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>

#include "ui/types.h"

namespace gui {

QColor toQColor(ui::Colour c);  // system colours through base::TranslateColour
QFont toQFont(const ui::Font& f);
ui::Font fromQFont(const QFont& f);
QRect toPixels(const ui::Geometry& g);
int toPixels(int twips);
int toTwips(int pixels);
QString toQ(std::string_view s);
// A caption as drawn: a run of two or more spaces keeps the width it was laid out with, half an
// em per space (the CJK fonts' own space is a quarter em), so a text box set into the run fits.
QString toQCaption(std::string_view s);
std::string fromQ(const QString& s);
QImage toQImage(const ui::Image& img);
// Qt mouse buttons / modifiers / keys in the model's numbers.
int modelButton(Qt::MouseButton b);
int modelShift(Qt::KeyboardModifiers m);
int modelKeyCode(int qtKey);

}  // namespace gui
