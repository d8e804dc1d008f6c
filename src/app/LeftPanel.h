#pragma once
// The left panel (leftpanel): shortcut buttons that run the Home, module, Logout and Exit
// handlers. Each reports its click by name.
#include <QFrame>

class QToolButton;

class LeftPanel : public QFrame {
    Q_OBJECT
public:
    explicit LeftPanel(QWidget* parent = nullptr);

    QToolButton* button(const QString& name) const;

signals:
    void buttonClicked(const QString& name);
};
