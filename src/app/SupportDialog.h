#pragma once
// The support dialog: a thank-you note with the "not show again" box that stops it from
// appearing at later starts.
#include <QDialog>

class QCheckBox;

class SupportDialog : public QDialog {
    Q_OBJECT
public:
    explicit SupportDialog(bool hidden, QWidget* parent = nullptr);

signals:
    // hidesupportpage changed: the new state is written to the configuration at once.
    void hideSupportPageChanged(bool hide);

private:
    QCheckBox* m_hide;
};
