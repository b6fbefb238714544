#pragma once
// The round status lamp `TYesNoShape`: a circle whose fill colour shows a state. Pages
// create one per status item on a square panel and set its brush colour.
//
// The fill is the lamp's value: a page that shows another device puts it back to the
// colour it had before any device (platform/gui/ShownDevice.h), so no lamp shows the state
// of the device shown before.
#include <QColor>
#include <QWidget>

class TYesNoShape : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor BrushColor READ BrushColor WRITE SetBrushColor USER true)
public:
    explicit TYesNoShape(QWidget* owner = nullptr);

    QColor BrushColor() const { return m_brush; }
    void SetBrushColor(const QColor& color);
    QColor PenColor() const { return m_pen; }
    void SetPenColor(const QColor& color);

    QSize sizeHint() const override { return { 16, 16 }; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_brush = Qt::white;
    QColor m_pen = Qt::black;
};
