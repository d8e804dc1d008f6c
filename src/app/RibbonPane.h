#pragma once
// A framed group of large ribbon buttons with its caption along the bottom edge.
#include <QFrame>
#include <QList>

class QHBoxLayout;
class QLabel;
class RibbonButton;

class RibbonPane : public QFrame {
    Q_OBJECT
public:
    RibbonPane(const QString& name, const QString& caption, QWidget* parent = nullptr);

    void addButton(RibbonButton* button);
    const QList<RibbonButton*>& buttons() const { return m_buttons; }

    void setCaption(const QString& caption);

    // True while at least one of its buttons is not explicitly hidden.
    bool hasShownButtons() const;

private:
    QHBoxLayout* m_row;
    QLabel* m_caption;
    QList<RibbonButton*> m_buttons;
};
