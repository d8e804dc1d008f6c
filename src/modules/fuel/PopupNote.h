#pragma once
// A small notice that pops up at a fixed place of the screen without blocking the window
// (the consumption alarms of the fuel page): a title and a text in a framed tool window that
// a click closes.
#include <QFrame>

class QLabel;

class PopupNote : public QFrame {
    Q_OBJECT
public:
    explicit PopupNote(QWidget* parent = nullptr);

    // Shows the note with its texts at the screen position.
    void showAt(const QString& title, const QString& text, const QPoint& screenPosition);
    QString title() const;
    QString text() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QLabel* m_title;
    QLabel* m_text;
};
