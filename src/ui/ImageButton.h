// A picture that serves as a button: clicked, pressed, hovered, and a thin border on demand.
#pragma once

#include <QLabel>

namespace vorane::ui {

class ImageButton : public QLabel {
    Q_OBJECT
public:
    explicit ImageButton(QWidget *parent = nullptr);

    // 0: no border; 1: a thin single line (a picked tool, or a clicked command for a moment).
    void setBorderStyle(int style);
    int borderStyle() const { return m_borderStyle; }

    // Sends a click as a user's press and release would (for the keyboard and for tests).
    void click() { emit clicked(); }

signals:
    void clicked();
    void hovered();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;

private:
    int m_borderStyle = 0;
    bool m_pressed = false;
};

} // namespace vorane::ui
