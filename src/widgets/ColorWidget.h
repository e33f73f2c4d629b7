#pragma once

#include <QColor>
#include <QWidget>

// A clickable colour swatch: a click opens the colour chooser, and a chosen
// colour is shown and announced.
class ColorWidget : public QWidget {
    Q_OBJECT
public:
    explicit ColorWidget(QWidget* parent = nullptr);

    void setColor(const QColor& color);
    QColor color() const { return m_color; }

signals:
    void valueChanged(const QColor& c);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color{0, 0, 0, 255};
};
