#pragma once
// The main window's status bar: five panels of fixed width side by side (user, level,
// automatic sign-in, the owner-drawn sound icon, the device's version date), as the
// operators know them. The owner-drawn panel is painted by the window's handler, and a
// click anywhere on the bar is handed on with its position in the bar's coordinates.
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>

class TStatusBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPanelCount = 5;
    static constexpr int kOwnerDrawnPanel = 3;

    explicit TStatusBar(QWidget* parent = nullptr);

    void SetPanelText(int panel, const QString& text);
    QString PanelText(int panel) const;
    QRect PanelRect(int panel) const;

    std::function<void(QPainter& painter, const QRect& rect)> OnDrawPanel;
    std::function<void(const QPoint& pos)> OnClick;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_texts[kPanelCount];
};
