#pragma once
// The window's style: Fusion, with the shapes a page paints by the dozen drawn once per look
// and copied from then on. A page shows dozens of edits and check boxes and paints every one
// each time it is shown: Fusion draws an edit's frame as a smoothed rounded outline with a
// shaded line under its top, which for a wide edit costs more than the rest of the edit, a
// check box, a tab and a scroll bar as smoothed shapes filled with gradients, and the frame
// of a tab widget pixel by pixel along lines hundreds of pixels long. Copies serve screens
// at a whole pixel ratio (100 %, 200 %); at 125 % or 150 % a shape's pixels fall
// differently at each place, and every shape is drawn.
#include <QProxyStyle>

class TConsoleStyle : public QProxyStyle {
public:
    // Takes `fusion` over (the style of the application, or one made for it).
    explicit TConsoleStyle(QStyle* fusion);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
};

// Puts the console's style on the application when its style is Fusion (the style of a
// desktop without a theme of its own, and of the offscreen platform). Another style, which
// may animate its frames, is left as it is. Called once, before any widget is made.
void InstallConsoleStyle();
