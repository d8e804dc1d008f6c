#pragma once
// The support dialog: a thank-you note with the "not show again" box that stops it from
// appearing at later starts.
#include <QDialog>

class QCheckBox;

class SupportDialog : public QDialog {
    Q_OBJECT
public:
    explicit SupportDialog(bool hidden, QWidget* parent = nullptr);

    // Shows the dialog as configured (HideSupportPage) and writes its box's changes at once.
    static void ask(QWidget* parent);

signals:
    // hidesupportpage changed: the new state is written to the configuration at once.
    void hideSupportPageChanged(bool hide);

private:
    QCheckBox* m_hide;
};
