#pragma once
// A large ribbon button: a 32-pixel icon with its caption underneath.
#include <QToolButton>

class RibbonButton : public QToolButton {
    Q_OBJECT
public:
    RibbonButton(const QString& name, const QString& text, const QIcon& icon, QWidget* parent = nullptr);

    QSize sizeHint() const override;
};
