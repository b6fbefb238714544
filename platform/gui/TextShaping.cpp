/*
 * Rewrites the application font with shaping turned down, keeping its other attributes.
 */
#include "platform/gui/TextShaping.h"

#include <QApplication>
#include <QFont>

void PreferUnshapedText()
{
    QFont font = QApplication::font();
    // OR-ing keeps the strategy flags already set.
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    QApplication::setFont(font);
}
